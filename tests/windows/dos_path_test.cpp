// DOS paths on Windows: the drives are the system's own unless
// BRISOL_DRIVE_<letter> maps one to a folder.
#include "host/dos_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/os.h"
#include "host/windows/wide_text.h"
#include "tests/support/fault_os.h"

namespace brisol::host {
namespace {

class WindowsDosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_NE(::GetTempPathW(MAX_PATH + 1, temp), 0u);
    folder_ = std::wstring(temp) + L"brisol-drive-" + std::to_wstring(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((folder_ + L"\\Velm").c_str(), nullptr));
    const HANDLE file = ::CreateFileW((folder_ + L"\\Velm\\CalTest.prn").c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::CloseHandle(file);
    char bytes[1024];
    ASSERT_TRUE(windows::to_utf8(folder_.c_str(), bytes, sizeof bytes));
    folder_text_ = bytes;
    previous_ = &use_os(fault_os_);
  }

  void TearDown() override {
    use_os(*previous_);
    ::DeleteFileW((folder_ + L"\\Velm\\CalTest.prn").c_str());
    ::RemoveDirectoryW((folder_ + L"\\Velm").c_str());
    ::RemoveDirectoryW(folder_.c_str());
  }

  std::wstring folder_;
  std::string folder_text_;
  testing::FaultOs fault_os_;
  Os* previous_ = nullptr;
};

TEST_F(WindowsDosPathTest, UnmappedDrivesGoToTheSystemAsTheyAre) {
  for (const std::vector<std::string>& environment :
       {std::vector<std::string>{}, {"BRISOL_DRIVE_C="}, {"BRISOL_DRIVE_D=" + folder_text_}}) {
    fault_os_.set_environment(environment);
    for (const char* path : {"c:\\VELM\\CALTEST.PRN", "C:/velm/../x", "q:\\x", "c:", "VELM\\X",
                             "\\\\server\\share\\x"}) {
      SCOPED_TRACE(path);
      const HostPath host_path(path);
      ASSERT_TRUE(host_path.ok());
      EXPECT_STREQ(host_path.c_str(), path);
    }
  }
}

TEST_F(WindowsDosPathTest, MappedDriveIsTheFolderAndItsNamesAreFound) {
  fault_os_.set_environment({"BRISOL_DRIVE_C=" + folder_text_});
  for (const char* path : {"c:\\VELM\\CALTEST.PRN", "C:/velm/caltest.prn", "c:\\..\\Velm\\.\\CalTest.prn"}) {
    SCOPED_TRACE(path);
    const HostPath host_path(path);
    ASSERT_TRUE(host_path.ok());
    const std::string mapped = host_path.c_str();
    EXPECT_EQ(mapped.substr(0, folder_text_.size()), folder_text_);
    FileStatus status;
    ASSERT_TRUE(native_os().status(host_path.c_str(), status));
    EXPECT_EQ(status.kind, FileKind::kRegular);
  }
  // A name that does not exist keeps its spelling.
  const HostPath created("c:\\VELM\\CALOUT.PRN");
  ASSERT_TRUE(created.ok());
  const std::string mapped = created.c_str();
  EXPECT_EQ(mapped.substr(mapped.size() - 10), "CALOUT.PRN");
}

// The folder's path is joined with "\\", the one separator a verbatim root
// takes, and the drive's variable may be written in any letter case, as
// every environment name on Windows.
TEST_F(WindowsDosPathTest, MappedPathsAreJoinedWithBackslashesUnderAnyRootAndVariableCase) {
  const std::string verbatim = "\\\\?\\" + folder_text_;
  const struct {
    std::string variable;
    std::string root;
  } drives[] = {
      {"BRISOL_DRIVE_C=" + folder_text_, folder_text_},
      {"brisol_drive_c=" + folder_text_, folder_text_},
      {"Brisol_Drive_C=" + folder_text_ + "\\", folder_text_},
      {"BRISOL_DRIVE_C=" + verbatim, verbatim},
      {"BRISOL_DRIVE_C=" + verbatim + "\\", verbatim},
  };
  for (const auto& drive : drives) {
    SCOPED_TRACE(drive.variable);
    fault_os_.set_environment({drive.variable});
    // The file system finds the names in any case itself, so they stay
    // as written.
    for (const auto& [path, below_root] :
         {std::pair{"c:\\VELM\\CALTEST.PRN", "\\VELM\\CALTEST.PRN"},
          std::pair{"c:/velm/x/../caltest.prn", "\\velm\\caltest.prn"},
          std::pair{"C:\\Velm\\X\\Y\\..\\..\\CalTest.prn", "\\Velm\\CalTest.prn"}}) {
      SCOPED_TRACE(path);
      const HostPath host_path(path);
      ASSERT_TRUE(host_path.ok());
      EXPECT_EQ(std::string(host_path.c_str()), drive.root + below_root);
      FileStatus status;
      ASSERT_TRUE(native_os().status(host_path.c_str(), status));
      EXPECT_EQ(status.kind, FileKind::kRegular);
    }
  }
  // Only the drive's own name is its variable.
  fault_os_.set_environment({"BRISOL_DRIVE_CC=" + folder_text_, "BRISOL_DRIVE=" + folder_text_});
  EXPECT_STREQ(HostPath("c:\\VELM").c_str(), "c:\\VELM");
}

}  // namespace
}  // namespace brisol::host
