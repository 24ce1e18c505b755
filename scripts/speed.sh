#!/bin/bash
# Builds two commits of the engine (Release, as make builds it) and measures them side by
# side: perft 6 from the initial position in leaves per second and `tavik bench` in nodes per
# second, as the engine reports them, over alternating runs; prints the medians and the ratio.
# Usage: scripts/speed.sh [OLD [NEW [RUNS]]]   (defaults: HEAD~1, HEAD, 5 runs)
# A commit may be anything git names; NEW may also be "." for the working tree as it is.
set -eu
old=${1:-HEAD~1}
new=${2:-HEAD}
runs=${3:-5}
root=$(git rev-parse --show-toplevel)
work=$(mktemp -d)
trap 'git -C "$root" worktree remove --force "$work/old" >/dev/null 2>&1 || true
      git -C "$root" worktree remove --force "$work/new" >/dev/null 2>&1 || true
      rm -rf "$work"' EXIT

# The compiler make would choose.
cxx=$(command -v clang++ >/dev/null 2>&1 && echo clang++ || echo c++)
build() {  # build NAME COMMIT: the engine of COMMIT in $work/NAME/build/tavik
  if [ "$2" = "." ]; then
    mkdir -p "$work/$1"
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
      xargs -0 cp --parents -t "$work/$1")
  else
    git -C "$root" worktree add --detach "$work/$1" "$2" >/dev/null 2>&1
  fi
  cmake -S "$work/$1" -B "$work/$1/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="$cxx" -DTAVIK_TESTS=OFF >/dev/null
  cmake --build "$work/$1/build" -j4 --target tavik >/dev/null
}
echo "building $old and $new ..."
build old "$old"
build new "$new"

# One perft 6 through the engine's command; its "Knps" line in leaves per second.
perft() {
  local out
  coproc ENGINE { cd "$work" && exec "$1"; }
  echo "xboard" >&"${ENGINE[1]}"
  echo "perft 6" >&"${ENGINE[1]}"
  while IFS= read -r out <&"${ENGINE[0]}"; do
    case "$out" in " Knps:"*) echo "${out#*:}" | awk '{printf "%d\n", $1 * 1000}'; break ;; esac
  done
  echo "quit" >&"${ENGINE[1]}"
  wait
}
# One bench; the nodes per second of its last line.
bench() { (cd "$work" && "$1" bench | tail -1 | awk '{print $3}'); }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

# Alternating runs, so that a machine that speeds up or slows down affects both alike.
for i in $(seq "$runs"); do
  for side in old new; do
    perft "$work/$side/build/tavik" >>"$work/$side.perft"
    bench "$work/$side/build/tavik" >>"$work/$side.bench"
  done
done

report() {  # report LABEL FILE-SUFFIX
  local a b
  a=$(median <"$work/old.$2")
  b=$(median <"$work/new.$2")
  printf "%-24s %14s %14s %8s\n" "$1" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.3f", b / a}')"
}
printf "%-24s %14s %14s %8s\n" "median of $runs runs" "$old" "$new" "new/old"
report "perft 6 leaves/s" perft
report "bench nodes/s" bench
