// Name substitution over an environment the test gives, through a fault
// layer that only counts: no file, no process.
#include "runtime/name_substitution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/os.h"
#include "tests/support/fault_os.h"

namespace brisol::testing {
namespace {

// Puts `os` in place for the life of the object.
class UsingOs {
 public:
  explicit UsingOs(host::Os& os) : previous_(host::use_os(os)) {}
  ~UsingOs() { host::use_os(previous_); }
  UsingOs(const UsingOs&) = delete;
  UsingOs& operator=(const UsingOs&) = delete;

 private:
  host::Os& previous_;
};

std::string substituted(const std::vector<std::string>& environment, std::string_view name) {
  FaultOs os;
  os.set_environment(environment);
  const UsingOs using_os(os);
  return std::string(runtime::substitute_name(name));
}

TEST(NameSubstitution, TheFirstEntryOfTheNameGivesItsValue) {
  const struct {
    std::vector<std::string> environment;
    const char* name;
    const char* path;
  } cases[] = {
      {{}, "c:\\VELM\\CALTEST.PRN", "c:\\VELM\\CALTEST.PRN"},
      {{"C:\\VELM\\CALTEST.PRN=/data/may.prn"}, "c:\\velm\\caltest.prn", "/data/may.prn"},
      // Blanks after either name, and before the value, do not count;
      // blanks after the value do.
      {{"c:\\velm\\caltest.prn  =   may.prn "}, "C:\\VELM\\CALTEST.PRN", "may.prn "},
      {{"X=1"}, "x   ", "1"},
      {{"X=1", "x=2"}, "X", "1"},
      {{"XY=1", "X=2"}, "X", "2"},
      {{"no equals sign", "X="}, "X", ""},
      {{"X=a=b"}, "X", "a=b"},
      {{"X = 1"}, "X 1", "X 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(substituted(c.environment, c.name), c.path) << c.name;
  }
}

// With 100,000 entries and the match at the end, a substitution still asks
// for the environment once and walks it once: its cost grows with the
// number of entries, not with its square.
TEST(NameSubstitution, OneLookUpWalksTheEnvironmentOnce) {
  std::vector<std::string> environment;
  for (int i = 0; i < 100000; ++i) environment.push_back("ENTRY" + std::to_string(i) + "=value");
  environment.push_back("BRISOL.ERR=/data/messages");
  FaultOs os;
  os.set_environment(environment);
  const UsingOs using_os(os);
  EXPECT_EQ(runtime::substitute_name("brisol.err"), "/data/messages");
  EXPECT_EQ(runtime::substitute_name("missing"), "missing");
  EXPECT_EQ(os.calls(OsCall::kEnvironment), 2);
}

}  // namespace
}  // namespace brisol::testing
