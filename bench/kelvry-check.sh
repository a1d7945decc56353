#!/usr/bin/env bash
# Checking a tree of catalogs: kelvry --check against pofilter (Debian's translate-toolkit)
# with the tests that correspond to kelvry's checks, and what checking adds to counting
# (kelvry --stats against kelvry --stats --check, one reading of each file), run alternately
# (bench/alternate.py): median wall time, median CPU time, peak memory of each.
#   the tree: FILES catalogs made from the corpus in varied sizes (bench/make-tree.py)
# usage: bench/kelvry-check.sh BUILD_DIR [FILES]   (a Release build; default 1000 files)
# ROUNDS sets the rounds (default 5); POFILTER_ROUNDS those of pofilter (default 3: it takes
# minutes). Targets: kelvry --check at least 20 x faster than pofilter; --stats --check at
# most 1.5 x the time of --stats (the "x faster" of the second run reads as that ratio).
set -euo pipefail
source "$(dirname "$0")/huge-catalogs.sh" "$1"
files="${2:-1000}"
need_built bin/kelvry
for tool in pofilter python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (translate-toolkit has pofilter)" >&2; exit 2; }
done

tree="$data/tree-$files"
[ -d "$tree" ] || python3 "$root/bench/make-tree.py" "$corpus/po" "$tree" "$files" >&2
tree_size=$(find "$tree" -name '*.po' -printf '%s\n' | awk '{s += $1} END {print s}')
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
tests="-t printf -t pythonbraceformat -t variables -t xmltags -t endwhitespace -t startwhitespace -t newlines -t accelerators"
echo "== a tree of $files catalogs ($tree_size bytes), $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
# kelvry --check exits 3 when it finds an error, as the corpus's catalogs hold some.
"$root/bench/alternate.py" --rounds "${POFILTER_ROUNDS:-3}" --size "$tree_size" --ok-status 3 \
  "kelvry-check=$build/bin/kelvry --check $tree" \
  "pofilter=pofilter --progress=none --nofuzzy $tests $tree $out/pofilter"
"${alt[@]}" --size "$tree_size" --ok-status 3 \
  "kelvry-stats=$build/bin/kelvry --stats $tree" \
  "kelvry-stats-check=$build/bin/kelvry --stats --check $tree"
