#include "host/dos_path.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace brisol::testing {
namespace {

// Sets an environment variable for the life of the object and puts the old
// value (or its absence) back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Changes the working directory for the life of the object.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::string& directory) {
    char* old = ::getcwd(nullptr, 0);
    if (old != nullptr) old_ = old;
    std::free(old);
    EXPECT_EQ(::chdir(directory.c_str()), 0);
  }
  ~ScopedWorkingDirectory() { EXPECT_EQ(::chdir(old_.c_str()), 0); }
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  std::string old_;
};

const std::string kLongName(70, 'n');  // a component of 70 characters: names have no length limit

// A drive tree with names in several cases:
//   VELM/CALTEST.PRN   data/may.prn   Mixed/a.txt   mixed/b.txt   nnn...n/Deep.TXT
//   Zone/z.prn
class DosPathTest : public ::testing::Test {
 protected:
  DosPathTest() {
    tree_.write_file("VELM/CALTEST.PRN", "");
    tree_.write_file("data/may.prn", "");
    tree_.write_file("Mixed/a.txt", "");
    tree_.write_file("mixed/b.txt", "");
    tree_.write_file(kLongName + "/Deep.TXT", "");
    tree_.write_file("Zone/z.prn", "");
  }

  std::string root() const { return tree_.path(); }

  TempDir tree_;
  ScopedVariable drive_c_{"BRISOL_DRIVE_C", tree_.path().c_str()};
  ScopedVariable drive_d_{"BRISOL_DRIVE_D", nullptr};
};

std::string mapped(std::string_view path) {
  const host::HostPath host_path(path);
  EXPECT_TRUE(host_path.ok()) << path;
  return host_path.ok() ? host_path.c_str() : "unmapped";
}

bool drive_exists(std::string_view path) {
  return host::HostPath(path).outcome() != host::HostPath::Outcome::kNoSuchDrive;
}

TEST_F(DosPathTest, FindsComponentsWithoutRegardToCaseAndKeepsMissingOnesAsWritten) {
  struct Case {
    std::string dos_path;
    std::string below_root;
  };
  const Case cases[] = {
      {R"(c:\VELM\CALTEST.PRN)", "/VELM/CALTEST.PRN"},
      {R"(C:\velm\caltest.prn)", "/VELM/CALTEST.PRN"},
      {"c:/VELM/CALTEST.PRN", "/VELM/CALTEST.PRN"},
      {R"(c:\VELM/CalTest.Prn)", "/VELM/CALTEST.PRN"},
      {R"(c:\DATA\MAY.PRN)", "/data/may.prn"},
      {R"(c:VELM\CALTEST.PRN)", "/VELM/CALTEST.PRN"},
      // An exact match wins; otherwise the bytewise first of the matches.
      {R"(c:\mixed\b.txt)", "/mixed/b.txt"},
      {R"(c:\Mixed\a.txt)", "/Mixed/a.txt"},
      {R"(c:\MIXED\A.TXT)", "/Mixed/a.txt"},
      {R"(c:\MIXED\B.TXT)", "/Mixed/B.TXT"},
      // The last letter of the alphabet in both cases.
      {R"(c:\zONE\Z.PRN)", "/Zone/z.prn"},
      // A component that does not exist keeps its spelling, and so does
      // everything below it.
      {R"(c:\VELM\CALOUT.PRN)", "/VELM/CALOUT.PRN"},
      {R"(c:\velm\New\Out.Prn)", "/VELM/New/Out.Prn"},
      // Empty components and "." are skipped; ".." never climbs above the root.
      {R"(c:\\VELM\.\\CALTEST.PRN)", "/VELM/CALTEST.PRN"},
      {R"(c:\VELM\..\data\may.prn)", "/data/may.prn"},
      {R"(c:\..\..\VELM\CALTEST.PRN)", "/VELM/CALTEST.PRN"},
      {R"(c:\VELM\..\..\..\DATA\MAY.PRN)", "/data/may.prn"},
      {R"(c:\nowhere\..\VELM\CALTEST.PRN)", "/VELM/CALTEST.PRN"},
      // ".." after two or more components drops the last one only.
      {R"(c:\VELM\X\..\CALTEST.PRN)", "/VELM/CALTEST.PRN"},
      {R"(c:\data\VELM\X\..\..\MAY.PRN)", "/data/may.prn"},
      {R"(c:\data\VELM\X\..\..\..\VELM\CALTEST.PRN)", "/VELM/CALTEST.PRN"},
      {R"(c:\VELM\X\..)", "/VELM"},
      {"c:", ""},
      {R"(c:\)", ""},
      {R"(c:\VELM\..)", ""},
      // Names of any length.
      {"c:\\" + std::string(70, 'N') + "\\deep.txt", "/" + kLongName + "/Deep.TXT"},
      {"c:\\VELM\\" + std::string(100, 'x') + ".PRN", "/VELM/" + std::string(100, 'x') + ".PRN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mapped(c.dos_path), root() + c.below_root) << c.dos_path;
  }
}

// Whatever order the directory lists them in, of several names that differ
// only in case the bytewise first is taken ("MIXed" before "MiXED").
TEST_F(DosPathTest, OfSeveralMatchesTakesTheBytewiseFirst) {
  const char* const variants[] = {"mixed.prn", "MiXED.prn", "mIxEd.PRN", "MIXed.prn",
                                  "Mixed.Prn", "miXED.prn"};
  for (int group = 0; group < 4; ++group) {
    const std::string directory = "case" + std::to_string(group);
    // Each group is made in a different order.
    for (int i = 0; i < 6; ++i) tree_.write_file(directory + "/" + variants[(i + group * 5) % 6], "");
    EXPECT_EQ(mapped("c:\\" + directory + "\\MIXED.PRN"), root() + "/" + directory + "/MIXed.prn");
  }
}

TEST_F(DosPathTest, UsesTheHostPathOfAnotherDriveAndFailsForADriveWithoutOne) {
  EXPECT_FALSE(drive_exists(R"(d:\DATA\MAY.PRN)"));
  EXPECT_FALSE(drive_exists(R"(E:\DATA\MAY.PRN)"));

  const ScopedVariable drive_d("BRISOL_DRIVE_D", (root() + "/data").c_str());
  EXPECT_EQ(mapped(R"(d:\MAY.PRN)"), root() + "/data/may.prn");
  EXPECT_EQ(mapped(R"(D:\..\VELM)"), root() + "/data/VELM");
  // Every letter names a drive, the last one in both cases.
  const ScopedVariable drive_z("BRISOL_DRIVE_Z", (root() + "/data").c_str());
  EXPECT_EQ(mapped(R"(z:\MAY.PRN)"), root() + "/data/may.prn");
  EXPECT_EQ(mapped(R"(Z:\MAY.PRN)"), root() + "/data/may.prn");

  // An empty value is no drive directory.
  const ScopedVariable empty_d("BRISOL_DRIVE_D", "");
  EXPECT_FALSE(drive_exists(R"(d:\MAY.PRN)"));
}

TEST_F(DosPathTest, DriveCIsTheWorkingDirectoryUnlessItIsSet) {
  const ScopedVariable unset_c("BRISOL_DRIVE_C", nullptr);
  const ScopedWorkingDirectory in_tree(root());
  EXPECT_EQ(mapped(R"(c:\velm\caltest.prn)"), "./VELM/CALTEST.PRN");
  EXPECT_EQ(mapped(R"(c:\VELM\CALOUT.PRN)"), "./VELM/CALOUT.PRN");
}

TEST_F(DosPathTest, LeavesAPathWithoutDriveLetterAsItIs) {
  for (const char* path : {"velm/caltest.prn", R"(VELM\CALTEST.PRN)", "/tmp/X", "1:\\VELM", ":x",
                           "c", ""}) {
    EXPECT_EQ(mapped(path), path);
  }
}

}  // namespace
}  // namespace brisol::testing
