# What the Debian cross toolchains for Linux share; included by the
# toolchain files beside it after they set brisol_cross_triple (and
# brisol_cross_emulated for a target this machine cannot run itself).
set(CMAKE_C_COMPILER ${brisol_cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${brisol_cross_triple}-g++)

# Libraries and headers come from the target's tree (and from any prefix
# named below, such as a GoogleTest built for the target);
# programs run during the build come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${brisol_cross_triple})
# A prefix holding libraries built for the target, e.g. GoogleTest:
#   -DBRISOL_TARGET_PREFIX=/path/to/prefix
if(BRISOL_TARGET_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${BRISOL_TARGET_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static programs need no target system root at run time: the test
# programs are linked statically (tests/CMakeLists.txt), the program as
# cmake/hardening.cmake says (static-pie where the target's C library has
# it, otherwise a dynamic PIE, which qemu-user runs with -L /usr/<triple>).
set(BRISOL_STATIC_TEST_PROGRAMS ON)

# A target this machine cannot run: test discovery and ctest start the test
# programs through qemu-user's emulator of its processor.
if(brisol_cross_emulated)
  find_program(BRISOL_QEMU qemu-${CMAKE_SYSTEM_PROCESSOR})
  if(BRISOL_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${BRISOL_QEMU})
  endif()
endif()
