#!/usr/bin/env bash
# The windows against their own command modes: each window started on a catalog (offscreen)
# until its result is shown, and the command mode on the same files, run alternately, several
# rounds, median wall time and peak memory of each (bench/alternate.py).
#   kelvry's window (the counts shown)             against kelvry --stats
#   tessaly's window (the first differing entry)   against tessaly --diff
# usage: bench/window.sh BUILD_DIR [MB...]   (a Release build with -DQLT_BENCH=ON; default 50 MB)
# ROUNDS sets the number of rounds (default 5). Catalogs are made with make-huge.py and kept
# in BUILD_DIR/bench-data (bench/huge-catalogs.sh).
set -euo pipefail
source "$(dirname "$0")/huge-catalogs.sh" "$@"
need_built bin/kelvry bin/tessaly bench/kelvry_window bench/tessaly_window

for mb in "${sizes[@]}"; do
  huge_pair "$mb"
  echo "-- Kelvry: counts shown"
  "${alt[@]}" --size "$size" "command=$build/bin/kelvry --stats $new" \
    "window=$build/bench/kelvry_window $new"
  echo "-- Tessaly: first differing entry shown (memory as a multiple of the two files)"
  "${alt[@]}" --size "$pair" "command=$build/bin/tessaly --diff $old $new" \
    "window=$build/bench/tessaly_window $old $new"
done
