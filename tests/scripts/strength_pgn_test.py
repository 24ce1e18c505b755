#!/usr/bin/env python3
"""The match totals scripts/strength.py reads from fastchess's PGN: results and faults on the
right side whichever colour Tavik had, node rate and depth from Tavik's moves only (not the
book's, not the opponent's), a start with Black to move, and the openings from the book; and
the ratings chained through a second program (its rating from its own games against Stockfish,
its margin carried into a point's) and its faults kept apart from Tavik's."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import strength  # noqa: E402

PGN = """[Event "Fastchess Tournament"]
[White "Tavik"]
[Black "Opp"]
[Result "1-0"]
[Termination "normal"]

1. e4 {book} e5 {book} 2. Nf3 {+0.25/3 0.5s, n=1000, nps=2000}
Nc6 {-0.13/13 0.25s, n=174349, nps=678400} 3. Bb5 {+0.30/5 1.5s, n=3000, nps=2000} 1-0

[Event "Fastchess Tournament"]
[White "Opp"]
[Black "Tavik"]
[Result "1-0"]
[Termination "time forfeit"]

1. d4 {+0.10/20 0.1s, n=99999} d5 {+0.00/7 1.0s, n=4000} 1-0

[Event "Fastchess Tournament"]
[FEN "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1"]
[White "Opp"]
[Black "Tavik"]
[Result "1/2-1/2"]
[Termination "normal"]

1... Kd7 {+0.00/4 1.0s, n=2000} 2. Ke2 {+1.00/30 0.1s, n=88888} 1/2-1/2

[Event "Fastchess Tournament"]
[White "Tavik"]
[Black "Opp"]
[Result "*"]
[Termination "abandoned"]

1. e4 {+0.25/3 0.5s, n=1000} *
"""


def main():
    totals = strength.pgn_totals(PGN, "Tavik")
    me, opp = totals["engines"]
    failures = []

    def check(what, got, want):
        if got != want:
            failures.append(f"{what}: {got!r}, expected {want!r}")

    # The unfinished game does not count.
    check("games", totals["games"], 3)
    check("Tavik W/D/L", (me["wins"], me["draws"], me["losses"]), (1, 1, 1))
    check("opponent W/D/L", (opp["wins"], opp["draws"], opp["losses"]), (1, 1, 1))
    check("Tavik faults", me["faults"], {"time": 1})
    check("opponent faults", opp["faults"], {})
    check("Tavik moves", me["moves"], 4)
    check("node rate", round(me["avgNps"]), (1000 + 3000 + 4000 + 2000) * 10 // 40)
    check("depth", me["avgDepth"], (3 + 5 + 7 + 4) / 4)

    with tempfile.TemporaryDirectory() as folder:
        book = os.path.join(folder, "book.txt")
        with open(book, "w") as f:
            f.write("e4 e5 Nf3 Nc6 Bb5\ne4 e5 Nf3 Nc6 Bc4\nd4 d5\ne4 c5 Nf3 d6 d4\n")
        path = os.path.join(folder, "openings.pgn")
        # Distinct starts only; a line shorter than the plies asked for gives none.
        check("openings", strength.book_openings(book, path, 4), 2)
        with open(path) as f:
            games = strength.pgn_games(f.read())
        check("opening moves", [g[1] for g in games], ["1. e4 e5 2. Nf3 Nc6 *", "1. e4 c5 2. Nf3 d6 *"])

    # The second program scores 50 % against Stockfish 1600; a point scoring 50 % against it
    # gets 1600 with a wider margin, and the two sides of the split each see their own games.
    anchor = "glaurung-d3"
    summary = {"anchors": [{"key": anchor, "setting": "G", "name": None, "anchors": {"1600": [40, 20, 40]}}],
               "calibration": [{"key": "knps4", "setting": "P", "name": 1540,
                                "anchors": {anchor: [40, 20, 40], "1500": [40, 20, 40]}}]}
    (a,) = strength.calibration_rows(summary, anchors=True)
    direct = strength.rating_against({1600.0: [40, 20, 40]})
    check("anchor rating", (round(a["rating"]), round(a["margin"], 3)), (1600, round(direct[1], 3)))
    (alone,) = strength.calibration_rows(strength.through(summary, lambda k: k in strength.ANCHORS))
    check("rating through the anchor", round(alone["rating"]), 1600)
    check("anchor's margin carried", alone["margin"] > direct[1] * 1.3, True)
    (sf,) = strength.calibration_rows(strength.through(summary, lambda k: k not in strength.ANCHORS))
    check("rating through Stockfish", (round(sf["rating"]), sf["games"]), (1500, 100))
    (both,) = strength.calibration_rows(summary)
    check("rating from both", (round(both["rating"]), both["games"]), (1550, 200))
    (scale,) = strength.calibration_rows(strength.stockfish_scale(summary))
    check("the scale's own rating", round(scale["rating"]), 1500)
    records = [{"pairing": anchor, "anchor": 1600, "tc": "10+0.1", "w": 1, "d": 0, "l": 0, "note": "",
                "faults": {"time": 1}, "opponent_faults": {}, "moves": 0, "nps": 0, "depth": 0},
               {"pairing": "knps4", "anchor": anchor, "tc": "10+0.1", "w": 0, "d": 0, "l": 1, "note": "",
                "faults": {}, "opponent_faults": {"crash": 1}, "moves": 0, "nps": 0, "depth": 0}]
    got = strength.summarize(records)
    check("faults in the second program's games", (got["faults"], got["opponent_faults"]),
          ({}, {"time": 1, "crash": 1}))

    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
