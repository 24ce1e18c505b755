#!/bin/sh
# Runs every position of an EPD perft file at every listed depth through the engine's
# "perft" command and compares the totals. Usage: scripts/perft.sh ENGINE FILE [MAXDEPTH]
engine=$(realpath "${1:-build/tavik}")
file=${2:-tests/data/perft.epd}
maxdepth=${3:-99}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
checked=0
while IFS= read -r line; do
  fen=${line%%;*}
  rest=${line#*;}
  # One engine session per position: set it, then one perft per listed depth.
  echo "$rest" | tr ';' '\n' | while read -r d count; do
    [ -z "$d" ] && continue
    depth=${d#D}
    [ "$depth" -gt "$maxdepth" ] && continue
    echo "$depth $count"
  done > "$work/want"
  { echo "xboard"; echo "setboard $fen";
    while read -r depth count; do echo "perft $depth"; done < "$work/want"; echo "quit"; } \
    | (cd "$work" && "$engine" 2>&1) | sed -n 's/^ Nodes: //p' > "$work/got"
  cut -d' ' -f2 "$work/want" | paste -d' ' - "$work/got" > "$work/cmp"
  while read -r want got; do
    checked=$((checked + 1))
    if [ "$want" != "$got" ]; then
      echo "MISMATCH: $fen: want $want got ${got:-nothing}"
      fail=1
    fi
  done < "$work/cmp"
  echo "$checked" > "$work/checked"
  [ "$fail" = 1 ] && echo 1 > "$work/fail"
done < "$file"
echo "perft: $(cat "$work/checked") counts checked"
[ ! -f "$work/fail" ]
