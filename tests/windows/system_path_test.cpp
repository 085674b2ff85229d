// The system's form of the program's paths, as text: the name rules of
// every call of the Win32 layer that takes a path.
#include "host/windows/system_path.h"

#include <gtest/gtest.h>

#include <string>

namespace brisol::host::windows {
namespace {

std::wstring system_form(const std::wstring& path, const std::wstring& current = L"C:\\work") {
  wchar_t out[512];
  if (!system_path(path, current, out, sizeof out / sizeof out[0])) return L"(refused)";
  return out;
}

TEST(SystemPath, ReadsEveryPathAsWin32DoesInTheFullVerbatimForm) {
  const struct {
    const wchar_t* path;
    const wchar_t* current;
    const wchar_t* system;
  } cases[] = {
      {L"C:\\VELM\\CALTEST.PRN", L"D:\\", L"\\\\?\\C:\\VELM\\CALTEST.PRN"},
      {L"c:/velm/caltest.prn", L"D:\\", L"\\\\?\\c:\\velm\\caltest.prn"},
      // The last component loses its trailing blanks and dots, every other
      // one a single trailing dot; the current directory is as it is.
      {L"table.prn ", L"C:\\work", L"\\\\?\\C:\\work\\table.prn"},
      {L"in.prn.", L"C:\\work", L"\\\\?\\C:\\work\\in.prn"},
      {L"c:/out/table.prn . .", L"D:\\", L"\\\\?\\c:\\out\\table.prn"},
      {L"C:\\a.\\b..\\c...\\d. \\x", L"D:\\", L"\\\\?\\C:\\a\\b..\\c...\\d. \\x"},
      {L"C:\\dir \\", L"D:\\", L"\\\\?\\C:\\dir "},
      {L"C:\\x\\...", L"D:\\", L"\\\\?\\C:\\x"},
      {L"x.", L"C:\\dir. \\run ", L"\\\\?\\C:\\dir. \\run \\x"},
      // Relative paths, ".", ".." and empty components.
      {L"VELM\\CALTEST.PRN", L"C:\\work\\run", L"\\\\?\\C:\\work\\run\\VELM\\CALTEST.PRN"},
      {L"..\\x", L"C:\\work\\run", L"\\\\?\\C:\\work\\x"},
      {L"a\\b\\..\\..\\x", L"C:\\work", L"\\\\?\\C:\\work\\x"},
      {L"a\\b\\c\\..\\x", L"C:\\", L"\\\\?\\C:\\a\\b\\x"},
      {L"..\\..\\..\\x", L"C:\\work", L"\\\\?\\C:\\x"},
      {L".\\\\x\\.", L"C:\\work", L"\\\\?\\C:\\work\\x"},
      {L"..", L"C:\\work", L"\\\\?\\C:\\"},
      {L"\\x", L"C:\\work\\run", L"\\\\?\\C:\\x"},
      {L"C:", L"C:\\work", L"\\\\?\\C:\\work"},
      {L"c:x", L"C:\\work", L"\\\\?\\C:\\work\\x"},
      {L"D:x", L"C:\\work", L"\\\\?\\D:\\x"},
      {L"C:\\", L"D:\\", L"\\\\?\\C:\\"},
      // Network shares, given and as the current directory.
      {L"\\\\server\\share\\a\\..\\..\\x", L"C:\\", L"\\\\?\\UNC\\server\\share\\x"},
      {L"//server/share/x", L"C:\\", L"\\\\?\\UNC\\server\\share\\x"},
      {L"x", L"\\\\server\\share\\dir", L"\\\\?\\UNC\\server\\share\\dir\\x"},
      {L"\\x", L"\\\\server\\share\\dir", L"\\\\?\\UNC\\server\\share\\x"},
      {L"\\\\server\\share\\nul", L"C:\\", L"\\\\?\\UNC\\server\\share\\nul"},
      // A current directory that is itself verbatim (a long one).
      {L"..\\x", L"\\\\?\\C:\\deep\\er", L"\\\\?\\C:\\deep\\x"},
      {L"x", L"\\\\?\\UNC\\server\\share\\d", L"\\\\?\\UNC\\server\\share\\d\\x"},
      // Only the verbatim form goes exactly as written, a user's verbatim
      // root included.
      {L"\\\\?\\D:\\deep\\VELM\\CALTEST.PRN", L"C:\\", L"\\\\?\\D:\\deep\\VELM\\CALTEST.PRN"},
      {L"\\\\?\\D:\\deep.\\..\\in.prn. ", L"C:\\", L"\\\\?\\D:\\deep.\\..\\in.prn. "},
      {L"\\??\\D:\\in.prn.", L"C:\\", L"\\??\\D:\\in.prn."},
      // Device paths, in either separator, are normalized within their
      // volume or share.
      {L"//?/D:/deep/VELM/CALTEST.PRN", L"C:\\", L"\\\\?\\D:\\deep\\VELM\\CALTEST.PRN"},
      {L"//./D:/a/../../b./x. ", L"C:\\", L"\\\\?\\D:\\b\\x"},
      {L"\\\\.\\D:\\..\\x", L"C:\\", L"\\\\?\\D:\\x"},
      {L"\\\\?/D:/x", L"C:\\", L"\\\\?\\D:\\x"},
      {L"//./UNC/server/share/../x", L"C:\\", L"\\\\?\\UNC\\server\\share\\x"},
      {L"//./D:/", L"C:\\", L"\\\\?\\D:\\"},
      {L"//./D:", L"C:\\", L"\\\\?\\D:"},
      {L"\\\\.\\COM3", L"C:\\", L"\\\\?\\COM3"},
      {L"//./pipe/brisol", L"C:\\", L"\\\\?\\pipe\\brisol"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(system_form(c.path, c.current), c.system) << c.path << L" in " << c.current;
  }
}

TEST(SystemPath, ALastComponentThatIsADeviceNameOpensTheDevice) {
  const struct {
    const wchar_t* path;
    const wchar_t* system;
  } cases[] = {
      {L"nul", L"\\\\.\\NUL"},
      {L"NUL.PRN", L"\\\\.\\NUL"},
      {L"c:\\VELM\\con.prn", L"\\\\.\\CON"},
      {L"C:/nowhere/Aux", L"\\\\.\\AUX"},
      {L"prn.a.b", L"\\\\.\\PRN"},
      {L"nul ", L"\\\\.\\NUL"},
      {L"Nul  .txt", L"\\\\.\\NUL"},
      {L"com1", L"\\\\.\\COM1"},
      {L"COM9.PRN", L"\\\\.\\COM9"},
      {L"lpt1:", L"\\\\.\\LPT1"},
      {L"C:nul", L"\\\\.\\NUL"},
      {L"COM0", L"\\\\.\\COM0"},
      {L"lpt0.txt", L"\\\\.\\LPT0"},
      {L"CONIN$", L"\\\\.\\CONIN$"},
      {L"out\\conout$ .log", L"\\\\.\\CONOUT$"},
      {L"COM\u00B9", L"\\\\.\\COM\u00B9"},
      {L"Com\u00B2.prn", L"\\\\.\\COM\u00B2"},
      {L"lpt\u00B3", L"\\\\.\\LPT\u00B3"},
      // Not device names: the file of that name.
      {L"COM\u2074", L"\\\\?\\C:\\work\\COM\u2074"},
      {L"CONOUT$x", L"\\\\?\\C:\\work\\CONOUT$x"},
      {L"CONIN$$", L"\\\\?\\C:\\work\\CONIN$$"},
      {L"LPT10", L"\\\\?\\C:\\work\\LPT10"},
      {L"nullx", L"\\\\?\\C:\\work\\nullx"},
      {L" nul", L"\\\\?\\C:\\work\\ nul"},
      {L"nu", L"\\\\?\\C:\\work\\nu"},
      {L"CONIN", L"\\\\?\\C:\\work\\CONIN"},
      {L"C:\\nul\\x", L"\\\\?\\C:\\nul\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(system_form(c.path), c.system) << c.path;
}

TEST(SystemPath, RefusesWhatIsNoPathOrDoesNotFit) {
  EXPECT_EQ(system_form(L""), L"(refused)");
  EXPECT_EQ(system_form(L"x", L"relative"), L"(refused)");
  // Past the classic limit of 260 it still fits when the buffer has room.
  const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\x";
  EXPECT_EQ(system_form(deep).size(), 4 + deep.size());
  wchar_t small[10];
  EXPECT_FALSE(system_path(L"C:\\abc", L"C:\\", small, 10));
  EXPECT_TRUE(system_path(L"C:\\ab", L"C:\\", small, 10));
  EXPECT_EQ(std::wstring(small), L"\\\\?\\C:\\ab");
}

}  // namespace
}  // namespace brisol::host::windows
