#!/usr/bin/env bash
# Times `tessaly --changes` of two states of one large catalog against `msgmerge -N` of the same
# pair, and `tessaly --textconv` of the newer one against `msgcat --no-location --no-wrap
# --sort-output` of it: whole processes, run alternately (bench/alternate.py), median wall
# time of the rounds and the largest peak memory.
#
# usage: bench/changes.sh [BUILD_DIR] [MEGABYTES] [ROUNDS]
#   BUILD_DIR  a build without sanitizers (default: build), e.g.
#              cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build
#   MEGABYTES  size of each catalog (default 50)
#   ROUNDS     rounds of each pair (default 5)
# The pair is made once with ../shared/corpus/make-huge.py and kept in BUILD_DIR/bench-data.
# Aims: both at least 10 times faster than the gettext tool beside them.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
mb="${2:-50}"
rounds="${3:-5}"
corpus="${QLT_CORPUS_DIR:-$root/../shared/corpus}"
tessaly="$build/bin/tessaly"
[ -x "$tessaly" ] || { echo "no $tessaly; build the suite first" >&2; exit 2; }
for tool in /usr/bin/time msgmerge msgcat python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)" >&2; exit 2; }
done

data="$build/bench-data"
mkdir -p "$data"
new="$data/huge-$mb.po"
old="$data/huge-$mb-old.po"
[ -s "$new" ] || python3 "$corpus/make-huge.py" "$new" "$mb" >&2
[ -s "$old" ] || python3 "$corpus/make-huge.py" "$old" "$mb" --old >&2

bytes=$(( $(stat -c %s "$new") + $(stat -c %s "$old") ))
echo "pair: $(basename "$old") + $(basename "$new"), $(( bytes / 1000000 )) MB together;" \
     "$("$tessaly" --changes "$old" "$new" | wc -l) lines of changes"
python3 "$root/bench/alternate.py" --rounds "$rounds" --size "$bytes" \
  "tessaly --changes=$tessaly --changes $old $new" \
  "msgmerge -N=msgmerge -N --quiet -o /dev/null $old $new"
python3 "$root/bench/alternate.py" --rounds "$rounds" --size "$(stat -c %s "$new")" \
  "tessaly --textconv=$tessaly --textconv $new" \
  "msgcat --no-location --no-wrap --sort-output=msgcat --no-location --no-wrap --sort-output -o /dev/null $new"
