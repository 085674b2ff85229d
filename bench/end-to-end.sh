#!/usr/bin/env bash
# Runs the program and the floor program side by side on the same large
# sample, interleaved, for several rounds: standard output on /dev/null, the
# result file on disk (in a directory under the build directory). Checks
# every result file of the program against the one computed on its own by
# make-sample, and prints the median wall time of each and their ratio.
# Usage: bench/end-to-end.sh [BUILD_DIR] [RECORDS] [ROUNDS]
#   defaults: build, 1000000 records, 7 rounds
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
records=${2:-1000000}
rounds=${3:-7}
work=$(mktemp -d "$build/end-to-end.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/VELM"
"$here/make-sample" "$records" "$work/VELM/CALTEST.PRN" "$work/expected.prn"

now() { date +%s%N; }

# Wall time in nanoseconds of one run of the program; the result file is
# checked afterwards.
run_program() {
  rm -f "$work/VELM/CALOUT.PRN"
  local start end status=0
  start=$(now)
  (cd "$work" && exec "$build/brisol" >/dev/null 2>"$work/program.err") || status=$?
  end=$(now)
  if [ "$status" -ne 1 ] || ! cmp -s "$work/VELM/CALOUT.PRN" "$work/expected.prn"; then
    echo "the program's run is wrong: exit status $status, result file differs or is missing" >&2
    exit 1
  fi
  echo $((end - start))
}

run_floor() {
  rm -f "$work/floor.prn"
  local start end
  start=$(now)
  "$build/brisol_floor" "$work/VELM/CALTEST.PRN" "$work/floor.prn" >/dev/null 2>&1 || true
  end=$(now)
  echo $((end - start))
}

median() { sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }

program_times=()
floor_times=()
for ((round = 1; round <= rounds; round++)); do
  program_times+=("$(run_program)")
  floor_times+=("$(run_floor)")
done
program=$(printf '%s\n' "${program_times[@]}" | median)
floor=$(printf '%s\n' "${floor_times[@]}" | median)
awk -v p="$program" -v f="$floor" -v n="$records" -v r="$rounds" 'BEGIN {
  printf "%d records, %d rounds, median wall time\n", n, r
  printf "  program  %8.3f s  %6.0f ns/record\n", p / 1e9, p / n
  printf "  floor    %8.3f s  %6.0f ns/record\n", f / 1e9, f / n
  printf "  ratio    %8.3f\n", p / f
}'
