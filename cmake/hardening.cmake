# The protections the program is built with, as a distribution builds its
# programs: the program reads files and an environment that any user
# controls. Included by CMakeLists.txt after the choice of the static link
# (BRISOL_STATIC_LINK_OPTIONS); brisol_harden(<target>...) applies them to
# the program's own sources, and BRISOL_PROGRAM_LINK_OPTIONS is how the
# program itself is linked. .ci/check-hardening checks the built program.
#
#   position-independent    the program is loaded at a random address:
#                           static-pie where the C library has it (the
#                           static link stays), otherwise a dynamic PIE
#   -fstack-protector-strong   a canary in every frame with an array or an
#                           address taken
#   -D_FORTIFY_SOURCE=2     the C library checks the sizes of the buffers
#                           it writes where the compiler knows them
#                           (BRISOL_FORTIFY_LEVEL; see below for 3)
#   -fstack-clash-protection   a large frame touches each page it skips
#                           (as a Windows program always does)
#   -fcf-protection (x86), -mbranch-protection=standard (aarch64)
#                           indirect branches land only where they may
#   -z relro -z now         relocations resolved at start, then read-only
#   Windows                 ASLR with high entropy, NX (the data is not
#                           executable) and the stack protector, whose
#                           canary and failure are host/windows/stack_guard.cpp
#
# The sanitizer and fuzz builds leave out the fortified calls (the checks
# would run in place of the sanitizers' own interceptors) and the choice of
# link (the sanitizers need their shared run-time); the rest they keep.
option(BRISOL_HARDEN "Build the program with the protections of a distribution's programs" ON)
# The commands that compiled each source, in compile_commands.json, for the
# check of the flags the debug information does not record (-D).
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

set(BRISOL_HARDENING_COMPILE_OPTIONS "")
set(BRISOL_HARDENING_LINK_OPTIONS "")
set(BRISOL_PROGRAM_LINK_OPTIONS ${BRISOL_STATIC_LINK_OPTIONS})
set(BRISOL_PROGRAM_LINK_MODE "as the toolchain links")
set(brisol_sanitized OFF)
if(BRISOL_SANITIZE OR BRISOL_FUZZ)
  set(brisol_sanitized ON)
endif()

function(brisol_harden_flag flag)
  string(MAKE_C_IDENTIFIER "BRISOL_HAS${flag}" var)
  check_cxx_compiler_flag(${flag} ${var})
  if(${var})
    list(APPEND BRISOL_HARDENING_COMPILE_OPTIONS ${flag})
    set(BRISOL_HARDENING_COMPILE_OPTIONS ${BRISOL_HARDENING_COMPILE_OPTIONS} PARENT_SCOPE)
  endif()
endfunction()

function(brisol_harden_link_flags)
  foreach(flag IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "BRISOL_HAS${flag}" var)
    check_linker_flag(CXX ${flag} ${var})
    if(${var})
      list(APPEND BRISOL_HARDENING_LINK_OPTIONS ${flag})
    endif()
  endforeach()
  set(BRISOL_HARDENING_LINK_OPTIONS ${BRISOL_HARDENING_LINK_OPTIONS} PARENT_SCOPE)
endfunction()

if(BRISOL_HARDEN AND NOT MSVC)
  brisol_harden_flag(-fstack-protector-strong)
  # Windows probes each page of a large frame already (___chkstk_ms), and
  # MinGW's g++ 12 fails on the flag's probes in its unwind tables.
  if(NOT WIN32)
    brisol_harden_flag(-fstack-clash-protection)
  endif()
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
    brisol_harden_flag(-fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    brisol_harden_flag(-mbranch-protection=standard)
  endif()
  # The compile flags are recorded in the debug information, where the
  # check of the built program reads them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    brisol_harden_flag(-grecord-gcc-switches)
  endif()

  # Fortified calls at BRISOL_FORTIFY_LEVEL, or the highest level below it
  # that the C library knows. Level 3 also checks sizes known only at run
  # time, and the record editors copy their digits to offsets computed per
  # field: it recomputes the room left at every copy of the per-record path
  # (bench/README.md has what that costs), so 2 is the default. It needs an
  # optimizing build (without one glibc warns and checks nothing), and a
  # caller's flags may have defined a level already (dpkg-buildflags does):
  # it is undefined first, so the new one is no redefinition.
  set(BRISOL_FORTIFY_LEVEL 2 CACHE STRING "The level of _FORTIFY_SOURCE the program is built with (1 to 3)")
  set(levels "")
  foreach(level 3 2 1)
    if(NOT level GREATER BRISOL_FORTIFY_LEVEL)
      list(APPEND levels ${level})
    endif()
  endforeach()
  if(NOT brisol_sanitized)
    foreach(level IN LISTS levels)
      set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level}")
      check_cxx_source_compiles("#include <cstring>
#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < ${level}
#error the C library does not fortify at this level
#endif
int main() { return 0; }" BRISOL_HAS_FORTIFY_SOURCE_${level})
      unset(CMAKE_REQUIRED_FLAGS)
      if(BRISOL_HAS_FORTIFY_SOURCE_${level})
        list(APPEND BRISOL_HARDENING_COMPILE_OPTIONS
          $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
          $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=${level}>)
        break()
      endif()
    endforeach()
  endif()

  if(WIN32)
    # Windows: a random base address anywhere in the 64-bit space (the
    # relocations stay in the program for it) and data pages that cannot be
    # executed. The stack protector's canary and failure come with the
    # program (host/windows/stack_guard.cpp), so it imports from no DLL but
    # the system's own.
    brisol_harden_link_flags(-Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
    set(BRISOL_PROGRAM_LINK_MODE "ASLR (high entropy), NX")
  else()
    brisol_harden_link_flags(-Wl,-z,relro -Wl,-z,now)
    list(APPEND BRISOL_HARDENING_COMPILE_OPTIONS -fPIE)
    separate_arguments(exe_flags NATIVE_COMMAND "${CMAKE_EXE_LINKER_FLAGS}")
    if("-static" IN_LIST exe_flags)
      # Every program linked -static by the caller's flags: no PIE is
      # possible beside it (the check of the built program says so).
      set(BRISOL_PROGRAM_LINK_MODE "static, not position-independent (-static in CMAKE_EXE_LINKER_FLAGS)")
    elseif(brisol_sanitized)
      set(BRISOL_PROGRAM_LINK_OPTIONS -pie)
      set(BRISOL_PROGRAM_LINK_MODE "position-independent, linked dynamically (sanitizers)")
    elseif(BRISOL_STATIC_LINK_OPTIONS STREQUAL "-static")
      # static-pie needs the C library's self-relocating start file.
      set(CMAKE_REQUIRED_FLAGS -fPIE)
      set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
      check_cxx_source_compiles("#include <cstdio>\nint main() { std::puts(\"\"); }" BRISOL_HAS_STATIC_PIE)
      unset(CMAKE_REQUIRED_FLAGS)
      unset(CMAKE_REQUIRED_LINK_OPTIONS)
      if(BRISOL_HAS_STATIC_PIE)
        set(BRISOL_PROGRAM_LINK_OPTIONS -static-pie)
        set(BRISOL_PROGRAM_LINK_MODE "static-pie")
      else()
        # Position independence is worth more than the static C library:
        # the C++ run-time alone stays static.
        set(BRISOL_PROGRAM_LINK_OPTIONS -pie -static-libstdc++ -static-libgcc)
        set(BRISOL_PROGRAM_LINK_MODE "position-independent, linked dynamically (no static-pie here)")
      endif()
    else()
      list(APPEND BRISOL_PROGRAM_LINK_OPTIONS -pie)
      set(BRISOL_PROGRAM_LINK_MODE "position-independent, linked dynamically")
    endif()
  endif()
  list(JOIN BRISOL_HARDENING_COMPILE_OPTIONS " " shown)
  set(fortified "\\1")
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(fortified "")
  endif()
  string(REGEX REPLACE "\\$<\\$<NOT:\\$<CONFIG:Debug>>:([^>]*)>" "${fortified}" shown "${shown}")
  list(JOIN BRISOL_HARDENING_LINK_OPTIONS " " shown_link)
  message(STATUS "Hardening: ${BRISOL_PROGRAM_LINK_MODE}; ${shown} ${shown_link}")
elseif(NOT BRISOL_HARDEN)
  message(STATUS "Hardening: off (BRISOL_HARDEN=OFF)")
endif()
unset(brisol_sanitized)

# The compile options for a target's own sources; an executable gets the
# link options too (the way the program itself is linked is
# BRISOL_PROGRAM_LINK_OPTIONS, set on it by CMakeLists.txt).
function(brisol_harden)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE ${BRISOL_HARDENING_COMPILE_OPTIONS})
    set_property(TARGET ${target} PROPERTY EXPORT_COMPILE_COMMANDS ON)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE ${BRISOL_HARDENING_LINK_OPTIONS})
    endif()
  endforeach()
endfunction()
