// The stack protector's canary and its failure on Windows.
//
// A function compiled with -fstack-protector-strong copies
// __stack_chk_guard into its frame on entry and calls __stack_chk_fail when
// the copy has changed on return: something wrote past a buffer of that
// frame. MinGW's own versions are in libssp, which takes its random canary
// from advapi32.dll; brisol.exe imports from kernel32.dll and msvcrt.dll
// alone, so the program carries these two (compiled without link-time
// optimization: the calls to them appear only when code is generated).
//
// The canary is drawn from the system's random source (msvcrt's rand_s)
// by a constructor. Changing it is safe there: constructors run from
// __main, before main's own canary is taken, and no protected frame is
// live across them. The first value is a fixed nonzero one for the
// moment before.
//
// On a failure the process ends at once, by the fast-fail interrupt that
// Windows reserves for it (FAST_FAIL_STACK_COOKIE_CHECK_FAILURE): no
// handler, no buffered output, nothing of the overwritten frame runs.
#define _CRT_RAND_S
#include <cstdint>
#include <cstdlib>

extern "C" {

std::uintptr_t __stack_chk_guard = 0x2B992DDFA232ull;

[[noreturn]] void __stack_chk_fail() {
  for (;;) __asm__ volatile("int $0x29" : : "c"(2));
}

}  // extern "C"

namespace {

__attribute__((constructor(101), no_stack_protector)) void draw_stack_guard() {
  unsigned int low = 0;
  unsigned int high = 0;
  if (rand_s(&low) == 0 && rand_s(&high) == 0) {
    const std::uintptr_t guard = (std::uintptr_t{high} << 32) | low;
    // A zero byte at the bottom stops a string copy from reproducing it.
    __stack_chk_guard = guard & ~std::uintptr_t{0xFF};
  }
}

}  // namespace
