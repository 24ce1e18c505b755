#!/bin/bash
# Nodes per second and time to depth on the bench positions with 1, 2, 4 and 8 threads, side by
# side: `tavik bench DEPTH THREADS` (every position to the depth, its own fresh table) run
# RUNS times for each number of threads in turn; prints the median wall time, the nodes of
# every thread together and their rate, and the speed-ups over one thread, with the load.
# Usage: scripts/threads.sh [ENGINE [DEPTH [RUNS]]]   (defaults: build/tavik, 12, 3)
set -eu
engine=${1:-build/tavik}
depth=${2:-12}
runs=${3:-3}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
declare -A ms nodes
for run in $(seq "$runs"); do
  for threads in 1 2 4 8; do
    start=$(date +%s%N)
    line=$("$engine" bench "$depth" "$threads" | tail -n 1)
    end=$(date +%s%N)
    ms[$threads]+="$(((end - start) / 1000000)) "
    nodes[$threads]+="${line%% *} "
  done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
printf '%-8s %12s %14s %12s %10s %10s\n' threads "time ms" nodes "nodes/s" "time x" "nps x"
for threads in 1 2 4 8; do
  t=$(echo "${ms[$threads]}" | median)
  n=$(echo "${nodes[$threads]}" | median)
  [ "$threads" = 1 ] && { t1=$t; r1=$((n * 1000 / t)); }
  rate=$((n * 1000 / t))
  printf '%-8s %12s %14s %12s %10s %10s\n' "$threads" "$t" "$n" "$rate" \
    "$(awk -v a="$t1" -v b="$t" 'BEGIN {printf "%.2f", a / b}')" \
    "$(awk -v a="$rate" -v b="$r1" 'BEGIN {printf "%.2f", a / b}')"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
