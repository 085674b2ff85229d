#!/usr/bin/env bash
# Runs every benchmark once on a small sample, to show that they build and
# work; no figure decides anything. For CI: bench/smoke.sh BUILD_DIR
# (also the ctest label "bench").
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)

if [ -x "$build/brisol_micro_benchmarks" ]; then
  "$build/brisol_micro_benchmarks" --benchmark_min_time=0 --benchmark_color=false >/dev/null 2>"$build/micro-benchmarks.txt" \
    || { cat "$build/micro-benchmarks.txt" >&2; exit 1; }
  echo "micro-benchmarks ran: $(grep -c ' ns ' "$build/micro-benchmarks.txt") of 6"
else
  echo "no micro-benchmarks in $build (Google Benchmark missing)"
fi
"$here/end-to-end.sh" "$build" 2000 1
# The cost script, its large memory run cut to 2000 records; a sanitizer
# build cannot run under valgrind.
if grep -q '^BRISOL_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  export BRISOL_NO_VALGRIND=1
fi
"$here/cost.sh" "$build" 2000
