# Cross-builds BRISOL and its tests for 32-bit x86 Linux, linked statically:
# the binaries run as they are on an x86-64 Linux machine.
#
#   cmake -S . -B build-i686 --toolchain cmake/toolchains/i686-linux-gnu.cmake
#
# Debian: apt-get install g++-i686-linux-gnu (it installs beside the aarch64
# cross compiler, where gcc-multilib would conflict with it).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(brisol_cross_triple i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
