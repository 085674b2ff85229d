#include "runtime/help_and_version.h"

#include <cstddef>
#include <cstdint>

#include "host/host.h"

namespace brisol::runtime {
namespace {

// The answers are text for a person: lines end as the system's text files
// do, CR LF on Windows, LF elsewhere.
#ifdef _WIN32
constexpr bool kLinesEndWithCrLf = true;
constexpr bool kSlashQuestionMarkAsksForHelp = true;
constexpr std::string_view kHelp =
    "Usage: brisol.exe [/R size]\n"
    "       brisol.exe --help | --version | /?\n"
    "\n"
    "Reads month/year pairs from the sample file c:\\VELM\\CALTEST.PRN and writes a\n"
    "table of Julian day numbers and year values to standard output and to the\n"
    "result file c:\\VELM\\CALOUT.PRN, which must not exist. Drives are real; the\n"
    "environment variable BRISOL_DRIVE_C maps drive C to a folder.\n"
    "\n"
    "Sample: MONTH in columns 1-9, YEAR in 10-18, right-aligned, CR LF after each.\n"
    "\n"
    "  /R size   the longest record read or written (default 1024)\n"
    "\n"
    "The messages file BRISOL.ERR explains the error number of a report: the file\n"
    "that the environment variable BRISOL.ERR names, else BRISOL.ERR in the\n"
    "current folder, else BRISOL.ERR in the program's own folder.\n"
    "\n"
    "Exit status: 1 normal end, 255 run-time error, 252 unreadable messages file,\n"
    "254 keyboard break, 74 when this help or the version cannot be written.\n"
    "\n"
    "See README.txt beside brisol.exe.\n";
#else
constexpr bool kLinesEndWithCrLf = false;
constexpr bool kSlashQuestionMarkAsksForHelp = false;
constexpr std::string_view kHelp =
    "Usage: brisol [/R size]\n"
    "       brisol --help | --version\n"
    "\n"
    "Reads month/year pairs from the sample file c:\\VELM\\CALTEST.PRN and writes a\n"
    "table of Julian day numbers and year values to standard output and to the\n"
    "result file c:\\VELM\\CALOUT.PRN, which must not exist. Drive C is the current\n"
    "directory, or the directory that the environment entry BRISOL_DRIVE_C names.\n"
    "\n"
    "Sample: MONTH in columns 1-9, YEAR in 10-18, right-aligned, CR LF after each.\n"
    "For example: printf '%9d%9d\\r\\n' 1 2000 1 2022 >VELM/CALTEST.PRN\n"
    "\n"
    "  /R size   the longest record read or written (default 1024)\n"
    "\n"
    "The messages file BRISOL.ERR explains the error number of a report: the file\n"
    "that the environment entry BRISOL.ERR names, else BRISOL.ERR in the current\n"
    "directory, else ../share/brisol/BRISOL.ERR from the program's directory.\n"
    "\n"
    "The examples are in ../share/doc/brisol/examples from the program's\n"
    "directory: /usr/share/doc/brisol/examples when installed under /usr. Copy\n"
    "them to a directory of your own and run there; a run creates VELM/CALOUT.PRN\n"
    "and opens the sample for writing.\n"
    "\n"
    "Exit status: 1 normal end, 255 run-time error, 252 unreadable messages file,\n"
    "254 keyboard break, 74 when this help or the version cannot be written.\n"
    "\n"
    "See brisol(1).\n";
#endif

constexpr std::string_view kVersion = "brisol " BRISOL_VERSION "\n";

// The status of an answer that did not reach standard output whole: 74, the
// input/output error of the BSD sysexits. A run ends with 1, 252, 254 or
// 255 and an answer with 0, so none of them is taken for it.
constexpr int kAnswerNotWritten = 74;

// Room for the longer answer with every line end made CR LF.
constexpr std::size_t kAnswerCapacity = 2 * kHelp.size();
static_assert(kVersion.size() <= kHelp.size());

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

Question question_in(std::string_view tail) {
  while (!tail.empty() && is_blank(tail.front())) tail.remove_prefix(1);
  while (!tail.empty() && is_blank(tail.back())) tail.remove_suffix(1);
  if (tail == "--help" || (kSlashQuestionMarkAsksForHelp && tail == "/?")) return Question::kHelp;
  if (tail == "--version") return Question::kVersion;
  return Question::kNone;
}

void answer_question(std::string_view tail) {
  const Question question = question_in(tail);
  if (question == Question::kNone) return;
  const std::string_view text = question == Question::kHelp ? kHelp : kVersion;
  char answer[kAnswerCapacity];
  std::size_t length = 0;
  for (const char c : text) {
    if (kLinesEndWithCrLf && c == '\n') answer[length++] = '\r';
    answer[length++] = c;
  }
  // One write, as every message of the program. An answer that did not
  // reach standard output whole ends with a status that no run gives, so a
  // script can tell that nothing, or only part of it, was shown.
  const bool written =
      host::system().write(host::kStandardOutput, answer, length) == static_cast<std::int64_t>(length);
  host::end_process(written ? 0 : kAnswerNotWritten);
}

}  // namespace brisol::runtime
