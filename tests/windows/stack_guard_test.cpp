// The stack protector's canary and failure that brisol.exe carries
// (host/windows/stack_guard.cpp).
#include <gtest/gtest.h>

#include <cstdint>

extern "C" {
extern std::uintptr_t __stack_chk_guard;
[[noreturn]] void __stack_chk_fail();
}

namespace {

// Drawn before main: not the value it starts with, with a zero lowest byte.
TEST(StackGuard, TheCanaryIsDrawnBeforeMain) {
  EXPECT_NE(__stack_chk_guard, std::uintptr_t{0x2B992DDFA200ull});
  EXPECT_NE(__stack_chk_guard, std::uintptr_t{0x2B992DDFA232ull});
  EXPECT_NE(__stack_chk_guard, std::uintptr_t{0});
  EXPECT_EQ(__stack_chk_guard & 0xFF, 0u);
}

// An overwritten canary ends the process at once with the status Windows
// gives a stack buffer overrun, whatever handlers the program has.
TEST(StackGuardDeathTest, AFailureEndsTheProcessAsAStackBufferOverrun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(__stack_chk_fail(), ::testing::ExitedWithCode(static_cast<int>(0xC0000409u)), "");
}

}  // namespace
