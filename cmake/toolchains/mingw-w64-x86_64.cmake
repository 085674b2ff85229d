# Cross-building the Windows x86-64 program on Debian with the MinGW-w64
# compilers of the -posix thread model (g++-mingw-w64-x86-64-posix), which
# have std::thread and std::mutex.
#
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
#
# Everything is linked statically, so brisol.exe and the test programs need
# no DLL beside them (only the system's own). Programs built here run on
# Linux under Wine: CMAKE_CROSSCOMPILING_EMULATOR makes ctest start them
# with `wine` (see tests/windows/wine-session for the prefix it needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRISOL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRISOL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRISOL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${BRISOL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BRISOL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(BRISOL_WINE wine)
if(BRISOL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BRISOL_WINE})
endif()
