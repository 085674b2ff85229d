// The machine calls of the thin system layer, the same on every system this
// program runs on: a modern processor always has its floating-point unit,
// there is no memory of the program's to give back, and the version of the
// services the program is given is fixed. Each system layer derives from
// this, so a test can still fail any of these calls through the seam.
#pragma once

#include <cfenv>

#include "host/os.h"

namespace brisol::host {

class ModernMachine : public Os {
 public:
  bool has_coprocessor() override { return true; }

  void set_floating_point_mode() override {
    // Exceptions are masked by default and stay masked.
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
  }

  bool give_back_memory() override { return true; }

  // The version of the DOS services this program provides, the same on
  // every system.
  bool system_version(int& major, int& minor) override {
    major = 7;
    minor = 10;
    return true;
  }
};

}  // namespace brisol::host
