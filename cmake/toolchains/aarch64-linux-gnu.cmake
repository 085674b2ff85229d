# Cross-builds BRISOL and its tests for 64-bit Arm Linux, linked statically so
# the binaries run under qemu-aarch64 without an aarch64 system root.
#
#   cmake -S . -B build-aarch64 \
#     --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
#
# Debian: apt-get install g++-aarch64-linux-gnu qemu-user
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(brisol_cross_triple aarch64-linux-gnu)
set(brisol_cross_emulated ON)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
