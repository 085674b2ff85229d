// The thin system layer on Windows, on the Win32 API alone: every call a
// few lines over one system call, as host/os.h asks.
//
// What differs from POSIX, and how it is met here:
// - Descriptors are HANDLE values; INVALID_HANDLE_VALUE is kNoDescriptor,
//   and every call on it fails (the system would take it for the process).
//   A standard handle that is NULL or INVALID_HANDLE_VALUE is a standard
//   stream the process does not have; one whose handle is no longer open
//   keeps its value, and calls on it fail, as on a closed descriptor.
// - Paths and environment entries are converted between the program's
//   bytes (UTF-8) and UTF-16 in host/windows/wide_text.cpp and nowhere else;
//   every path then takes the form host/windows/system_path.h gives it
//   (names read as Win32 reads them, device names opening the device), so every
//   call that takes a path follows the same name rules.
// - Bytes go to the standard streams by WriteFile as they are: nothing
//   translates LF. A pipe or file keeps them so; a console shows them in
//   its output code page.
// - A pipe in the non-blocking mode (PIPE_NOWAIT) that is full takes
//   nothing and still succeeds: "would block", waited out by putting the
//   pipe in the waiting mode (wait_until_writable).
// - A file with the read-only attribute is not writable.
// - The command tail is the text after the program's name in the command
//   line the system gives (GetCommandLineW), as a DOS command tail is.
// - A keyboard break (CTRL+C, CTRL+BREAK) arrives on a thread of its own;
//   see on_console_break for how it and a write stay apart.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <string_view>

#include "host/modern_machine.h"
#include "host/os.h"
#include "host/windows/command_line.h"
#include "host/windows/path_errors.h"
#include "host/windows/system_path.h"
#include "host/windows/wide_text.h"

namespace brisol::host {

// An open listing: the system's search handle and the entry it found last,
// which next_entry hands out before asking for the next one.
struct Directory {
  HANDLE search = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW found{};
  bool found_unread = false;
  char name[MAX_PATH * 3 + 1] = {};
};

namespace {

// Paths longer than this many UTF-16 units are refused (the longest the
// system takes with a \\?\ prefix).
constexpr std::size_t kPathCapacity = 32768;

HANDLE handle_of(Descriptor descriptor) { return reinterpret_cast<HANDLE>(descriptor); }

// INVALID_HANDLE_VALUE is also the handle of the current process, which
// some calls would take: no call is made on it.
bool is_none(Descriptor descriptor) {
  if (descriptor != kNoDescriptor) return false;
  ::SetLastError(ERROR_INVALID_HANDLE);
  return true;
}
Descriptor descriptor_of(HANDLE handle) { return reinterpret_cast<Descriptor>(handle); }

// The largest count handed to one ReadFile or WriteFile: fewer bytes than
// asked are no failure, so a larger count is simply cut.
DWORD system_count(std::size_t count) {
  constexpr std::size_t kLargest = DWORD{1} << 30;
  return static_cast<DWORD>(count < kLargest ? count : kLargest);
}

// `path` as the system's path (host/windows/system_path.h), in a buffer of
// the caller (kPathCapacity units; 64 KB, so it lives on the stack of the
// call and nothing is allocated). A path that is not UTF-8 or too long
// names no file.
bool wide_path(const char* path, wchar_t* wide) {
  wchar_t given[kPathCapacity];
  wchar_t current[kPathCapacity];
  const DWORD current_length = ::GetCurrentDirectoryW(kPathCapacity, current);
  if (current_length == 0 || current_length >= kPathCapacity ||
      !windows::to_utf16(path, given, kPathCapacity) ||
      !windows::system_path(given, std::wstring_view(current, current_length), wide,
                            kPathCapacity)) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  return true;
}

std::uint64_t joined(DWORD high, DWORD low) {
  return (std::uint64_t{high} << 32) | std::uint64_t{low};
}

FileStatus status_from_attributes(DWORD attributes) {
  FileStatus status;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    status.kind = FileKind::kDirectory;
  } else if ((attributes & FILE_ATTRIBUTE_DEVICE) == 0) {
    status.kind = FileKind::kRegular;
  }
  status.writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
  status.hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
  return status;
}

// What an open handle is: a file or directory on a disk by its attributes
// and identity; a console, pipe or device is kOther.
bool status_of_handle(HANDLE handle, FileStatus& status) {
  status = FileStatus{};
  const DWORD type = ::GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return false;
  if (type != FILE_TYPE_DISK) return true;
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileInformationByHandle(handle, &information) == 0) return false;
  status = status_from_attributes(information.dwFileAttributes);
  status.device = information.dwVolumeSerialNumber;
  status.file = joined(information.nFileIndexHigh, information.nFileIndexLow);
  if (status.kind == FileKind::kRegular) {
    status.size = static_cast<std::int64_t>(joined(information.nFileSizeHigh, information.nFileSizeLow));
  }
  return true;
}

// The environment as the program's bytes, converted once, at the first
// call: an array of entries ended by nullptr, all in one block that is kept
// to the end of the process.
const char* const* converted_environment() {
  wchar_t* block = ::GetEnvironmentStringsW();
  if (block == nullptr) return nullptr;
  std::size_t entries = 0;
  std::size_t bytes = 0;
  for (const wchar_t* entry = block; *entry != 0; entry += ::lstrlenW(entry) + 1) {
    ++entries;
    bytes += windows::utf8_size(entry);
  }
  const std::size_t table_bytes = (entries + 1) * sizeof(char*);
  void* memory = ::HeapAlloc(::GetProcessHeap(), 0, table_bytes + bytes);
  if (memory == nullptr) {
    ::FreeEnvironmentStringsW(block);
    return nullptr;
  }
  auto** table = static_cast<char**>(memory);
  char* text = static_cast<char*>(memory) + table_bytes;
  char* const text_end = text + bytes;
  std::size_t index = 0;
  for (const wchar_t* entry = block; *entry != 0; entry += ::lstrlenW(entry) + 1) {
    table[index++] = text;
    (void)windows::to_utf8(entry, text, static_cast<std::size_t>(text_end - text));
    text += windows::utf8_size(entry);
  }
  table[index] = nullptr;
  ::FreeEnvironmentStringsW(block);
  return table;
}

const char* converted_command_tail() {
  static constexpr char kNoTail[] = "";
  const wchar_t* tail = windows::after_program_name(::GetCommandLineW());
  const std::size_t bytes = windows::utf8_size(tail);
  auto* text = static_cast<char*>(::HeapAlloc(::GetProcessHeap(), 0, bytes));
  if (text == nullptr || !windows::to_utf8(tail, text, bytes)) return kNoTail;
  return text;
}

// Writes and breaks. Every write holds `write_lock` for the whole of its
// WriteFile; hold_breaks holds it too. A break first names its thread in
// `breaking_thread`, then takes the lock and never gives it back:
// - so a break waits until the WriteFile under way has returned (one
//   blocked on a full pipe included), and never falls inside one. A break
//   that falls between two WriteFiles of one record (the first took only
//   part of it) finds the record noted as in flight, and the break handler
//   cuts it back (host/record_in_flight.h): the program's thread is stopped
//   by then (below), so nothing else touches the file meanwhile;
// - no write of another thread starts once a break is under way: it finds
//   `breaking_thread` set and waits for the end of the process instead (a
//   critical section is not fair, so without this the program's thread
//   could take the lock again and again ahead of the break). So does an
//   exit of another thread, which would cut the break's message short;
// - the lock is a critical section, which the thread holding it may take
//   again: the handler's own writes (the break message, the end of the
//   console line) go through the same write, and so do the writes of a
//   thread between hold_breaks and let_breaks_go, which a break waits for
//   (`holding_thread`) instead of their waiting for it.
CRITICAL_SECTION write_lock;
std::atomic<DWORD> breaking_thread{0};
std::atomic<DWORD> holding_thread{0};
int hold_depth = 0;  // changed only by the thread holding write_lock
BreakHandler installed_break_handler = nullptr;
// The program's own thread, stopped by a break as a signal stops it on
// POSIX, so the handler sees the run's state as it was between two writes.
HANDLE program_thread = nullptr;

// Called before a write or an exit: when a break of another thread is under
// way, waits for it to end the process.
void give_way_to_a_break() {
  const DWORD breaker = breaking_thread.load();
  const DWORD self = ::GetCurrentThreadId();
  if (breaker != 0 && breaker != self && holding_thread.load() != self) {
    for (;;) ::Sleep(INFINITE);
  }
}

BOOL WINAPI on_console_break(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // the system's default
  DWORD none = 0;
  // A second break waits for the first to end the process.
  if (!breaking_thread.compare_exchange_strong(none, ::GetCurrentThreadId())) give_way_to_a_break();
  ::EnterCriticalSection(&write_lock);  // never left: the handler ends the process
  if (program_thread != nullptr && ::SuspendThread(program_thread) != static_cast<DWORD>(-1)) {
    // SuspendThread only asks; reading the thread's context waits until
    // the thread has stopped.
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    (void)::GetThreadContext(program_thread, &context);
  }
  installed_break_handler();
  return TRUE;
}

class WindowsOs final : public ModernMachine {
 public:
  WindowsOs() { ::InitializeCriticalSection(&write_lock); }

  Descriptor open(const char* path, OpenMode mode) override {
    wchar_t wide[kPathCapacity];
    if (!wide_path(path, wide)) return kNoDescriptor;
    const DWORD access = mode == OpenMode::kReadOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    // Exclusive creation: an existing file is never opened, let alone
    // truncated. Other programs may go on reading and writing the file.
    const DWORD disposition = mode == OpenMode::kCreateNew ? CREATE_NEW : OPEN_EXISTING;
    const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // No security attributes: the handle is not inherited by child processes.
    return descriptor_of(::CreateFileW(wide, access, sharing, nullptr, disposition,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  }

  bool close(Descriptor descriptor) override {
    return !is_none(descriptor) && ::CloseHandle(handle_of(descriptor)) != 0;
  }

  std::int64_t read(Descriptor descriptor, void* buffer, std::size_t count) override {
    if (is_none(descriptor)) return -1;
    DWORD got = 0;
    if (::ReadFile(handle_of(descriptor), buffer, system_count(count), &got, nullptr) == 0) {
      // A pipe whose writer has gone is at its end.
      return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    }
    return got;
  }

  std::int64_t read_at(Descriptor descriptor, void* buffer, std::size_t count,
                       std::int64_t offset) override {
    // A read at an offset moves the position of a handle opened for
    // synchronous use, so the position is taken before and put back after.
    const std::int64_t position = seek(descriptor, 0, SeekFrom::kCurrent);
    if (position < 0) return -1;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD got = 0;
    std::int64_t result = got;
    if (::ReadFile(handle_of(descriptor), buffer, system_count(count), &got, &at) == 0) {
      result = ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    } else {
      result = got;
    }
    if (seek(descriptor, position, SeekFrom::kStart) < 0) return -1;
    return result;
  }

  std::int64_t write(Descriptor descriptor, const void* buffer, std::size_t count) override {
    if (is_none(descriptor)) return kWriteFailed;
    DWORD put = 0;
    give_way_to_a_break();
    ::EnterCriticalSection(&write_lock);
    const BOOL written =
        ::WriteFile(handle_of(descriptor), buffer, system_count(count), &put, nullptr);
    ::LeaveCriticalSection(&write_lock);
    if (written == 0) return kWriteFailed;
    // Only a pipe in the non-blocking mode (PIPE_NOWAIT) that has no room
    // takes nothing and still succeeds.
    return put == 0 && count != 0 ? kWriteWouldBlock : put;
  }

  std::int64_t seek(Descriptor descriptor, std::int64_t offset, SeekFrom from) override {
    if (is_none(descriptor)) return -1;
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    if (::SetFilePointerEx(handle_of(descriptor), distance, &position,
                           from == SeekFrom::kStart ? FILE_BEGIN : FILE_CURRENT) == 0) {
      return -1;
    }
    return position.QuadPart;
  }

  bool truncate(Descriptor descriptor, std::int64_t size) override {
    // SetEndOfFile cuts at the position; the position is put back after,
    // so that, as on POSIX, truncating leaves it alone.
    const std::int64_t position = seek(descriptor, 0, SeekFrom::kCurrent);
    if (position < 0 || seek(descriptor, size, SeekFrom::kStart) < 0) return false;
    const bool cut = ::SetEndOfFile(handle_of(descriptor)) != 0;
    return seek(descriptor, position, SeekFrom::kStart) >= 0 && cut;
  }

  bool status(const char* path, FileStatus& status) override {
    wchar_t wide[kPathCapacity];
    if (!wide_path(path, wide)) return false;
    // Opened for no access at all, which the system grants even when the
    // file is locked or unreadable, to learn its identity; a directory
    // needs FILE_FLAG_BACKUP_SEMANTICS to be opened. A link is followed.
    const HANDLE handle = ::CreateFileW(
        wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      const bool known = status_of_handle(handle, status);
      ::CloseHandle(handle);
      return known;
    }
    // An entry in use or closed to the user still tells what it is by its
    // attributes. Any other failure is nothing to look at: a dangling link
    // among them, whose own attributes would make it a file.
    if (!windows::is_there_but_refused(::GetLastError())) return false;
    const DWORD attributes = ::GetFileAttributesW(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    status = status_from_attributes(attributes);
    return true;
  }

  bool entry_exists(const char* path) override {
    wchar_t wide[kPathCapacity];
    if (!wide_path(path, wide)) return false;
    // GetFileAttributesW looks at a link itself, not at what it names.
    if (::GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES) return true;
    // An entry that is in use or that the user may not look at exists.
    return !windows::names_nothing(::GetLastError());
  }

  bool descriptor_status(Descriptor descriptor, FileStatus& status) override {
    return !is_none(descriptor) && status_of_handle(handle_of(descriptor), status);
  }

  Descriptor duplicate_off_standard_streams(Descriptor descriptor) override {
    // A new handle never has the value of an open standard handle.
    if (is_none(descriptor)) return kNoDescriptor;
    HANDLE duplicate = nullptr;
    const HANDLE process = ::GetCurrentProcess();
    if (::DuplicateHandle(process, handle_of(descriptor), process, &duplicate, 0, FALSE,
                          DUPLICATE_SAME_ACCESS) == 0) {
      return kNoDescriptor;
    }
    return descriptor_of(duplicate);
  }

  // Handles the program opens are never in a non-blocking mode.
  bool make_blocking(Descriptor) override { return true; }

  // A pipe in the non-blocking mode gives no sign of when it has room
  // again (and may take a write only whole), so it is put in the waiting
  // mode, its read mode kept: the next write waits for the reader, as a
  // blocking write does. The pipe stays so.
  bool wait_until_writable(Descriptor descriptor) override {
    if (is_none(descriptor)) return false;
    DWORD state = 0;
    if (::GetNamedPipeHandleStateW(handle_of(descriptor), &state, nullptr, nullptr, nullptr,
                                   nullptr, 0) == 0) {
      return false;
    }
    DWORD mode = (state & PIPE_READMODE_MESSAGE) | PIPE_WAIT;
    return ::SetNamedPipeHandleState(handle_of(descriptor), &mode, nullptr, nullptr) != 0;
  }

  Directory* open_directory(const char* path) override {
    wchar_t wide[kPathCapacity];
    if (!wide_path(path, wide)) return nullptr;
    // The pattern is the directory followed by \*.
    std::size_t length = static_cast<std::size_t>(::lstrlenW(wide));
    if (length + 3 > kPathCapacity) return nullptr;
    if (length > 0 && wide[length - 1] != L'\\' && wide[length - 1] != L'/') wide[length++] = L'\\';
    wide[length++] = L'*';
    wide[length] = 0;
    auto* directory = new (std::nothrow) Directory;
    if (directory == nullptr) return nullptr;
    directory->search = ::FindFirstFileW(wide, &directory->found);
    if (directory->search == INVALID_HANDLE_VALUE) {
      delete directory;
      return nullptr;
    }
    directory->found_unread = true;
    return directory;
  }

  const char* next_entry(Directory* directory) override {
    for (;;) {
      if (!directory->found_unread && ::FindNextFileW(directory->search, &directory->found) == 0) {
        return nullptr;
      }
      directory->found_unread = false;
      // A name of MAX_PATH units always fits; the check keeps it so.
      if (windows::to_utf8(directory->found.cFileName, directory->name, sizeof directory->name)) {
        return directory->name;
      }
    }
  }

  void close_directory(Directory* directory) override {
    ::FindClose(directory->search);
    delete directory;
  }

  void* allocate(std::size_t bytes) override {
    return ::HeapAlloc(::GetProcessHeap(), 0, bytes == 0 ? 1 : bytes);
  }

  void release(void* block) override {
    if (block != nullptr) ::HeapFree(::GetProcessHeap(), 0, block);
  }

  // The value of a standard handle even when it is no longer open, so that
  // a file that the system opens under that value can be moved off it.
  Descriptor standard_stream(StandardStream stream) override {
    static constexpr DWORD kWhich[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    const HANDLE handle = ::GetStdHandle(kWhich[static_cast<int>(stream)]);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return kNoDescriptor;
    return descriptor_of(handle);
  }

  const char* const* environment() override {
    static const char* const* const entries = converted_environment();
    return entries;
  }

  const char* command_tail() override {
    static const char* const tail = converted_command_tail();
    return tail;
  }

  std::size_t program_file(char* path, std::size_t capacity) override {
    wchar_t wide[kPathCapacity];
    // A path that fills the whole room has been cut.
    const DWORD length = ::GetModuleFileNameW(nullptr, wide, static_cast<DWORD>(kPathCapacity));
    if (length == 0 || length >= kPathCapacity) return 0;
    if (!windows::to_utf8(wide, path, capacity)) return 0;
    return windows::utf8_size(wide) - 1;
  }

  BreakInstall install_break_handler(BreakHandler handler) override {
    installed_break_handler = handler;
    if (program_thread == nullptr) {
      const HANDLE process = ::GetCurrentProcess();
      if (::DuplicateHandle(process, ::GetCurrentThread(), process, &program_thread,
                            THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, 0) == 0) {
        program_thread = nullptr;
      }
    }
    return ::SetConsoleCtrlHandler(on_console_break, TRUE) != 0 ? BreakInstall::kInstalled
                                                                : BreakInstall::kFailed;
  }

  bool survive_failed_writes() override {
    // A write to a pipe without a reader fails here anyway. A drive
    // without its disk fails too, instead of asking the user.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    return true;
  }

  void hold_breaks() override {
    give_way_to_a_break();
    ::EnterCriticalSection(&write_lock);
    ++hold_depth;
    holding_thread.store(::GetCurrentThreadId());
  }
  void let_breaks_go() override {
    if (--hold_depth == 0) holding_thread.store(0);
    ::LeaveCriticalSection(&write_lock);
  }

  [[noreturn]] void exit(int status) override {
    give_way_to_a_break();
    if (breaking_thread.load() == ::GetCurrentThreadId()) {
      // The end of a break. The program's thread is stopped wherever it
      // was, perhaps holding a lock of the C library, for which ExitProcess
      // would wait while it tells the libraries that the process ends. No
      // byte is left to be written (every write is the system's at once),
      // so the process ends at once instead.
      ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
    }
    ::ExitProcess(static_cast<UINT>(status));
  }
};

}  // namespace

Os& native_os() {
  static WindowsOs native;
  return native;
}

// The command tail comes from the system's command line (command_tail()),
// so the arguments are not needed.
void set_program_arguments(int, const char* const*) {}

}  // namespace brisol::host
