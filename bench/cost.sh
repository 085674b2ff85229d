#!/usr/bin/env bash
# Prints what a run costs in instructions and memory:
#   - user-space instructions per record, from valgrind's callgrind: a run of
#     20,000 records minus a run of 1 record, divided by 19,999;
#   - the instructions of a 1-record run (start-up and the end);
#   - the peak resident memory of runs of 10^5 and 10^7 records, from
#     getrusage() of the child in the small launcher brisol_peak_rss.
# Usage: bench/cost.sh [BUILD_DIR] [LARGE_RECORDS]
#   BUILD_DIR      the build with brisol and brisol_peak_rss (default: build)
#   LARGE_RECORDS  the size of the large memory run (default: 10000000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
large=${2:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/VELM"

sample() { "$here/make-sample" "$1" "$work/VELM/CALTEST.PRN"; rm -f "$work/VELM/CALOUT.PRN"; }

# Instructions of one run under callgrind (user space only: valgrind sees
# no kernel instructions).
instructions() {
  sample "$1"
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
      "$build/brisol" >/dev/null 2>&1) || true
  sed -n 's/^summary: *//p' "$work/callgrind.out"
}

peak_kib() {
  sample "$1"
  (cd "$work" && "$build/brisol_peak_rss" "$build/brisol" 2>/dev/null </dev/null)
}

# BRISOL_NO_VALGRIND=1 leaves the instruction counts out (a sanitizer build
# cannot run under valgrind).
if [ -n "${BRISOL_NO_VALGRIND:-}" ]; then
  echo "instruction counts left out"
elif ! command -v valgrind >/dev/null; then
  echo "valgrind not found: no instruction counts"
else
  one=$(instructions 1)
  many=$(instructions 20000)
  if [ -z "$one" ] || [ -z "$many" ]; then
    echo "callgrind gave no counts" >&2
    exit 1
  fi
  echo "instructions, 1-record run:          $one"
  echo "instructions per record:             $(( (many - one) / 19999 ))"
fi
echo "peak resident memory, 100000 records: $(peak_kib 100000) KiB"
echo "peak resident memory, $large records: $(peak_kib "$large") KiB"
