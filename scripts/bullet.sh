#!/bin/sh
# Bullet matches through fastchess: Tavik against a second Tavik and against Stockfish (Debian's
# package, at its lowest UCI_Elo), sudden death and with a small increment. Fails when any game
# ends in a fault (a time loss, a stall, a crash, an illegal move).
#
#   scripts/bullet.sh [engine] [games per match] [concurrency] [time controls]
#   scripts/bullet.sh build/tavik 250 6 "60+0 2+0.02"
#
# fastchess is the one on PATH or the binary FASTCHESS names (build it from
# https://github.com/Disservin/fastchess with "make" in its checkout). Stockfish
# (apt-get install stockfish) is left out when it is missing. The openings are the first eight
# plies of the lines of book.txt; each is played with both colours. The PGN of every match goes
# to bullet-results/ (or OUT).
set -eu
cd "$(dirname "$0")/.."

engine=$(realpath "${1:-build/tavik}")
games=${2:-100}
concurrency=${3:-4}
controls=${4:-"60+0 2+0.02"}
out=${OUT:-bullet-results}
fastchess=${FASTCHESS:-$(command -v fastchess || true)}

if [ -z "$fastchess" ] || [ ! -x "$fastchess" ]; then
  echo "bullet.sh: needs fastchess (on PATH, or FASTCHESS)" >&2
  exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/first" "$work/second"

# The distinct first eight plies of the book's lines, as a PGN of openings.
awk 'NF >= 8 {
  line = ""
  for (i = 1; i <= 8; i++) line = line (i % 2 ? (i + 1) / 2 ". " : "") $i " "
  if (!(line in seen)) { seen[line] = 1; printf "[Event \"opening\"]\n\n%s*\n\n", line }
}' book.txt >"$work/openings.pgn"

stockfish=$(command -v stockfish || { [ -x /usr/games/stockfish ] && echo /usr/games/stockfish; } || true)
opponents="tavik"
[ -n "$stockfish" ] && opponents="$opponents stockfish"

failed=0
for tc in $controls; do
  for opponent in $opponents; do
    if [ "$opponent" = tavik ]; then
      second="cmd=$engine name=TavikSecond dir=$work/second"
    else
      second="cmd=$stockfish name=Stockfish option.Hash=16 option.UCI_LimitStrength=true option.UCI_Elo=1350"
    fi
    name="$out/tavik-$opponent-$tc"
    rm -f "$name.pgn"
    echo "== Tavik - $opponent, $games games at $tc"
    # shellcheck disable=SC2086  # the second engine's keys are separate words
    # fastchess leaves its config.json (to resume a match) in the folder it runs in.
    if ! (cd "$work" && "$fastchess" -engine cmd="$engine" name=Tavik dir="$work/first" \
        -engine $second -each proto=uci tc="$tc" \
        -openings file="$work/openings.pgn" format=pgn order=random \
        -rounds $(((games + 1) / 2)) -games 2 -repeat -concurrency "$concurrency" \
        -recover -pgnout file="$name.pgn") >"$name.out" 2>&1; then
      echo "bullet.sh: fastchess failed, see $name.out" >&2
      failed=1
    fi
    # Every game must end on the board: a fault is any other termination.
    faults=$(grep '^\[Termination ' "$name.pgn" 2>/dev/null | grep -cv '"normal"' || true)
    played=$(grep -c '^\[Result ' "$name.pgn" 2>/dev/null || true)
    echo "   $played games, $faults ended by a fault"
    if [ "$faults" != 0 ] || [ "$played" = 0 ]; then
      grep -B20 '^\[Termination ' "$name.pgn" | grep -E '^\[(White|Black|Result|Termination) ' |
        paste - - - - | grep -v '"normal"' >&2 || true
      failed=1
    fi
  done
done
[ "$failed" = 0 ] && echo "bullet.sh: no faults" || echo "bullet.sh: faults, see $out/" >&2
exit "$failed"
