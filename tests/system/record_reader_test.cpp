#include "records/record_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host.h"
#include "runtime/record_buffer.h"
#include "tests/support/temp_dir.h"

namespace brisol::records {
namespace {

namespace error = runtime::error;
using testing::TempDir;

// Reads records from a file holding `bytes` until the first error, and lists
// what came out: each record's text, then "#" and the error number.
std::vector<std::string> read_all(const std::string& bytes, std::uint32_t size = 1024) {
  TempDir dir;
  dir.write_file("sample", bytes);
  host::Host& host = host::system();
  const host::Handle handle = host.open_read_write(dir.path_of("sample").c_str());
  EXPECT_NE(handle, host::kNoHandle);
  std::vector<char> buffer(runtime::record_buffer_capacity(size));
  std::vector<std::string> out;
  for (;;) {
    std::size_t length = 0;
    const char* record = nullptr;
    const error::Number number = read_record(handle, buffer.data(), size, record, length);
    if (number != error::kNone) {
      out.push_back("#" + std::to_string(number));
      break;
    }
    out.emplace_back(record, length);
  }
  host.close(handle);
  return out;
}

using Records = std::vector<std::string>;

const std::string kCtrlZ = "\x1a";
std::string chars(std::size_t n, char c = 'a') { return std::string(n, c); }

TEST(RecordReader, RecordsEndOnlyAtCarriageReturnLineFeed) {
  EXPECT_EQ(read_all(""), (Records{"#-1"}));
  EXPECT_EQ(read_all(kCtrlZ), (Records{"#-1"}));
  EXPECT_EQ(read_all("\r\n"), (Records{"", "#-1"}));
  EXPECT_EQ(read_all("one\r\ntwo\r\n"), (Records{"one", "two", "#-1"}));
  EXPECT_EQ(read_all("a\rb\r\n"), (Records{"a\rb", "#-1"}));
  EXPECT_EQ(read_all("ab\r\r\n"), (Records{"ab\r", "#-1"}));
  EXPECT_EQ(read_all("a\nb\n\r\n"), (Records{"a\nb\n", "#-1"}));
  // The file ends inside a record.
  EXPECT_EQ(read_all("one\r\ntwo"), (Records{"one", "#3023"}));
  EXPECT_EQ(read_all("one\r\ntwo\r"), (Records{"one", "#3023"}));
  EXPECT_EQ(read_all("one\r\ntwo\r\n" + kCtrlZ), (Records{"one", "two", "#-1"}));
  EXPECT_EQ(read_all("short\nlines\n"), (Records{"#3023"}));
}

TEST(RecordReader, CtrlZEndsTheFileOnlyWhereARecordCannotHoldIt) {
  EXPECT_EQ(read_all("one\r\n" + kCtrlZ + "two\r\n"), (Records{"one", "#-1"}));
  EXPECT_EQ(read_all("a" + kCtrlZ + "b\r\n"), (Records{"a\x1a" "b", "#-1"}));
  // Within the first 82 bytes it is an ordinary character...
  EXPECT_EQ(read_all(chars(81) + kCtrlZ + "\r\n"), (Records{chars(81) + kCtrlZ, "#-1"}));
  // ...from the 83rd byte on it ends the file, the bytes before it dropped...
  EXPECT_EQ(read_all(chars(82) + kCtrlZ + "\r\n"), (Records{"#-1"}));
  // ...except right after a lone CR.
  EXPECT_EQ(read_all(chars(82) + "\r" + kCtrlZ + "\r\n"),
            (Records{chars(82) + "\r" + kCtrlZ, "#-1"}));
}

TEST(RecordReader, LongRecordsAreHeldToTheRecordSize) {
  for (std::size_t length : {80u, 81u, 82u, 83u, 1023u, 1024u}) {
    EXPECT_EQ(read_all(chars(length) + "\r\nnext\r\n"), (Records{chars(length), "next", "#-1"}))
        << length;
  }
  EXPECT_EQ(read_all(chars(1025) + "\r\n"), (Records{"#3024"}));
  // A CR at the end of the look-ahead: the byte after it decides.
  EXPECT_EQ(read_all(chars(81) + "\r\n"), (Records{chars(81), "#-1"}));
  EXPECT_EQ(read_all(chars(81) + "\rb\r\n"), (Records{chars(81) + "\rb", "#-1"}));
  EXPECT_EQ(read_all(chars(81) + "\r\r\n"), (Records{chars(81) + "\r", "#-1"}));
  EXPECT_EQ(read_all(chars(81) + "\r"), (Records{"#3023"}));
  EXPECT_EQ(read_all(chars(100)), (Records{"#3023"}));
  EXPECT_EQ(read_all(chars(100) + "\r"), (Records{"#3023"}));
  // Line feeds alone never end a record.
  std::string lf_lines;
  for (int i = 0; i < 200; ++i) lf_lines += "        1     2000\n";
  EXPECT_EQ(read_all(lf_lines), (Records{"#3024"}));
}

TEST(RecordReader, ASmallRecordSizeStillTakesTheLookAhead) {
  EXPECT_EQ(read_all(chars(18) + "\r\n", 8), (Records{chars(18), "#-1"}));
  EXPECT_EQ(read_all(chars(81) + "\r\n", 8), (Records{chars(81), "#-1"}));
  EXPECT_EQ(read_all(chars(82) + "\r\n", 8), (Records{"#3024"}));
  EXPECT_EQ(read_all(chars(81) + "\rx\r\n", 8), (Records{"#3024"}));
  EXPECT_EQ(read_all(chars(100) + "\r\n", 100), (Records{chars(100), "#-1"}));
  EXPECT_EQ(read_all(chars(101) + "\r\n", 100), (Records{"#3024"}));
  EXPECT_EQ(read_all(chars(100) + "\r\r\n", 100), (Records{"#3024"}));
}

}  // namespace
}  // namespace brisol::records
