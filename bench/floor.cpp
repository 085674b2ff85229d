// The least a run can cost: the same system writes as the program, from
// bytes made in advance, with no parsing and no formatting.
//
// Per record of the sample it writes CR LF and columns 2-58 of a result
// record to standard output and the 60-byte record to the result file, one
// system write each, as the program must; it reads the sample in large
// pieces and only counts its record ends. The result file is created
// exclusively, as the program creates it. The record written is always the
// same one: what a write costs does not depend on the bytes.
//
// Usage: brisol_floor SAMPLE RESULT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr char kRecord[] = "        1      2000   2451559     100.04166     100.03559 \r\n";
constexpr char kEndText[] = "\r\nExecution terminated : END BRISOL PROGRAM\r\n";
char piece[64 * 1024];

bool write_all(int fd, const char* bytes, std::size_t count) {
  return ::write(fd, bytes, count) == static_cast<ssize_t>(count);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: brisol_floor SAMPLE RESULT\n", stderr);
    return 2;
  }
  const int sample = ::open(argv[1], O_RDONLY);
  const int result = ::open(argv[2], O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (sample < 0 || result < 0) {
    std::perror("brisol_floor");
    return 2;
  }
  char before = 0;  // the byte before the piece
  for (;;) {
    const ssize_t got = ::read(sample, piece, sizeof piece);
    if (got <= 0) break;
    const char* const end = piece + got;
    const char* lf = piece;
    while ((lf = static_cast<const char*>(
                std::memchr(lf, '\n', static_cast<std::size_t>(end - lf)))) != nullptr) {
      const char previous = lf == piece ? before : lf[-1];
      if (previous == '\r' && !(write_all(1, "\r\n", 2) && write_all(1, kRecord + 1, 57) &&
                               write_all(result, kRecord, 60))) {
        return 255;
      }
      if (++lf == end) break;
    }
    before = end[-1];
  }
  (void)write_all(2, kEndText, sizeof kEndText - 1);
  (void)write_all(1, "\r\n", 2);
  return 1;
}
