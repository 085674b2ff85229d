#include "runtime/command_tail.h"
#include "runtime/help_and_version.h"

#include <gtest/gtest.h>

namespace brisol::runtime {
namespace {

TEST(RecordSizeOption, Scan) {
  const struct {
    const char* tail;
    bool accepted;
    std::uint32_t size;
  } cases[] = {
      {"", true, 1024},
      {"some words", true, 1024},
      {"/R 2000", true, 2000},
      {"/r2000", true, 2000},
      {"/R   2000", true, 2000},
      {"x/R2000y", true, 2000},
      {"/R x /R 300", true, 300},
      {"/R 300 /R 0", true, 300},
      {"/R", true, 1024},
      {"/R   ", true, 1024},
      {"/R abc", true, 1024},
      {"/", true, 1024},
      {"/X 5 /R 7", true, 7},
      {"//R 12", true, 12},
      {"/R 0", false, 0},
      {"/R 000", false, 0},
      {"/R 2147483649", true, 2147483649u},
      {"/R 2147483650", false, 0},
      {"/R 4294967296", false, 0},
      {"/R 99999999999999", false, 0},
      {"/R 0012", true, 12},
  };
  for (const auto& c : cases) {
    std::uint32_t size = 0;
    EXPECT_EQ(scan_record_size(c.tail, size), c.accepted) << '"' << c.tail << '"';
    if (c.accepted) {
      EXPECT_EQ(size, c.size) << '"' << c.tail << '"';
    }
  }
}

// Only a tail that is one question and nothing else asks it; the Windows
// tail, the text after the program's name, begins with the blank after it.
TEST(Questions, OnlyTheWholeTailAsks) {
#ifdef _WIN32
  constexpr Question kSlashQuestionMark = Question::kHelp;
#else
  constexpr Question kSlashQuestionMark = Question::kNone;
#endif
  const struct {
    const char* tail;
    Question question;
  } cases[] = {
      {"--help", Question::kHelp},
      {"--version", Question::kVersion},
      {" --help", Question::kHelp},
      {"\t--version \t ", Question::kVersion},
      {"/?", kSlashQuestionMark},
      {"  /?  ", kSlashQuestionMark},
      {"", Question::kNone},
      {"   ", Question::kNone},
      {"--helpx", Question::kNone},
      {"-help", Question::kNone},
      {"--Help", Question::kNone},
      {"-h", Question::kNone},
      {"-v", Question::kNone},
      {"--help --version", Question::kNone},
      {"--help /R 0", Question::kNone},
      {"/R 19 --help", Question::kNone},
      {"\"--help\"", Question::kNone},
      {"/? /R 0", Question::kNone},
      {"/??", Question::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(question_in(c.tail), c.question) << '"' << c.tail << '"';
  }
}

}  // namespace
}  // namespace brisol::runtime
