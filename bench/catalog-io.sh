#!/usr/bin/env bash
# Loads and saves the largest corpus catalog and a 50 MB catalog, side by side with gettext's
# own tools on the same files: msgfmt --statistics (reading) and msgcat (reading + writing).
# Times are CPU seconds (user + system, best of three), so that other work on the machine
# does not distort the comparison; peak memory is the largest resident size.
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

# Best CPU time of three runs of a command, and its peak memory in MB (10^6 bytes, as the
# file sizes).
measure() {
  local best=999999 peak=0
  for _ in 1 2 3; do
    /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
    read -r user sys kib <"$work/time"
    best=$(python3 -c "print(round(min($best, $user + $sys), 3))")
    peak=$kib
  done
  echo "$best $(python3 -c "print(round($peak * 1024 / 1e6, 1))")"
}

ratio() { python3 -c "print(round($1 / max($2, 0.001), 1))"; }

for file in "$largest" "$work/huge.po"; do
  mb=$(python3 -c "import os; print(round(os.path.getsize('$file') / 1e6, 1))")
  echo "== $(basename "$file") ($mb MB)"
  read -r load loadmem < <(measure "$tool" "$file")
  read -r both bothmem < <(measure "$tool" "$file" "$work/out.po")
  save=$(python3 -c "print(round(max($both - $load, 0.001), 3))")
  read -r fmt fmtmem < <(measure msgfmt --statistics -o /dev/null "$file")
  read -r cat catmem < <(measure msgcat "$file" -o /dev/null)
  echo "load                  $load s CPU ($(python3 -c "print(round($mb / max($load, 0.001)))") MB/s), peak $loadmem MB ($(ratio "$loadmem" "$mb") x file)"
  echo "load + save           $both s CPU, peak $bothmem MB ($(ratio "$bothmem" "$mb") x file)"
  echo "msgfmt --statistics   $fmt s CPU, peak $fmtmem MB   -> our load is $(ratio "$fmt" "$load") x faster"
  echo "msgcat -o /dev/null   $cat s CPU, peak $catmem MB   -> our save ($save s) is $(ratio "$cat" "$save") x faster"
done
