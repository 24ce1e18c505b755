#!/usr/bin/env python3
# Chess960 and double Chess960 as the python-chess library drives the engine, under UCI (which
# sets UCI_Chess960) and under xboard ("variant fischerandom"): the engine against itself
# through both protocols at once, every move checked by the library, castling included.
# Skips (exit 77) without python-chess.
# Usage: python_chess_chess960_test.py ENGINE
import asyncio
import sys

try:
    import chess
    import chess.engine
except ImportError:
    print("python-chess not found (set PYTHONPATH to a checkout); skipped")
    sys.exit(77)

from checks import check, failures, within

# Start positions: Chess960 with the king beside a corner rook, then double Chess960.
STARTS = [
    "nrkbbqrn/pppppppp/8/8/8/8/PPPPPPPP/NRKBBQRN w GBgb - 0 1",
    "rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w CAca - 0 1",
    "bbrkqnrn/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAgc - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/QRKRNBBN w DBha - 0 1",
]
MAX_PLIES = 200


async def main(binary):
    _, uci = await within(chess.engine.popen_uci(binary), "UCI start")
    _, xboard = await within(chess.engine.popen_xboard(binary), "xboard start")
    check("UCI_Chess960" in uci.options and uci.options["UCI_Chess960"].default is False,
          "UCI_Chess960 check, default false")
    castlings = 0
    try:
        for n, fen in enumerate(STARTS):
            board = chess.Board(fen, chess960=True)
            players = [uci, xboard] if n % 2 == 0 else [xboard, uci]
            game = object()
            while not board.is_game_over(claim_draw=True) and board.ply() < MAX_PLIES:
                engine = players[0 if board.turn == chess.WHITE else 1]
                result = await within(engine.play(board, chess.engine.Limit(depth=4), game=game),
                                      "game %d ply %d" % (n + 1, board.ply()))
                if not result.move or not board.is_legal(result.move):
                    check(False, "game %d ply %d: move %s in %s" % (n + 1, board.ply(),
                                                                 result.move, board.fen()))
                    break
                castlings += board.is_castling(result.move)
                board.push(result.move)
            print("game %d: %s in %d plies" % (n + 1, board.result(claim_draw=True), board.ply()),
                  flush=True)
    finally:
        await within(uci.quit(), "quit")
        await within(xboard.quit(), "quit")
    check(castlings > 0, "%d castlings in the games" % castlings)


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1]))
    sys.exit(1 if failures else 0)
