#!/bin/bash
# Runs every position of an EPD perft file at every listed depth through the engine's "perft"
# command and compares the totals. Usage: scripts/perft.sh [ENGINE] [FILE] [MAXDEPTH]
# One engine process serves the whole file; each "perft" is sent only after the previous count
# has printed its total, because a running count reads (and swallows) waiting input.
set -u
engine=$(realpath "${1:-build/tavik}")
file=$(realpath "${2:-tests/data/perft.epd}")
maxdepth=${3:-99}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

coproc ENGINE { cd "$work" && exec "$engine"; }
echo "xboard" >&"${ENGINE[1]}"

checked=0
failed=0
while IFS= read -r line; do
  fen=${line%%;*}
  echo "setboard $fen" >&"${ENGINE[1]}"
  IFS=';' read -ra fields <<< "${line#*;}"
  for field in "${fields[@]}"; do
    read -r name want <<< "$field"
    depth=${name#D}
    [ -z "$depth" ] || [ "$depth" -gt "$maxdepth" ] && continue
    echo "perft $depth" >&"${ENGINE[1]}"
    got=""
    while IFS= read -r out <&"${ENGINE[0]}"; do
      case "$out" in " Nodes: "*) got=${out# Nodes: }; break ;; esac
    done
    checked=$((checked + 1))
    if [ "$got" != "$want" ]; then
      echo "MISMATCH: $fen depth $depth: want $want got ${got:-nothing}"
      failed=$((failed + 1))
    fi
  done
done < "$file"
echo "quit" >&"${ENGINE[1]}"
wait
echo "perft: $checked counts checked, $failed wrong"
[ "$failed" = 0 ]
