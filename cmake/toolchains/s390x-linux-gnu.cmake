# Cross-builds BRISOL and its tests for 64-bit IBM Z Linux, linked statically
# so the binaries run under qemu-s390x without an s390x system root. It is
# the big-endian build: the other targets all store the lowest byte first.
#
#   cmake -S . -B build-s390x --toolchain cmake/toolchains/s390x-linux-gnu.cmake
#
# Debian: apt-get install g++-s390x-linux-gnu qemu-user
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(brisol_cross_triple s390x-linux-gnu)
set(brisol_cross_emulated ON)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
