#!/usr/bin/env bash
# The windows against their own command modes: each window started on a catalog (offscreen)
# until its result is shown, and the command mode on the same files, run alternately, several
# rounds, median wall time and peak memory of each (bench/alternate.py).
#   kelvry's window (the counts shown)             against kelvry --stats
#   tessaly's window (the first differing entry)   against tessaly --diff
# usage: bench/window.sh BUILD_DIR [MB...]   (a Release build with -DQLT_BENCH=ON; default 50 MB)
# ROUNDS sets the number of rounds (default 5). Catalogs are made with make-huge.py and kept
# in BUILD_DIR/bench-data, as bench/wall.sh does.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: bench/window.sh BUILD_DIR [MB...]}" && pwd)"
shift
sizes=("${@:-50}")
corpus="${QLT_CORPUS_DIR:-$root/../shared/corpus}"
rounds="${ROUNDS:-5}"
for tool in "$build/bin/kelvry" "$build/bin/tessaly" "$build/bench/kelvry_window" \
            "$build/bench/tessaly_window"; do
  [ -x "$tool" ] || { echo "no $tool: build a Release tree with -DQLT_BENCH=ON" >&2; exit 2; }
done
data="$build/bench-data"
mkdir -p "$data"
alt=("$root/bench/alternate.py" --rounds "$rounds")

for mb in "${sizes[@]}"; do
  new="$data/huge-$mb.po"
  old="$data/huge-$mb-old.po"
  [ -s "$new" ] || python3 "$corpus/make-huge.py" "$new" "$mb" >&2
  [ -s "$old" ] || python3 "$corpus/make-huge.py" "$old" "$mb" --old >&2
  size=$(stat -L -c %s "$new")
  pair=$(( size + $(stat -L -c %s "$old") ))
  echo "== $mb MB catalog ($size bytes), $rounds rounds, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
  echo "-- Kelvry: counts shown"
  "${alt[@]}" --size "$size" "command=$build/bin/kelvry --stats $new" \
    "window=$build/bench/kelvry_window $new"
  echo "-- Tessaly: first differing entry shown (memory as a multiple of the two files)"
  "${alt[@]}" --size "$pair" "command=$build/bin/tessaly --diff $old $new" \
    "window=$build/bench/tessaly_window $old $new"
done
