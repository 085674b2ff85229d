// brisol.exe carries the manifest that lets the system hand it paths past
// the classic limit of 260 characters.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// brisol.exe of this build: two folders above this test program.
std::wstring program_path() {
  wchar_t own[MAX_PATH + 1];
  const DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH + 1);
  std::wstring path(own, length);
  for (int level = 0; level < 3; ++level) path.erase(path.find_last_of(L'\\'));
  return path + L"\\brisol.exe";
}

TEST(Manifest, TheProgramIsLongPathAwareAndRunsAsItsUser) {
  const HMODULE program =
      ::LoadLibraryExW(program_path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  const HRSRC found = ::FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr);
  const HGLOBAL loaded = ::LoadResource(program, found);
  ASSERT_NE(loaded, nullptr);
  const std::string text(static_cast<const char*>(::LockResource(loaded)),
                         ::SizeofResource(program, found));
  EXPECT_NE(text.find("<ws2:longPathAware>true</ws2:longPathAware>"), std::string::npos) << text;
  EXPECT_NE(text.find("level=\"asInvoker\""), std::string::npos) << text;
  ::FreeLibrary(program);
}

}  // namespace
