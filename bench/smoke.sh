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
  echo "micro-benchmarks ran: $(grep -c ' ns ' "$build/micro-benchmarks.txt") of 5"
else
  echo "no micro-benchmarks in $build (Google Benchmark missing)"
fi
"$here/end-to-end.sh" "$build" 2000 1
# The cost script without valgrind's long runs would say little; a small
# memory run shows the launcher works.
"$here/cost.sh" "$build" 2000
