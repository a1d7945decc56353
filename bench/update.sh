#!/usr/bin/env bash
# tessaly --update against msgmerge --previous, alternately (bench/alternate.py): median wall
# time, CPU time and peak memory.
#   the catalogs of one release of git's po/ against the template of a later release: one
#     tessaly call on the whole folder, msgmerge run on each catalog in turn (each run begins
#     from a fresh copy of the folder, for both);
#   synthetic catalogs of each size (make-huge.py) against a template with 2% of the ids
#     changed (bench/make-update-template.py), with the cost per MB of each size.
# usage: bench/update.sh BUILD_DIR [MB...]   (a Release build; default sizes 5 and 50)
# GIT_REPO names a clone of git/git (default: none, that part is skipped); GIT_OLD and GIT_NEW
# the two releases (default v2.35.0 and v2.36.0). ROUNDS sets the rounds (default 5).
set -euo pipefail
build_arg="${1:?usage: $0 BUILD_DIR [MB...]}"
shift
sizes=("${@:-5 50}")
# shellcheck disable=SC2206
sizes=(${sizes[*]})
source "$(dirname "$0")/huge-catalogs.sh" "$build_arg" "${sizes[@]}"
need_built bin/tessaly
# The template maker needs polib: PYTHON names an interpreter that has it.
python="${PYTHON:-python3}"
for tool in msgmerge "$python"; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)" >&2; exit 2; }
done
tessaly="$build/bin/tessaly"
work="$data/update-work"
mkdir -p "$work"

if [ -n "${GIT_REPO:-}" ]; then
  old_tag="${GIT_OLD:-v2.35.0}"
  new_tag="${GIT_NEW:-v2.36.0}"
  src="$data/git-$old_tag/po"
  pot="$data/git-$new_tag.pot"
  if [ ! -s "$pot" ]; then
    mkdir -p "$src"
    for f in $(git -C "$GIT_REPO" ls-tree --name-only "$old_tag" po/ | grep '\.po$'); do
      git -C "$GIT_REPO" show "$old_tag:$f" >"$src/$(basename "$f")"
    done
    git -C "$GIT_REPO" show "$new_tag:po/git.pot" >"$pot"
  fi
  count=$(ls "$src"/*.po | wc -l)
  bytes=$(cat "$src"/*.po | wc -c)
  echo "== git po/ of $old_tag ($count catalogs, $bytes bytes) against the template of $new_tag," \
       "$rounds rounds, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
  "${alt[@]}" --size "$bytes" \
    "tessaly=sh -c 'rm -rf $work/t && cp -r $src $work/t && $tessaly --update --template=$pot $work/t'" \
    "msgmerge=sh -c 'rm -rf $work/m && cp -r $src $work/m && for f in $work/m/*.po; do msgmerge --previous -q -o \$f.new \$f $pot || exit 1; done'"
fi

per_mb=()
for mb in "${sizes[@]}"; do
  huge_pair "$mb"
  template="$data/huge-$mb.pot"
  [ -s "$template" ] || "$python" "$root/bench/make-update-template.py" "$new" "$template" 2
  line=$("${alt[@]}" --size "$size" \
    "tessaly=$tessaly --update --template=$template --output=$work/huge-$mb.po $new")
  echo "$line"
  wall=$(sed -n 's/.*wall *\([0-9.]*\) s.*/\1/p' <<<"$line" | head -1)
  per_mb+=("$(python3 -c "print($wall / ($size / 1e6))")")
  echo "   $(python3 -c "print(f'{$wall / ($size / 1e6) * 1000:.1f} ms per MB')")"
done
if [ "${#per_mb[@]}" -ge 2 ]; then
  python3 - "${per_mb[@]}" <<'PY'
import sys
v = [float(x) for x in sys.argv[1:]]
print(f"== cost per MB, largest over smallest: {max(v) / min(v):.2f} (within 30%: {max(v) / min(v) <= 1.3})")
PY
fi
