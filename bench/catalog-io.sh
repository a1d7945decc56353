#!/usr/bin/env bash
# Loads and saves the largest corpus catalog and a 50 MB catalog, side by side with gettext's
# own tools on the same files: msgfmt --statistics (reading) and msgcat (reading + writing).
# usage: bench/catalog-io.sh [BUILD_DIR]   (a Release build with -DQLT_BENCH=ON)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
corpus="${QLT_CORPUS_DIR:-$root/../shared/corpus}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

tool="$build/bench/catalog_io"
[ -x "$tool" ] || { echo "build $tool first (cmake -DQLT_BENCH=ON -DCMAKE_BUILD_TYPE=Release)"; exit 2; }

python3 "$corpus/make-huge.py" "$work/huge.po" 50 >/dev/null
largest="$(ls -S "$corpus"/po/*.po | while read -r f; do grep -q '^msgctxt' "$f" || { echo "$f"; break; }; done)"

# Best of three wall-clock runs of a command, in seconds, and its peak memory in MB.
measure() {
  local best=999999 peak=0
  for _ in 1 2 3; do
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
    read -r secs kib <"$work/time"
    best=$(python3 -c "print(min($best, $secs))")
    peak=$kib
  done
  echo "$best $((peak / 1024))"
}

for file in "$largest" "$work/huge.po"; do
  mb=$(python3 -c "import os; print(round(os.path.getsize('$file') / 1e6, 1))")
  echo "== $(basename "$file") ($mb MB)"
  "$tool" "$file" "$work/out.po" --repeat 3
  read -r fmt fmtmem < <(measure msgfmt --statistics -o /dev/null "$file")
  read -r cat catmem < <(measure msgcat "$file" -o /dev/null)
  ours=$("$tool" "$file" "$work/out.po" --repeat 3)
  load=$(echo "$ours" | awk '/^load/ {print $2}')
  save=$(echo "$ours" | awk '/^save/ {print $2}')
  echo "msgfmt --statistics   $fmt s, peak $fmtmem MB   -> our load is $(python3 -c "print(round($fmt / $load, 1))") x faster"
  echo "msgcat -o /dev/null   $cat s, peak $catmem MB   -> our save is $(python3 -c "print(round($cat / $save, 1))") x faster"
done
