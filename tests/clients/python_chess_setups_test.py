#!/usr/bin/env python3
# The options that standard setups send, configured by the python-chess library:
#
#   python_chess_setups_test.py ENGINE              Threads, OwnBook, Clear Hash, UCI_ShowWDL
#   python_chess_setups_test.py ENGINE lichess-bot  the uci_options of lichess-bot's default
#                                                   config, read from the checkout that the
#                                                   environment variable TAVIK_LICHESS_BOT names
#
# Skips (exit 77) without python-chess, and the second form without the checkout or PyYAML.
import asyncio
import os
import sys
import tempfile

try:
    import chess
    import chess.engine
except ImportError:
    print("python-chess not found (set PYTHONPATH to a checkout); skipped")
    sys.exit(77)

from checks import check, failures, within

MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQ - 0 8"


async def start(binary, book=""):
    """The engine in a fresh folder holding the book text given."""
    folder = tempfile.mkdtemp()
    with open(os.path.join(folder, "book.txt"), "w") as f:
        f.write(book)
    _, engine = await chess.engine.popen_uci([binary], cwd=folder)
    return engine


def replayable(info):
    """What a search's last report says apart from the clock."""
    return info.get("depth"), info.get("nodes"), info.get("score"), info.get("pv")


async def options(binary):
    engine = await start(binary, "a3 e5\n")
    fresh = await start(binary)
    try:
        listed = {name: engine.options[name] for name in
                  ("Threads", "OwnBook", "Clear Hash", "UCI_ShowWDL") if name in engine.options}
        check(len(listed) == 4, "listed: %s" % ", ".join(listed))
        if len(listed) < 4:
            return
        threads = listed["Threads"]
        check((threads.type, threads.default, threads.min) == ("spin", 1, 1) and threads.max >= 64,
              "Threads %s %s %s..%s" % (threads.type, threads.default, threads.min, threads.max))
        check(listed["OwnBook"].type == "check" and listed["OwnBook"].default is True,
              "OwnBook check, default true")
        check(listed["Clear Hash"].type == "button", "Clear Hash button")
        check(listed["UCI_ShowWDL"].type == "check" and listed["UCI_ShowWDL"].default is False,
              "UCI_ShowWDL check, default false")

        # The book plays its move; with OwnBook off the engine searches instead.
        depth = chess.engine.Limit(depth=4)
        played = await within(engine.play(chess.Board(), depth), "book move")
        check(played.move == chess.Move.from_uci("a2a3"), "book move %s" % played.move)
        await engine.configure({"Threads": 1, "OwnBook": False, "UCI_ShowWDL": True})
        played = await within(engine.play(chess.Board(), depth, info=chess.engine.INFO_ALL),
                              "move without book")
        check(played.move != chess.Move.from_uci("a2a3") and played.info.get("depth") == 4,
              "OwnBook false: searched %s to depth %s" % (played.move, played.info.get("depth")))

        # The shares arrive with the score.
        wdl = played.info.get("wdl")
        check(wdl is not None and wdl.relative.total() == 1000, "wdl %s" % wdl)

        # After Clear Hash the search is that of the fresh engine.
        board = chess.Board(MIDDLEGAME)
        limit = chess.engine.Limit(depth=8)
        expected = replayable(await within(fresh.analyse(board, limit), "fresh search"))
        again = replayable(await within(engine.analyse(board, limit), "search"))
        again = replayable(await within(engine.analyse(board, limit), "search again"))
        check(again != expected, "without Clear Hash the search differs")
        await engine.configure({"Clear Hash": None})
        cleared = replayable(await within(engine.analyse(board, limit), "after Clear Hash"))
        check(cleared == expected, "after Clear Hash: %s, fresh: %s" % (cleared, expected))
    finally:
        await engine.quit()
        await fresh.quit()


async def lichess_bot(binary):
    checkout = os.environ.get("TAVIK_LICHESS_BOT")
    path = os.path.join(checkout or "", "config.yml.default")
    if not checkout or not os.path.isfile(path):
        print("TAVIK_LICHESS_BOT names no lichess-bot checkout; skipped")
        sys.exit(77)
    try:
        import yaml
    except ImportError:
        print("PyYAML not found (apt-get install python3-yaml); skipped")
        sys.exit(77)
    with open(path) as f:
        wanted = dict(yaml.safe_load(f)["engine"]["uci_options"])
    engine = await start(binary)
    try:
        missing = [name for name in wanted if name not in engine.options]
        check(not missing, "options of lichess-bot's config the engine lists (missing: %s)"
              % (", ".join(missing) or "none"))
        # A number beyond the advertised range is refused by python-chess before it is sent;
        # the README's engine block gives such an option the value the engine has.
        for name, value in wanted.items():
            option = engine.options.get(name)
            if option is None or option.type != "spin":
                continue
            kept = min(max(int(value), option.min), option.max)
            if kept != int(value):
                print("note %s %s is outside %s..%s: %s sent" % (name, value, option.min,
                                                                 option.max, kept))
                wanted[name] = kept
        if missing:
            return
        await engine.configure(wanted)
        played = await within(engine.play(chess.Board(), chess.engine.Limit(time=0.2)), "play")
        check(played.move is not None, "configured as lichess-bot: plays %s" % played.move)
    finally:
        await engine.quit()


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: python_chess_setups_test.py ENGINE [lichess-bot]")
    job = lichess_bot if sys.argv[2:] == ["lichess-bot"] else options
    asyncio.run(job(os.path.abspath(sys.argv[1])))
    sys.exit(1 if failures else 0)
