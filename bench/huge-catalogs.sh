# Sourced by bench/wall.sh and bench/window.sh with their arguments: the Release build named
# first, the sizes in MB after it (default 50), the alternating runner (bench/alternate.py,
# ROUNDS rounds, default 5), and the pair of huge catalogs of each size, made once by
# make-huge.py and kept in BUILD_DIR/bench-data.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?usage: $0 BUILD_DIR [MB...]}" && pwd)"
shift
sizes=("${@:-50}")
corpus="${QLT_CORPUS_DIR:-$root/../shared/corpus}"
rounds="${ROUNDS:-5}"
data="$build/bench-data"
alt=("$root/bench/alternate.py" --rounds "$rounds")

# Stops unless each program (a path in the build) is there.
need_built() {
  local tool
  for tool in "$@"; do
    [ -x "$build/$tool" ] || { echo "no $build/$tool: build a Release tree with -DQLT_BENCH=ON" >&2; exit 2; }
  done
}

# huge_pair MB: sets new and old (the catalogs), size (of new) and pair (of both), and prints
# the heading of the size.
huge_pair() {
  mkdir -p "$data"
  new="$data/huge-$1.po"
  old="$data/huge-$1-old.po"
  [ -s "$new" ] || python3 "$corpus/make-huge.py" "$new" "$1" >&2
  [ -s "$old" ] || python3 "$corpus/make-huge.py" "$old" "$1" --old >&2
  size=$(stat -L -c %s "$new")
  pair=$(( size + $(stat -L -c %s "$old") ))
  echo "== $1 MB catalog ($size bytes), $rounds rounds, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
}
