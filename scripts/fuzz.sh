#!/bin/sh
# Runs every fuzz target of fuzz/ for a bounded time: scripts/fuzz.sh [seconds per target, 20].
# Builds them with clang and libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer in
# $BUILD-fuzz (build-fuzz); skips with a message when clang or libFuzzer is missing. New inputs
# stay in a temporary directory; a failing input is kept in the build directory.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${BUILD:-build}-fuzz

cxx=$(command -v clang++ || true)
if [ -z "$cxx" ]; then
  echo "fuzz.sh: clang++ not found; fuzzing skipped"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  >"$work/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer "$work/probe.cpp" -o "$work/probe" >/dev/null 2>&1; then
  echo "fuzz.sh: $cxx cannot link libFuzzer (-fsanitize=fuzzer); fuzzing skipped"
  exit 0
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DTAVIK_FUZZ=ON -DTAVIK_TESTS=OFF -DTAVIK_NATIVE=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" >/dev/null

status=0
for source in fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  mkdir -p "$work/$name"
  # The targets keep their scratch files under TMPDIR, which goes away with $work.
  if TMPDIR="$work" "$build/$name" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$PWD/$build/$name-" "$work/$name" "$PWD/fuzz/corpus/$name" \
    >"$work/$name.log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
    echo "fuzz.sh: $name: ${runs:-?} inputs in ${seconds} s, no failure"
  else
    tail -n 80 "$work/$name.log"
    echo "fuzz.sh: $name FAILED; the input is in $build/$name-*"
    status=1
  fi
done
exit $status
