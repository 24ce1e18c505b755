#!/usr/bin/env python3
# The engine under UCI as the python-chess library drives it: its name, the option defaults in
# effect, "go depth" after a clock and after "go infinite", a mate limit, root moves, a node
# limit with a clock, bound marks after failed windows, pondering with hits and misses, a
# finished game, a book move's score and line, and no warning about any line. Skips (exit 77) without python-chess.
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

FAIL_FEN = "4r1k1/p1q2p2/2pb1Bp1/1p5p/3Prn1R/1B3P2/PP3PK1/2Q4R b - - 0 1"
MATED_FEN = "7k/5QQ1/8/8/8/8/8/K7 b - - 0 1"
async def main(binary):
    logging.getLogger("chess.engine").addHandler(Warnings())
    _, engine = await chess.engine.popen_uci([binary], cwd=tempfile.mkdtemp())
    try:
        check(engine.id.get("name") == "Tavik 9.0", "name %r" % engine.id.get("name"))
        hash_opt, elo = engine.options["Hash"], engine.options["UCI_Elo"]
        check(hash_opt.default == 32, "Hash default %s" % hash_opt.default)
        check(elo.default == elo.max and elo.min < 1000 and elo.max >= 2000,
              "UCI_Elo default %s in %s..%s" % (elo.default, elo.min, elo.max))

        # A rating other than the default is sent and sets the node rate (64000 per second at
        # 1790, a search without a clock): far fewer nodes than full strength gives.
        await engine.configure({"UCI_LimitStrength": True, "UCI_Elo": 1790})
        info = await within(engine.analyse(chess.Board(), chess.engine.Limit(time=0.5)), "rate")
        rate = info.get("nodes", 0) / max(info.get("time", 0.0), 0.001)
        check(rate < 80000, "UCI_Elo 1790: %d nodes per second" % rate)
        await engine.configure({"UCI_LimitStrength": False})

        # "go depth" is a depth limit whatever came before.
        board = chess.Board("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3")
        clock = chess.engine.Limit(white_clock=10, black_clock=10)
        await within(engine.play(board, clock), "timed move")
        info = await within(engine.analyse(board, chess.engine.Limit(depth=4)), "depth 4")
        check(info.get("depth") == 4, "depth 4 after a clock: %s" % info.get("depth"))
        analysis = await engine.analysis(board)
        await asyncio.sleep(0.2)
        analysis.stop()
        await analysis.wait()
        info = await within(engine.analyse(board, chess.engine.Limit(depth=5)), "depth 5")
        check(info.get("depth") == 5, "depth 5 after go infinite: %s" % info.get("depth"))

        # A mate limit after "go infinite" ends at the mate; root moves restrict the answer;
        # a node limit together with a clock both apply; Move Overhead is an option.
        info = await within(engine.analyse(chess.Board("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"),
                                           chess.engine.Limit(mate=2)), "mate 2")
        check(info["score"].white().mate() == 1, "mate 2: %s" % info.get("score"))
        result = await within(engine.play(chess.Board(), chess.engine.Limit(depth=5),
                                          root_moves=[chess.Move.from_uci("a2a3")]), "root")
        check(result.move == chess.Move.from_uci("a2a3"), "root moves: %s" % result.move)
        limit = chess.engine.Limit(white_clock=6000, black_clock=6000, nodes=20000)
        info = await within(engine.analyse(board, limit), "nodes and clock")
        # The last line gives the nodes searched: the limit and the few the unwinding visits.
        check(20000 <= info.get("nodes", 0) < 21000, "nodes and clock: %s nodes" % info.get("nodes"))
        check("Move Overhead" in engine.options, "Move Overhead offered")

        # Failed windows are reported as bounds.
        bounds = set()
        with await engine.analysis(chess.Board(FAIL_FEN), chess.engine.Limit(depth=8)) as an:
            async for line in an:
                if "score" in line:
                    bounds.add("lower" if line.get("lowerbound") else
                               "upper" if line.get("upperbound") else "exact")
        check(bounds == {"lower", "upper", "exact"}, "score kinds %s" % sorted(bounds))

        # Pondering: each answer names a legal expected reply; the opponent plays it (a ponder
        # hit) or another move (a miss, which stops the pondering), and every answer is legal.
        board = chess.Board()
        for ply in range(8):
            clock = chess.engine.Limit(white_clock=3, black_clock=3, white_inc=0.05, black_inc=0.05)
            result = await within(engine.play(board, clock, ponder=True), "ponder %d" % ply)
            check(result.move in board.legal_moves, "ponder game: move %s" % result.move)
            board.push(result.move)
            check(result.ponder in board.legal_moves, "ponder game: reply %s" % result.ponder)
            reply = result.ponder if ply % 2 == 0 else next(
                mv for mv in board.legal_moves if mv != result.ponder)
            board.push(reply)

        # A finished game: no move, no stray line.
        result = await within(
            engine.play(chess.Board(MATED_FEN), chess.engine.Limit(time=0.1)), "mated")
        check(not result.move, "mated: move %s" % result.move)
    finally:
        await within(engine.quit(), "quit")

    # With a book: the first example of python-chess's documentation gets a score, the line
    # starts with the book move, and the advertised ranges are the fixed ones.
    book_dir = tempfile.mkdtemp()
    with open(os.path.join(book_dir, "book.txt"), "w") as book:
        book.write("e2e4 e7e5\n")
    _, engine = await chess.engine.popen_uci([binary], cwd=book_dir)
    try:
        info = await within(engine.analyse(chess.Board(), chess.engine.Limit(time=0.1)), "book")
        check("score" in info, "book move with a score: %s" % info.get("score"))
        check(info.get("pv", [None])[0] == chess.Move.from_uci("e2e4"),
              "book move's line %s" % info.get("pv"))
        await engine.configure({"Hash": 1})
        check(engine.options["MultiPV"].min == 1, "MultiPV min %s" % engine.options["MultiPV"].min)
    finally:
        await within(engine.quit(), "quit")
    check(not warnings, "warnings: %s" % warnings[:3])


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1]))
    sys.exit(1 if failures else 0)
