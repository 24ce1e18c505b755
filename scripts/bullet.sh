#!/bin/sh
# Bullet matches through the engine-vs-engine match runner: Tavik under UCI against Tavik under
# xboard and against Fairy-Max, sudden death and with a small increment. Fails when any game
# ends in a fault of either engine (a time loss, a stall, a crash, an illegal move).
#
#   scripts/bullet.sh [engine] [games per match] [concurrency] [time controls]
#   scripts/bullet.sh build/tavik 250 6 "60+0 2+0.02"
#
# The runner is ../shared/tools/match/match.js (Node.js), or the one MATCH names; Fairy-Max
# comes from Debian's package (apt-get install fairymax) and is left out when it is missing.
# The PGN and JSON of every match go to bullet-results/ (or OUT).
set -eu
cd "$(dirname "$0")/.."

engine=$(realpath "${1:-build/tavik}")
games=${2:-100}
concurrency=${3:-4}
controls=${4:-"60+0 2+0.02"}
match=${MATCH:-../shared/tools/match/match.js}
out=${OUT:-bullet-results}

if [ ! -f "$match" ] || ! command -v node >/dev/null 2>&1; then
  echo "bullet.sh: needs Node.js and the match runner ($match)" >&2
  exit 1
fi
openings=$(dirname "$match")/openings/balanced300.epd
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/uci" "$work/xboard"

opponents="tavik-xboard"
if command -v fairymax >/dev/null 2>&1 || [ -x /usr/games/fairymax ]; then
  opponents="$opponents fairymax"
fi

failed=0
seed=1
for tc in $controls; do
  for opponent in $opponents; do
    if [ "$opponent" = tavik-xboard ]; then
      second="cmd=$engine proto=xboard name=TavikXboard dir=$work/xboard"
    else
      second="cmd=fairymax proto=xboard"
    fi
    name="$out/uci-$opponent-$tc"
    echo "== Tavik (UCI) - $opponent, $games games at $tc"
    # shellcheck disable=SC2086  # the second engine's keys are separate words
    if ! node "$match" -engine cmd="$engine" proto=uci name=TavikUCI dir="$work/uci" \
        -engine $second -each tc="$tc" \
        -openings file="$openings" order=random seed=$seed \
        -games "$games" -concurrency "$concurrency" -quiet \
        -pgnout "$name.pgn" -json "$name.json" -failonfault; then
      failed=1
    fi
    seed=$((seed + 1))
  done
done
[ "$failed" = 0 ] && echo "bullet.sh: no faults" || echo "bullet.sh: faults, see $out/" >&2
exit "$failed"
