#!/usr/bin/env bash
# Times `tessaly --diff` on two states of one large catalog against `msgmerge -N` of the same
# pair, as whole processes, and reports wall time and peak memory.
#
# usage: bench/compare-diff.sh [BUILD_DIR] [MEGABYTES]
#   BUILD_DIR  a build without sanitizers (default: build), e.g.
#              cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build
#   MEGABYTES  size of the catalog (default 50)
# The pair is made once with ../shared/corpus/make-huge.py and kept in BUILD_DIR/bench-data.
# Aims: tessaly at least 5 times faster than msgmerge, peak memory under 4 times the two files.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
mb="${2:-50}"
corpus="${QLT_CORPUS_DIR:-$root/../shared/corpus}"
tessaly="$build/bin/tessaly"
[ -x "$tessaly" ] || { echo "no $tessaly; build the suite first" >&2; exit 2; }
for tool in /usr/bin/time msgmerge python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)" >&2; exit 2; }
done

data="$build/bench-data"
mkdir -p "$data"
new="$data/huge-$mb.po"
old="$data/huge-$mb-old.po"
[ -s "$new" ] || python3 "$corpus/make-huge.py" "$new" "$mb" >&2
[ -s "$old" ] || python3 "$corpus/make-huge.py" "$old" "$mb" --old >&2

# Runs a command under /usr/bin/time -v; prints "wall-seconds cpu-seconds kilobytes". The CPU
# time (user + system) is the steadier figure on a machine shared with other work.
measure() {
  local log="$data/time.log"
  /usr/bin/time -v -o "$log" "$@" >/dev/null 2>"$data/stderr.log" ||
    { echo "failed: $*" >&2; cat "$data/stderr.log" >&2; exit 1; }
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i] }
    /User time \(seconds\)/ || /System time \(seconds\)/ { cpu += $2 }
    /Maximum resident set size/ { kb = $2 }
    END { printf "%.2f %.2f %d\n", s, cpu, kb }' "$log"
}

bytes=$(( $(stat -c %s "$new") + $(stat -c %s "$old") ))
ids=$("$tessaly" --diff "$old" "$new" | wc -l)
read -r t_diff c_diff m_diff < <(measure "$tessaly" --diff "$old" "$new")
read -r t_json c_json m_json < <(measure "$tessaly" --diff --json "$old" "$new")
read -r t_mm c_mm m_mm < <(measure msgmerge -N --quiet -o /dev/null "$old" "$new")

awk -v old="$(basename "$old")" -v new="$(basename "$new")" -v bytes="$bytes" -v ids="$ids" \
    -v td="$t_diff" -v cd="$c_diff" -v md="$m_diff" -v tj="$t_json" -v cj="$c_json" \
    -v mj="$m_json" -v tm="$t_mm" -v cm="$c_mm" -v mm="$m_mm" '
  BEGIN {
    printf "pair: %s + %s (%.1f MB together), %d differing ids\n", old, new, bytes / 1e6, ids
    printf "%-24s %10s %10s %10s\n", "command", "wall s", "CPU s", "peak MB"
    printf "%-24s %10.2f %10.2f %10.1f\n", "tessaly --diff", td, cd, md / 1024
    printf "%-24s %10.2f %10.2f %10.1f\n", "tessaly --diff --json", tj, cj, mj / 1024
    printf "%-24s %10.2f %10.2f %10.1f\n", "msgmerge -N", tm, cm, mm / 1024
    printf "speed-up over msgmerge: %.1fx wall, %.1fx CPU (aim: at least 5)\n",
           tm / (td > 0 ? td : 0.01), cm / (cd > 0 ? cd : 0.01)
    printf "peak memory / size of the two files: %.2f (aim: under 4)\n", md * 1024 / bytes
  }'
