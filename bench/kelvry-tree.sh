#!/usr/bin/env bash
# Counting a whole tree of catalogs and one 50 MB catalog, words included: kelvry --stats against
# pocount (Debian's translate-toolkit) and against one msgfmt --statistics process per file, run
# alternately (bench/alternate.py): median wall time, median CPU time, peak memory of each.
#   the tree: FILES catalogs made from the corpus in varied sizes (bench/make-tree.py)
#   the 50 MB catalog of make-huge.py
# usage: bench/kelvry-tree.sh BUILD_DIR [FILES]   (a Release build; default 3000 files)
# ROUNDS sets the rounds (default 5); POCOUNT_ROUNDS those of pocount on the 50 MB catalog
# (default 1: it takes minutes). BEFORE=path/to/an/older/kelvry adds that build's count of
# the 50 MB catalog, to see what counting words costs.
set -euo pipefail
source "$(dirname "$0")/huge-catalogs.sh" "$1" 50
files="${2:-3000}"
need_built bin/kelvry
for tool in msgfmt pocount python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (translate-toolkit has pocount)" >&2; exit 2; }
done

tree="$data/tree-$files"
[ -d "$tree" ] || python3 "$root/bench/make-tree.py" "$corpus/po" "$tree" "$files" >&2
tree_size=$(find "$tree" -name '*.po' -printf '%s\n' | awk '{s += $1} END {print s}')
echo "== a tree of $files catalogs ($tree_size bytes), $rounds rounds, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
"${alt[@]}" --size "$tree_size" "kelvry=$build/bin/kelvry --stats $tree" \
  "pocount=pocount $tree" \
  "msgfmt-each=find $tree -name *.po -exec msgfmt --statistics -o /dev/null {} ;"

huge_pair 50
before=()
[ -n "${BEFORE:-}" ] && before=("kelvry-before=$BEFORE --stats $new")
"${alt[@]}" --size "$size" "kelvry=$build/bin/kelvry --stats $new" "${before[@]}" \
  "msgfmt=msgfmt --statistics -o /dev/null $new"
"$root/bench/alternate.py" --rounds "${POCOUNT_ROUNDS:-1}" --size "$size" \
  "kelvry=$build/bin/kelvry --stats $new" "pocount=pocount $new"
