#!/usr/bin/env bash
# Peak memory of counting a large catalog and of merging one changed translation into it, as on
# machines of 2 and of 15 cores, against the bounds they keep on any machine: counting below
# the catalog's size, the merge at most 3 times it. Exits 1 when a peak is above its bound.
#
# usage: bench/memory.sh BUILD_DIR [MB...]   (a Release build with -DQLT_BENCH=ON; default 50 MB)
# ROUNDS sets the rounds (default 5), each figure the largest peak of its rounds; CORES the
# machines stood for (default "2 15"): QLT_WORKERS gives the programs that many cores, so that
# one machine shows another (the threads run side by side whatever the cores below them).
#
# Where the memory goes (the 50 MB catalog; peaks from /usr/bin/time, the parts from sampling
# /proc/PID/smaps):
# - 11 MiB are the pages of the libraries (Qt, ICU, the C++ library): mapped files, which the
#   resident set counts as they are read, the same for every catalog.
# - Each reading thread held its whole piece of the file, and a file had a piece per core: on
#   15 cores 48 MiB of the 70 MiB of counting were the file itself, held at once. A thread
#   now holds 256 KiB of its piece's lines at a time (TPoSplit::HeldBytes).
# - Each thread's heap (glibc gives each its own) keeps about 1 MiB: the id marks of the
#   messages it read (16 bytes each, 24 before), its buffer, its decoded block. A file gets a
#   thread for each 4 MiB at most (TPoSplit::MinPieceBytes), so that these stay a small part
#   of it on a machine of any size; the threads follow the process's CPU affinity (taskset),
#   which std::thread::hardware_concurrency does not see.
# - The merge holds the edited catalog (its entries, their index, the open file it saves from):
#   2.6 times the file, whatever the cores; the comparison catalog beside it holds only the
#   marks of its messages and the entries that differ.
# - The huge-page heap of the start again (platform/HugePages) costs a few 2 MiB pages at the
#   tops of the heaps, 2 to 6 MiB of these peaks.
#
# Measured on a 15-core machine, QLT_WORKERS standing for the cores (before: the thread count
# forced the same way), peak MiB and multiple of the 50 MB catalog:
#                       2 threads             15 threads
#   counting  before    34.0 (0.71)           72.5 (1.52)
#             after     24.3 (0.51)           28.9 (0.61)
#   merge     before   140.5 (2.95)          175.0 (3.67)
#             after    131.7 (2.76)          136.1 (2.85)
set -euo pipefail
source "$(dirname "$0")/huge-catalogs.sh" "$@"
need_built bin/kelvry bin/tessaly
command -v /usr/bin/time >/dev/null || { echo "/usr/bin/time is missing (scripts/setup installs it)" >&2; exit 2; }
cores=(${CORES:-2 15})

# peak FILE COMMAND...: the largest peak resident memory in KiB over the rounds; with FILE, a
# fresh copy of the catalog is put there before each round.
peak() {
  local fresh=$1 max=0 kb
  shift
  for ((r = 0; r < rounds; r++)); do
    [ -z "$fresh" ] || cp "$new" "$fresh"
    /usr/bin/time -f %M -o "$data/time.log" "$@" >/dev/null 2>"$data/stderr.log" ||
      { echo "failed: $*" >&2; cat "$data/stderr.log" >&2; exit 1; }
    kb=$(tail -1 "$data/time.log")
    (( kb > max )) && max=$kb
  done
  echo "$max"
}

failed=0
for mb in "${sizes[@]}"; do
  huge_pair "$mb"
  # The same catalog with one translation changed, the one to merge from.
  changed="$data/huge-$mb-one-change.po"
  [ -s "$changed" ] || python3 - "$new" "$changed" <<'EOF'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
match = list(re.finditer(r'(?m)^msgstr "([^"\n]+)"$', text))[1000]
open(sys.argv[2], "w", encoding="utf-8").write(
    text[:match.start(1)] + "changed " + text[match.start(1):])
EOF
  edit="$data/merge-edit.po"
  printf "%-6s %22s %22s\n" cores "counting MiB (bound 1x)" "merge MiB (bound 3x)"
  for n in "${cores[@]}"; do
    count=$(peak "" env QLT_WORKERS="$n" "$build/bin/kelvry" --stats "$new")
    merge=$(peak "$edit" env QLT_WORKERS="$n" "$build/bin/tessaly" --merge "$edit" "$changed")
    awk -v n="$n" -v c="$count" -v m="$merge" -v s="$size" 'BEGIN {
      printf "%-6s %15.1f (%.2fx) %15.1f (%.2fx)\n", n, c / 1024, c * 1024 / s, m / 1024, m * 1024 / s
      exit (c * 1024 > s || m * 1024 > 3 * s) }' || { echo "  above its bound" >&2; failed=1; }
  done
  rm -f "$edit" "$edit.bak"
done
exit $failed
