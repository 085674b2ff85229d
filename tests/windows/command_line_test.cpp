#include "host/windows/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace brisol::host::windows {
namespace {

TEST(CommandLineTest, TailIsWhatFollowsTheProgramName) {
  struct Case {
    const wchar_t* line;
    const wchar_t* tail;
  };
  for (const Case& c : {
           Case{L"brisol /R 19", L" /R 19"},
           Case{L"brisol", L""},
           Case{L"", L""},
           Case{L"brisol.exe\t/R19", L"\t/R19"},
           Case{L"\"C:\\Program Files\\brisol.exe\" /R 19", L" /R 19"},
           Case{L"\"C:\\brisol\"/R 19", L"/R 19"},
           Case{L"\"brisol /R 19", L""},
           Case{L"C:\\a\"b c\"\\brisol.exe x", L" c\"\\brisol.exe x"},
           Case{L"brisol  \"/R 19\"  ", L"  \"/R 19\"  "},
       }) {
    EXPECT_EQ(std::wstring(after_program_name(c.line)), c.tail)
        << std::string(c.line, c.line + std::wstring(c.line).size());
  }
}

}  // namespace
}  // namespace brisol::host::windows
