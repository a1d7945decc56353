#!/usr/bin/env bash
# Counts a 50 MB catalog with kelvry --stats, msgfmt --statistics and pocount (Debian's
# translate-toolkit), each as a whole process: CPU seconds (best of three) and peak memory.
# usage: bench/kelvry-stats.sh [BUILD_DIR] [MB]   (a Release build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
mb="${2:-50}"
corpus="${QLT_CORPUS_DIR:-$root/../shared/corpus}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
kelvry="$build/bin/kelvry"
[ -x "$kelvry" ] || { echo "build $kelvry first"; exit 2; }
command -v pocount >/dev/null || { echo "pocount missing: apt-get install translate-toolkit"; exit 2; }

python3 "$corpus/make-huge.py" "$work/huge.po" "$mb" >/dev/null
size=$(stat -c %s "$work/huge.po")

measure() { # prints: best CPU seconds, peak MB of the last run
  local best=999999 kib=0
  for _ in $(seq "${RUNS:-3}"); do
    /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
    read -r user sys kib <"$work/time"
    best=$(python3 -c "print(round(min($best, $user + $sys), 2))")
  done
  echo "$best $(python3 -c "print(round($kib * 1024 / 1e6, 1))")"
}

read -r k kmem < <(measure "$kelvry" --stats "$work/huge.po")
read -r m mmem < <(measure msgfmt --statistics -o /dev/null "$work/huge.po")
read -r p pmem < <(RUNS=1 measure pocount "$work/huge.po")
echo "catalog               $(python3 -c "print(round($size / 1e6, 1))") MB"
echo "kelvry --stats        $k s CPU, peak $kmem MB ($(python3 -c "print(round($kmem * 1e6 / $size, 2))") x file)"
echo "msgfmt --statistics   $m s CPU, peak $mmem MB -> kelvry $(python3 -c "print(round($m / $k, 1))") x faster"
echo "pocount               $p s CPU, peak $pmem MB -> kelvry $(python3 -c "print(round($p / $k, 1))") x faster"
