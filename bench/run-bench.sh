#!/usr/bin/env bash
# Times whole runs of the built program on a large generated sample, with the
# default record size and with /R 2000000000, and counts the system calls of
# a run when strace is there. Usage: bench/run-bench.sh [records] [build-dir]
set -euo pipefail
records=${1:-1000000}
build=$(cd "${2:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/VELM"

# Months of the years 1000 onward, the last record in 2022 so the run ends
# with its end text.
python3 - "$records" > "$work/VELM/CALTEST.PRN" <<'PY'
import sys
n = int(sys.argv[1])
out = sys.stdout
for i in range(n - 1):
    out.write("%9d%9d\r\n" % (i % 12 + 1, 1000 + (i // 12) % 1000))
out.write("%9d%9d\r\n" % (1, 2022))
PY

run() {
  rm -f "$work/VELM/CALOUT.PRN"
  local start end
  start=$(date +%s.%N)
  (cd "$work" && "$build/brisol" "$@" >/dev/null 2>&1) || true
  end=$(date +%s.%N)
  python3 -c "import sys; t=float(sys.argv[2])-float(sys.argv[1]); n=int(sys.argv[3]); print('%-22s %7.3f s  %6.0f ns/record' % (sys.argv[4], t, t/n*1e9))" \
    "$start" "$end" "$records" "${*:-default size}"
}

echo "$records records"
for _ in 1 2 3; do run; done
for _ in 1 2 3; do run /R 2000000000; done

if command -v strace >/dev/null; then
  rm -f "$work/VELM/CALOUT.PRN"
  echo
  echo "system calls of one run (strace -c):"
  (cd "$work" && strace -f -c -o "$work/strace.txt" "$build/brisol" >/dev/null 2>&1) || true
  sed -n '1,30p' "$work/strace.txt"
fi
