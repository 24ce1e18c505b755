#!/usr/bin/env python3
# The engine under xboard as the python-chess library drives it: its name and features, thinking
# output on and off, mate scores that end a search for a mate, principal variations read whole
# (Black to move, failed windows), a position set after take-backs, games of the engine against
# itself on a clock, and no warning about any line. Skips (exit 77) without python-chess.
# Usage: python_chess_xboard_test.py ENGINE [GAMES]
import asyncio
import logging
import os
import sys
import tempfile

try:
    import chess
    import chess.engine
except ImportError:
    print("python-chess not found (set PYTHONPATH to a checkout); skipped")
    sys.exit(77)

from checks import check, failures, warnings, within, Warnings

MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1"
MATED_IN_ONE = "k7/8/1K6/8/8/8/8/7R b - - 0 1"
FAIL_FEN = "4r1k1/p1q2p2/2pb1Bp1/1p5p/3Prn1R/1B3P2/PP3PK1/2Q4R b - - 0 1"
MAX_PLIES = 300
async def start(binary):
    _, engine = await chess.engine.popen_xboard([os.path.abspath(binary)], cwd=tempfile.mkdtemp())
    return engine


async def lines_of(engine, board, limit):
    """Every thinking line of an analysis of board within limit."""
    posts = []
    with await engine.analysis(board, limit) as analysis:
        async for info in analysis:
            posts.append(info)
    return posts


async def single_searches(binary):
    engine = await start(binary)
    try:
        check(engine.id.get("name") == "Tavik 9.0", "name %r" % engine.id.get("name"))

        # "post" gives the thinking lines, "nopost" none.
        result = await within(engine.play(chess.Board(), chess.engine.Limit(depth=3),
                                          info=chess.engine.INFO_ALL), "depth 3")
        check(result.move and result.info.get("depth") == 3 and "score" in result.info,
              "post: %s" % result.info)
        result = await within(engine.play(chess.Board(), chess.engine.Limit(depth=3)), "nopost")
        check(result.move and not result.info, "nopost: %s" % result.info)

        # A search for a mate in one ends with it; being mated is a negative mate.
        board = chess.Board(MATE_IN_ONE)
        info = await within(engine.analyse(board, chess.engine.Limit(mate=1)), "mate 1")
        check(info["score"].relative == chess.engine.Mate(1) and info["pv"][0].uci() == "a1a8",
              "mate in one: %s %s" % (info.get("score"), info.get("pv")))
        board = chess.Board(MATED_IN_ONE)
        info = await within(engine.analyse(board, chess.engine.Limit(depth=3)), "mated")
        check(info["score"].relative == chess.engine.Mate(-1) and
              [m.uci() for m in info["pv"]] == ["a8b8", "h1h8"],
              "mated in one: %s %s" % (info.get("score"), info.get("pv")))

        # Every line's variation is read, Black's first move and the windows' signs included.
        posts = await within(lines_of(engine, chess.Board(FAIL_FEN),
                                      chess.engine.Limit(depth=8)), "failed windows")
        unread = [p for p in posts if not p.get("pv")]
        check(len(posts) > 8 and not unread,
              "%d lines, without a variation: %s" % (len(posts), unread[:2]))

        # A game taken back by two plies: the analysis is of python-chess's board.
        board = chess.Board()
        game = object()
        for san in ["e4", "e5", "Nf3", "Nc6", "Bb5"]:
            board.push_san(san)
        await within(engine.play(board, chess.engine.Limit(depth=2), game=game), "game")
        board.pop()
        board.pop()
        info = await within(engine.analyse(board, chess.engine.Limit(depth=4), game=game),
                            "after the take-back")
        pv = info.get("pv", [])
        check(pv and board.is_legal(pv[0]) and board.turn == chess.BLACK,
              "after the take-back: %s" % pv)
    finally:
        await within(engine.quit(), "quit")


async def games(binary, count):
    """The engine against itself: python-chess drives both through xboard on a clock."""
    engines = [await start(binary), await start(binary)]
    results = {}
    loop = asyncio.get_running_loop()
    try:
        for n in range(count):
            board = chess.Board()
            game = object()
            white = engines[n % 2]
            black = engines[1 - n % 2]
            clock = [4.0, 4.0]  # seconds left of White and Black, 0.04 s a move added
            while not board.is_game_over(claim_draw=True) and board.ply() < MAX_PLIES:
                side = 0 if board.turn == chess.WHITE else 1
                limit = chess.engine.Limit(white_clock=clock[0], black_clock=clock[1],
                                           white_inc=0.04, black_inc=0.04)
                t0 = loop.time()
                result = await within(
                    (white if side == 0 else black).play(board, limit, game=game,
                                                         info=chess.engine.INFO_ALL),
                    "game %d ply %d" % (n + 1, board.ply()))
                # The clock as the engine sees it; the wall clock of a loaded machine is no test.
                clock[side] = max(0.01, clock[side] + 0.04 - (loop.time() - t0))
                if not result.move or not board.is_legal(result.move):
                    check(False, "game %d ply %d: move %s" % (n + 1, board.ply(), result.move))
                    break
                board.push(result.move)
            outcome = board.result(claim_draw=True)
            results[outcome] = results.get(outcome, 0) + 1
            print("game %d: %s in %d plies" % (n + 1, outcome, board.ply()), flush=True)
    finally:
        for engine in engines:
            await within(engine.quit(), "quit")
    check(sum(results.values()) == count, "%d games: %s" % (count, results))


async def main(binary, count):
    logging.getLogger("chess.engine").addHandler(Warnings())
    await single_searches(binary)
    await games(binary, count)
    check(not warnings, "%d warnings: %s" % (len(warnings), warnings[:3]))


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 2))
    sys.exit(1 if failures else 0)
