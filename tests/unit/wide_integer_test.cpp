// The oracles' 128-bit integers in two 64-bit halves, checked against the
// compiler's own 128-bit type where there is one, and on fixed identities
// everywhere else.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/wide_integer.h"

namespace brisol::testing {
namespace {

using SignedWide = WideInteger<true>;
using UnsignedWide = WideInteger<false>;

constexpr std::uint64_t kAll = ~std::uint64_t{0};

TEST(WideInteger, HoldsFixedIdentities) {
  const UnsignedWide ten19 = 10'000'000'000'000'000'000ULL;
  const UnsignedWide ten38 = ten19 * ten19;
  EXPECT_EQ(ten38 / ten19, ten19);
  EXPECT_EQ(ten38 % ten19, 0);
  EXPECT_EQ((ten38 + 7) % ten19, 7);
  EXPECT_EQ(ten38.high_bits(), 0x4B3B4CA85A86C47AULL);  // 10^38 = 0x4B3B4CA85A86C47A098A224000000000
  EXPECT_EQ(ten38.low_bits(), 0x098A224000000000ULL);
  // (2^64 + 1)(2^64 - 1) = 2^128 - 1.
  EXPECT_EQ(UnsignedWide::from_halves(1, 1) * UnsignedWide(kAll), UnsignedWide::from_halves(kAll, kAll));
  EXPECT_EQ(SignedWide(-1), SignedWide::from_halves(kAll, kAll));
  EXPECT_EQ(SignedWide(-7) / 2, -3);
  EXPECT_EQ(SignedWide(-7) % 2, -1);
  EXPECT_EQ(SignedWide(7) / -2, -3);
  EXPECT_EQ(SignedWide(-8) >> 1, -4);
  EXPECT_EQ(UnsignedWide(SignedWide(-1)) >> 127, 1);
  EXPECT_LT(SignedWide(-1), SignedWide(0));
  EXPECT_GT(UnsignedWide(SignedWide(-1)), UnsignedWide(0));
  EXPECT_EQ(static_cast<double>(UnsignedWide(1) << 100), 1267650600228229401496703205376.0);
  EXPECT_EQ(static_cast<double>(SignedWide(-3) << 70), -3541774862152233910272.0);
  EXPECT_EQ(static_cast<std::int32_t>(SignedWide(-5)), -5);
}

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Builtin;
__extension__ typedef __int128 SignedBuiltin;

// Halves near every boundary of a 32-bit piece and of the sign, then random
// ones (splitmix64, fixed seed).
std::vector<std::uint64_t> interesting_halves() {
  std::vector<std::uint64_t> halves = {0, 1, 2, 3, 9, 10, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
                                       0x100000000, 10'000'000'000'000'000'000ULL,
                                       0x7FFFFFFFFFFFFFFF, 0x8000000000000000, kAll - 1, kAll};
  std::uint64_t state = 20261222;
  for (int i = 0; i < 12; ++i) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    halves.push_back(z ^ (z >> 31));
  }
  return halves;
}

Builtin builtin(std::uint64_t high, std::uint64_t low) { return Builtin{high} << 64 | low; }
template <bool Signed>
bool same(WideInteger<Signed> wide, Builtin expected) {
  return wide.high_bits() == static_cast<std::uint64_t>(expected >> 64) &&
         wide.low_bits() == static_cast<std::uint64_t>(expected);
}

// Every operation the oracles use, on every pair of the values built from
// the interesting halves, against the compiler's type.
TEST(WideInteger, AgreesWithTheCompilersType) {
  const std::vector<std::uint64_t> halves = interesting_halves();
  std::vector<Builtin> values;
  for (const std::uint64_t high : halves) {
    for (const std::uint64_t low : {halves[0], halves[1], halves[7], halves[13], halves.back()}) {
      values.push_back(builtin(high, low));
    }
  }
  int mismatches = 0;
  const auto check = [&mismatches](bool ok, const char* what, Builtin a, Builtin b) {
    if (!ok && ++mismatches <= 10) {
      ADD_FAILURE() << what << " of " << std::hex << static_cast<std::uint64_t>(a >> 64) << ':'
                    << static_cast<std::uint64_t>(a) << " and " << static_cast<std::uint64_t>(b >> 64)
                    << ':' << static_cast<std::uint64_t>(b);
    }
  };
  for (const Builtin a : values) {
    const UnsignedWide ua = UnsignedWide::from_halves(static_cast<std::uint64_t>(a >> 64),
                                                      static_cast<std::uint64_t>(a));
    const SignedWide sa(ua);
    const auto sa_builtin = static_cast<SignedBuiltin>(a);
    for (const int shift : {0, 1, 31, 32, 63, 64, 65, 100, 127}) {
      check(same(ua << shift, a << shift), "<<", a, static_cast<Builtin>(shift));
      check(same(ua >> shift, a >> shift), "unsigned >>", a, static_cast<Builtin>(shift));
      check(same(sa >> shift, static_cast<Builtin>(sa_builtin >> shift)), "signed >>", a,
            static_cast<Builtin>(shift));
    }
    check(same(-sa, Builtin{0} - a), "negation", a, 0);  // two's complement, the minimum too
    check(static_cast<double>(ua) == static_cast<double>(a), "unsigned to double", a, 0);
    check(static_cast<double>(sa) == static_cast<double>(sa_builtin), "signed to double", a, 0);
    for (const Builtin b : values) {
      const UnsignedWide ub = UnsignedWide::from_halves(static_cast<std::uint64_t>(b >> 64),
                                                        static_cast<std::uint64_t>(b));
      const SignedWide sb(ub);
      const auto sb_builtin = static_cast<SignedBuiltin>(b);
      check(same(ua + ub, a + b), "+", a, b);
      check(same(ua - ub, a - b), "-", a, b);
      check(same(ua * ub, a * b), "*", a, b);
      check((ua < ub) == (a < b), "unsigned <", a, b);
      check((sa < sb) == (sa_builtin < sb_builtin), "signed <", a, b);
      check((ua == ub) == (a == b), "==", a, b);
      if (b != 0) {
        check(same(ua / ub, a / b), "unsigned /", a, b);
        check(same(ua % ub, a % b), "unsigned %", a, b);
        // The one quotient that overflows is the caller's fault, as for the
        // compiler's type.
        if (!(sb_builtin == -1 && a == Builtin{1} << 127)) {
          check(same(sa / sb, static_cast<Builtin>(sa_builtin / sb_builtin)), "signed /", a, b);
          check(same(sa % sb, static_cast<Builtin>(sa_builtin % sb_builtin)), "signed %", a, b);
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}
#endif

}  // namespace
}  // namespace brisol::testing
