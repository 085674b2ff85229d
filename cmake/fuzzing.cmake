# libFuzzer targets under address and undefined sanitizers (clang only):
#
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBRISOL_FUZZ=ON -DBRISOL_TESTS=OFF
#
# Everything, the program's library included, is built with the fuzzer's
# coverage instrumentation; the targets are in tests/fuzz/.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "BRISOL_FUZZ needs clang (CC=clang CXX=clang++): libFuzzer is part of it")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
# The sanitizers need their shared run-time, so nothing is linked
# statically or optimized across files; the benchmarks are not built.
set(BRISOL_STATIC OFF)
set(BRISOL_LTO OFF)
set(BRISOL_BENCH OFF)
# Each target is also a ctest test that replays its corpus (label `fuzz`).
enable_testing()
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/fuzz ${PROJECT_BINARY_DIR}/fuzz)
