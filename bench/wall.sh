#!/usr/bin/env bash
# What a user waits for: our programs and gettext's tools run alternately on the same files,
# several rounds, median wall time, median CPU time and peak memory of each (bench/alternate.py).
#   kelvry --stats           against msgfmt --statistics
#   tessaly --diff (a pair)  against msgmerge -N of the same pair, and with --json
#   load + unchanged save    against msgcat
# usage: bench/wall.sh BUILD_DIR [MB...]   (a Release build with -DQLT_BENCH=ON; default 50 MB)
# ROUNDS sets the number of rounds (default 5). Catalogs are made with make-huge.py and kept
# in BUILD_DIR/bench-data (bench/huge-catalogs.sh). The run begins with the start-up of each
# program on a catalog of one entry.
set -euo pipefail
source "$(dirname "$0")/huge-catalogs.sh" "$@"
need_built bin/kelvry bin/tessaly bench/catalog_io
for tool in msgfmt msgmerge msgcat python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)" >&2; exit 2; }
done

# Each program's fixed cost (loading its libraries, starting up), which a small catalog's
# ratio carries and a large one's does not: the same commands on a catalog of one entry.
tiny="$data/one-entry.po"
mkdir -p "$data"
printf 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n\nmsgid "a"\nmsgstr "b"\n' >"$tiny"
echo "== start-up: a catalog of one entry, $rounds rounds"
"${alt[@]}" "kelvry=$build/bin/kelvry --stats $tiny" "msgfmt=msgfmt --statistics -o /dev/null $tiny"
"${alt[@]}" "tessaly=$build/bin/tessaly --diff $tiny $tiny" \
  "msgmerge=msgmerge -N --quiet -o /dev/null $tiny $tiny"
"${alt[@]}" "ours=$build/bench/catalog_io $tiny $data/out.po" "msgcat=msgcat $tiny -o $data/out-msgcat.po"

for mb in "${sizes[@]}"; do
  huge_pair "$mb"
  echo "-- counting"
  "${alt[@]}" --size "$size" "kelvry=$build/bin/kelvry --stats $new" \
    "msgfmt=msgfmt --statistics -o /dev/null $new"
  echo "-- comparing the pair (memory as a multiple of the two files)"
  "${alt[@]}" --size "$pair" "tessaly=$build/bin/tessaly --diff $old $new" \
    "msgmerge=msgmerge -N --quiet -o /dev/null $old $new" \
    "tessaly-json=$build/bin/tessaly --diff --json $old $new"
  echo "-- load and unchanged save"
  "${alt[@]}" --size "$size" "ours=$build/bench/catalog_io $new $data/out.po" \
    "msgcat=msgcat $new -o $data/out-msgcat.po"
  rm -f "$data/out.po" "$data/out-msgcat.po"
done
