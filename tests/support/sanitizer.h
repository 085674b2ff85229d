// Whether this build runs under the address sanitizer, whose runtime needs
// resources of its own (address space, descriptors) that some tests take
// away from the program.
#pragma once

namespace brisol::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace brisol::testing
