// Starts a Windows program with an environment and standard handles of the
// caller's choosing, and ends with the program's exit status.
//
//   launch [-e NAME=VALUE]... [-c STREAM]... -- PROGRAM [WORD]...
//
// -e   adds an entry to the program's environment, which holds only the
//      entries given, in the order given; names need not be shell names
//      ("c:\VELM\CALTEST.PRN=...").
// -c   starts the program with standard stream 0, 1 or 2 not open.
// The command line is PROGRAM in double quotes followed by each WORD after
// one blank, as it is: so the program's command tail is the words joined
// with one blank each.
// The other standard streams are this program's own, so the bytes the
// program writes reach the caller unchanged.
#include <windows.h>

#include <cstring>
#include <string>

namespace {

void say(const char* text) {
  DWORD put = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &put,
              nullptr);
}

[[noreturn]] void fail(const char* text) {
  say("launch: ");
  say(text);
  say("\n");
  ::ExitProcess(125);
}

HANDLE inheritable(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
  HANDLE copy = INVALID_HANDLE_VALUE;
  const HANDLE process = ::GetCurrentProcess();
  if (::DuplicateHandle(process, handle, process, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS) == 0) {
    return INVALID_HANDLE_VALUE;
  }
  return copy;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring environment;
  bool closed[3] = {false, false, false};
  int at = 1;
  for (; at < argc; ++at) {
    const std::wstring option = argv[at];
    if (option == L"--") {
      ++at;
      break;
    }
    if (at + 1 >= argc) fail("an option without its value");
    const std::wstring value = argv[++at];
    if (option == L"-e") {
      environment += value;
      environment += L'\0';
    } else if (option == L"-c" && value.size() == 1 && value[0] >= L'0' && value[0] <= L'2') {
      closed[value[0] - L'0'] = true;
    } else {
      fail("unknown option");
    }
  }
  if (at >= argc) fail("no program");
  // An empty block still needs its two 0 units.
  if (environment.empty()) environment += L'\0';
  environment += L'\0';

  std::wstring command_line = L"\"" + std::wstring(argv[at]) + L"\"";
  for (int i = at + 1; i < argc; ++i) command_line += L" " + std::wstring(argv[i]);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  HANDLE* targets[3] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
  for (int i = 0; i < 3; ++i) *targets[i] = closed[i] ? INVALID_HANDLE_VALUE : inheritable(which[i]);

  PROCESS_INFORMATION process{};
  if (::CreateProcessW(argv[at], command_line.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup,
                       &process) == 0) {
    fail("the program cannot be started");
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  if (::GetExitCodeProcess(process.hProcess, &status) == 0) fail("no exit status");
  ::ExitProcess(status);
}
