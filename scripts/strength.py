#!/usr/bin/env python3
"""Measures Tavik's playing strength: a gauntlet against engines from Debian's packages and a
calibration of the strength settings (UCI_Elo, LimitKNPS) against Stockfish's UCI_Elo scale.

  scripts/strength.py play   --engine build/tavik [--tc 10+0.1] [--games 200] [--cal-games 100]
  scripts/strength.py report [--readme README.md] [--png docs/strength.png]

"play" runs fastchess once per chunk of games and keeps each run's PGN (and the totals read from
it, in JSON) under --results; it tops every pairing up to the requested number
of games, so running it again with larger counts continues where it stopped. Comma lists give
stages: "--games 100,200 --cal-games 50,100" first brings every pairing to the first counts,
then to the second. "report" totals the runs and writes the tables (Markdown), the picture
(PNG) and a small summary file from which "report --summary FILE" redraws both without the runs.

Needs: Python 3.9+ (standard library only), fastchess (on PATH, or the binary FASTCHESS or
--fastchess names; build it from https://github.com/Disservin/fastchess with "make" in its
checkout), the opponents (apt-get install gnuchess toga2 glaurung stockfish; fastchess plays
UCI engines only) and, for the picture
only, gnuplot with the pngcairo terminal (apt-get install gnuplot-nox); without gnuplot the
tables are still written and the picture is skipped with a message.
"""

import argparse
import datetime
import json
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The openings: the first OPENING_PLIES plies of the lines of the repository's book, each
# distinct start once, in the book's order.
OPENING_PLIES = 8
Z95 = 1.959963985

# Stockfish 15.1 accepts UCI_Elo from 1350 to 2850. At its lowest setting it picks its move
# from the depth-1 results of a four-line search, so a time or node handicap does not weaken it
# further: settings expected below 1350 play Stockfish at 1350 and are measured from the score
# (the logistic model holds for any score strictly between 0 and 1; the margin widens towards
# the ends).
SF_ELO_MIN, SF_ELO_MAX = 1350, 2850

# With --adjudicate: a game is lost once both engines have seen the same side ten pawns down
# for four moves each, drawn once both have scored it within 0.1 pawn for ten moves each from
# move 50 on.
ADJUDICATION = ["-resign", "movecount=4", "score=1000", "twosided=true",
                "-draw", "movenumber=50", "movecount=10", "score=10"]

# The gauntlet: key -> (table label, opponent engine keys, Tavik's protocol). Every engine gets
# a 32 MB hash; Glaurung would start seven threads without Threads=1. GNU Chess plays UCI as
# gnuchessu.
SF_LIMITED = ["cmd=stockfish", "proto=uci", "option.Hash=32", "option.UCI_LimitStrength=true"]
GAUNTLET = {
    "gnuchess": ("GNU Chess 6.2.7", ["cmd=gnuchessu", "proto=uci"], "uci"),
    "toga2": ("Toga II 3.0", ["cmd=toga2", "proto=uci", "option.Hash=32"], "uci"),
    "glaurung": (
        "Glaurung 2.2 (Threads 1)",
        ["cmd=glaurung", "proto=uci", "option.Hash=32", "option.Threads=1"],
        "uci",
    ),
    "sf2000": ("Stockfish 15.1 (UCI_Elo 2000)", SF_LIMITED + ["option.UCI_Elo=2000"], "uci"),
    "sf2400": ("Stockfish 15.1 (UCI_Elo 2400)", SF_LIMITED + ["option.UCI_Elo=2400"], "uci"),
}

RATING_POINT = re.compile(r"\{(\d+), (\d+), (\d+)\}")


def rating_points():
    """The engine's rating scale as search/rating.h gives it: (UCI_Elo, rate, noise) points."""
    with open(os.path.join(REPO, "search", "rating.h")) as f:
        text = f.read()
    table = text[text.index("RATING_POINTS[] = {"):]
    return [tuple(int(x) for x in m.groups()) for m in RATING_POINT.finditer(table[:table.index("};")])]


# The calibration: key -> (label, Tavik's options, expected rating, opponents). The node rates
# are set exactly with LimitKNPS; the evaluation noise of the low end only through a UCI_Elo
# whose point has that noise at the slowest rate. The expected rating only picks Stockfish's
# UCI_Elo for the first run. The opponents take turns by run: "sf" is Stockfish at the UCI_Elo
# nearest the rating measured so far, another key Tavik at that point (its rating from its own
# games, its margin carried into this one's).
LIMITED = ["option.UCI_LimitStrength=true"]
CALIBRATION = {}
for _knps, _guess in ((1, 1300), (4, 1450), (16, 1570), (64, 1720), (300, 1800)):
    CALIBRATION[f"knps{_knps}"] = (f"LimitKNPS {_knps}", LIMITED + [f"option.LimitKNPS={_knps}"], _guess, ["sf"])
CALIBRATION["full"] = ("full strength", [], 2020, ["sf"])
for _noise, _guess in ((100, 1150), (300, 950)):
    _elo = next(e for e, rate, noise in rating_points() if rate == 1000 and noise == _noise)
    CALIBRATION[f"noise{_noise}"] = (f"1 kN/s, noise {_noise}", LIMITED + [f"option.UCI_Elo={_elo}"], _guess,
                                     ["sf", "knps1"])
# UCI_Elo as a user sets it: checks between the points (round ratings whose rate or noise is
# interpolated; below 1350 chained through LimitKNPS 1 as the noise points are), the two points
# that checks at 1600 and 2000 became (1545 and 1950; their games were played as UCI_Elo 1600
# and 2000 when those had these rates), and two points at other time controls, where the rate
# follows the game's length.
for _elo in (1000, 1250, 1400, 1545, 1850, 1910, 1950):
    CALIBRATION[f"elo{_elo}"] = (f"UCI_Elo {_elo}", LIMITED + [f"option.UCI_Elo={_elo}"], _elo,
                                 ["sf", "knps1"] if _elo < SF_ELO_MIN else ["sf"])

# The second program on the scale: Glaurung 2.2 at a fixed depth, each setting measured against
# Stockfish alone (key -> (label, fastchess options, expected rating)). A fixed depth makes its
# strength the same at any clock and on any machine (a node limit does not serve: Glaurung then
# answers "bestmove (none)" in some positions); the calibration points then also play it
# ("play --versus"), so each point's rating rests on two programs.
GLAURUNG = ["cmd=glaurung", "proto=uci", "option.Hash=32", "option.Threads=1"]
ANCHORS = {f"glaurung-d{_depth}": (f"Glaurung 2.2 at depth {_depth}", GLAURUNG + [f"depth={_depth}"], _guess)
           for _depth, _guess in ((1, 1450), (3, 1650), (6, 1900))}


def is_stockfish(anchor):
    """An opponent key that is a Stockfish UCI_Elo (stored as text in the summaries)."""
    return str(anchor).lstrip("-").isdigit()


def opponent_label(anchor):
    if is_stockfish(anchor):
        return f"Stockfish {anchor}"
    if anchor in ANCHORS:
        return ANCHORS[anchor][0]
    return f"Tavik {CALIBRATION[anchor][0] if anchor in CALIBRATION else anchor}"


# ---------------------------------------------------------------------------------------------
# Statistics (logistic model; trinomial variance of the per-game score)

def expected(diff):
    return 1 / (1 + 10 ** (-diff / 400))


def elo_from_score(score):
    if score <= 0:
        return -math.inf
    if score >= 1:
        return math.inf
    return -400 * math.log10(1 / score - 1)


def wdl_stats(w, d, l):
    """Score, Elo difference and 95 % margin of one W/D/L (None when no games)."""
    n = w + d + l
    if n == 0:
        return None
    s = (w + d / 2) / n
    var = (w * (1 - s) ** 2 + d * (0.5 - s) ** 2 + l * s ** 2) / n
    sd = math.sqrt(var / n)
    hi, lo = elo_from_score(s + Z95 * sd), elo_from_score(s - Z95 * sd)
    margin = (hi - lo) / 2 if math.isfinite(hi) and math.isfinite(lo) else math.inf
    return s, elo_from_score(s), margin


def rating_against(groups):
    """Rating and 95 % margin from W/D/L against anchors of known rating.

    groups: {anchor: [w, d, l]}. The rating R solves "total score = sum of expected scores";
    the margin maps the score's 95 % interval through the same equation. With one anchor this
    is the anchor plus the Elo difference and margin of the score."""
    n = sum(sum(g) for g in groups.values())
    if n == 0:
        return None
    points = sum(w + d / 2 for w, d, l in groups.values())
    var = 0.0
    for w, d, l in groups.values():
        m = w + d + l
        if m:
            s = (w + d / 2) / m
            var += w * (1 - s) ** 2 + d * (0.5 - s) ** 2 + l * s ** 2
    sd = math.sqrt(var) / n

    def solve(score):
        if score <= 0:
            return -math.inf
        if score >= 1:
            return math.inf
        lo, hi = -2000.0, 6000.0
        for _ in range(100):
            mid = (lo + hi) / 2
            got = sum(sum(g) * expected(mid - a) for a, g in groups.items()) / n
            lo, hi = (mid, hi) if got < score else (lo, mid)
        return (lo + hi) / 2

    score = points / n
    hi, lo = solve(score + Z95 * sd), solve(score - Z95 * sd)
    margin = (hi - lo) / 2 if math.isfinite(hi) and math.isfinite(lo) else math.inf
    return solve(score), margin


# ---------------------------------------------------------------------------------------------
# Runs on disk: RESULTS/runs/<pairing>-<seq>.meta.json (written first), .pgn and .out
# (fastchess's games and output) and .json (the totals read from the PGN when the run ends).

# fastchess's Termination tag for a game lost by a fault -> the fault.
FAULT_OF_TERMINATION = {"time forfeit": "time", "illegal move": "illegal", "abandoned": "crash",
                        "timeout": "stall"}
PGN_TAG = re.compile(r'^\[(\w+) "(.*)"\]$')
# A move's comment: score/depth, seconds, then nodes ("n=") and more.
PGN_COMMENT = re.compile(r"\{([^}]*)\}")
MOVE_COMMENT = re.compile(r"^\S+/(\d+) ([\d.]+)s(?:, n=(\d+))?")


def pgn_games(text):
    """The games of a PGN: (tags, movetext) pairs."""
    games, tags, moves = [], None, []
    for line in text.splitlines():
        m = PGN_TAG.match(line.strip())
        if m:
            if tags is not None and moves:
                games.append((tags, " ".join(moves)))
                tags, moves = None, []
            if tags is None:
                tags = {}
            tags[m.group(1)] = m.group(2)
        elif tags is not None and line.strip():
            moves.append(line.strip())
    if tags is not None:
        games.append((tags, " ".join(moves)))
    return games


def pgn_totals(text, tavik):
    """The totals of one run from fastchess's PGN, in the shape the tables read: the games, and
    for Tavik (the engine named tavik) and its opponent the results and faults; for Tavik also
    the moves it searched, its node rate (nodes over time of those moves) and its mean depth."""
    sides = [{"wins": 0, "draws": 0, "losses": 0, "faults": {}, "moves": 0} for _ in range(2)]
    nodes, seconds, depths, games = 0, 0.0, 0, 0
    for tags, movetext in pgn_games(text):
        result = tags.get("Result", "*")
        if result not in ("1-0", "0-1", "1/2-1/2"):
            continue
        games += 1
        white = tags.get("White") == tavik
        me, opp = sides
        if result == "1/2-1/2":
            me["draws"] += 1
            opp["draws"] += 1
        else:
            won = (result == "1-0") == white
            (me if won else opp)["wins"] += 1
            loser = opp if won else me
            loser["losses"] += 1
            fault = FAULT_OF_TERMINATION.get(tags.get("Termination", ""))
            if fault:
                loser["faults"][fault] = loser["faults"].get(fault, 0) + 1
        # Every move has a comment; the side of the first one is the side to move at the start.
        black_first = " b " in tags.get("FEN", "")
        for ply, comment in enumerate(PGN_COMMENT.findall(movetext)):
            mover_white = (ply % 2 == 0) != black_first
            m = MOVE_COMMENT.match(comment.strip())
            if mover_white != white or not m:
                continue
            me["moves"] += 1
            depths += int(m.group(1))
            if m.group(3):
                seconds += float(m.group(2))
                nodes += int(m.group(3))
    me, opp = sides
    me["avgNps"] = nodes / seconds if seconds > 0 else 0
    me["avgDepth"] = depths / me["moves"] if me["moves"] else 0
    return {"games": games, "engines": [me, opp]}


def book_openings(book, path, plies):
    """Writes the distinct first plies of the book's lines (moves in standard notation) as a
    PGN of openings; returns how many."""
    seen = []
    with open(book) as f:
        for line in f:
            words = line.split()[:plies]
            if len(words) == plies and words not in seen:
                seen.append(words)
    with open(path, "w") as out:
        for words in seen:
            text = " ".join(f"{i // 2 + 1}. {w}" if i % 2 == 0 else w for i, w in enumerate(words))
            out.write(f'[Event "opening"]\n\n{text} *\n\n')
    return len(seen)


def find_program(name):
    """The path of a program on PATH or among Debian's games, or None."""
    return shutil.which(name) or shutil.which(name, path="/usr/games")


def load_runs(results):
    runs = []
    folder = os.path.join(results, "runs")
    if not os.path.isdir(folder):
        return runs
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".meta.json"):
            continue
        meta_path = os.path.join(folder, name)
        with open(meta_path) as f:
            meta = json.load(f)
        out_path = meta_path[: -len(".meta.json")] + ".json"
        if os.path.exists(out_path):
            with open(out_path) as f:
                meta["result"] = json.load(f)
        runs.append(meta)
    return runs


def run_record(meta):
    """The part of a finished run that the tables need (Tavik is always the first engine)."""
    res = meta["result"]
    tavik, opp = res["engines"][0], res["engines"][1]
    return {
        "pairing": meta["pairing"],
        "anchor": meta.get("anchor"),
        "tc": meta["tc"],
        "start": meta["start"],
        "w": tavik["wins"],
        "d": tavik["draws"],
        "l": tavik["losses"],
        "faults": tavik["faults"],
        "opponent_faults": opp["faults"],
        "moves": tavik["moves"],
        "nps": tavik["avgNps"] if isinstance(tavik["avgNps"], (int, float)) else 0,
        "depth": tavik["avgDepth"] if isinstance(tavik["avgDepth"], (int, float)) else 0,
        "engine": meta.get("engine", ""),
        "note": meta.get("note", ""),
    }


def finished_records(results):
    return [run_record(m) for m in load_runs(results) if "result" in m]


def group_by_pairing(records):
    table = {}
    for r in records:
        table.setdefault(r["pairing"], []).append(r)
    return table


def calibration_rating(records):
    """The rating so far from the games against Stockfish."""
    groups = {}
    for r in records:
        if not isinstance(r["anchor"], int):
            continue
        g = groups.setdefault(r["anchor"], [0, 0, 0])
        g[0] += r["w"]
        g[1] += r["d"]
        g[2] += r["l"]
    return rating_against(groups)


def choose_anchor(key, records):
    """Stockfish's UCI_Elo for the next calibration or anchor run: the rating measured so far
    against Stockfish, or the expected one, to the nearest 50 within Stockfish's range."""
    guess = (ANCHORS.get(key) or CALIBRATION[key])[2]
    got = calibration_rating(records) if records else None
    if got and math.isfinite(got[0]):
        guess = got[0]
    return int(min(max(round(guess / 50) * 50, SF_ELO_MIN), SF_ELO_MAX))


# ---------------------------------------------------------------------------------------------
# play

class Player:
    def __init__(self, args):
        self.args = args
        self.engine = os.path.abspath(args.engine)
        if not os.path.exists(self.engine):
            sys.exit(f"strength: {self.engine} not found (the engine is --engine)")
        self.fastchess = args.fastchess or os.environ.get("FASTCHESS") or find_program("fastchess")
        if not self.fastchess or not os.path.exists(self.fastchess):
            sys.exit("strength: fastchess not found (PATH, FASTCHESS or --fastchess)")
        self.results = os.path.abspath(args.results)
        self.runs_dir = os.path.join(self.results, "runs")
        os.makedirs(self.runs_dir, exist_ok=True)
        self.lock = threading.Lock()
        self.children = set()
        self.stopping = False
        self.book = args.book
        if self.book is None:
            near = os.path.join(os.path.dirname(os.path.dirname(self.engine)), "book.txt")
            self.book = near if os.path.exists(near) else ""
        self.workdir = tempfile.mkdtemp(prefix="tavik-strength-")
        if self.book:
            shutil.copy(self.book, os.path.join(self.workdir, "book.txt"))
        # The openings come from the repository's book, whether or not Tavik plays with it.
        self.openings = os.path.join(self.workdir, "openings.pgn")
        if not book_openings(os.path.join(REPO, "book.txt"), self.openings, OPENING_PLIES):
            sys.exit("strength: no openings in book.txt")

    def stop_time(self):
        if not self.args.stop_at:
            return None
        now = datetime.datetime.now(datetime.timezone.utc)
        hh, mm = (int(x) for x in self.args.stop_at.split(":"))
        stop = now.replace(hour=hh, minute=mm, second=0, microsecond=0)
        return stop

    def plan(self):
        """The list of runs to play, stage by stage, in the order they start."""
        stages_g = [int(x) for x in str(self.args.games).split(",")]
        stages_c = [int(x) for x in str(self.args.cal_games).split(",")]
        stages = max(len(stages_g), len(stages_c))
        stages_g += [stages_g[-1]] * (stages - len(stages_g))
        stages_c += [stages_c[-1]] * (stages - len(stages_c))
        only = set(self.args.only.split(",")) if self.args.only else None
        games, nxt = {}, {}
        for m in load_runs(self.results):
            if m["tc"] != self.args.tc or "result" not in m:
                continue
            n = m["result"]["games"]
            games[m["pairing"]] = games.get(m["pairing"], 0) + n
            nxt[m["pairing"]] = max(nxt.get(m["pairing"], 1), m["start"] + (n + 1) // 2)
        jobs = []
        for target_g, target_c in zip(stages_g, stages_c):
            for kind, keys, target in (("gauntlet", GAUNTLET, target_g), ("anchor", ANCHORS, target_c),
                                       ("calibration", CALIBRATION, target_c)):
                for key in keys:
                    if only and key not in only:
                        continue
                    while games.get(key, 0) < target:
                        n = min(self.args.chunk, target - games.get(key, 0))
                        n += n % 2
                        start = nxt.get(key, 1)
                        job = {"kind": kind, "pairing": key, "start": start, "games": n}
                        if kind == "calibration" and self.args.versus:
                            job["versus"] = self.args.versus
                        elif kind == "calibration":
                            turns = CALIBRATION[key][3]
                            job["versus"] = turns[(games.get(key, 0) // self.args.chunk) % len(turns)]
                        jobs.append(job)
                        games[key] = games.get(key, 0) + n
                        nxt[key] = start + n // 2
        return jobs

    def command(self, job, concurrency, anchor, base):
        tc = self.args.tc
        if job["kind"] == "gauntlet":
            label, opponent, proto = GAUNTLET[job["pairing"]]
            tavik = [f"cmd={self.engine}", f"proto={proto}", "name=Tavik", f"dir={self.workdir}"]
        elif job["kind"] == "anchor":
            # The measured engine comes first, as Tavik does in the other runs.
            label, options = ANCHORS[job["pairing"]][:2]
            tavik = options + [f"name={label}"]
            opponent = SF_LIMITED + [f"option.UCI_Elo={anchor}", f"name=Stockfish {anchor}"]
        else:
            label, options = CALIBRATION[job["pairing"]][:2]
            tavik = [f"cmd={self.engine}", "proto=uci", f"name=Tavik {label}", f"dir={self.workdir}"] + options
            if isinstance(anchor, int):
                opponent = SF_LIMITED + [f"option.UCI_Elo={anchor}", f"name=Stockfish {anchor}"]
            elif anchor in ANCHORS:
                opponent = ANCHORS[anchor][1] + [f"name={ANCHORS[anchor][0]}"]
            else:
                other, other_options = CALIBRATION[anchor][:2]
                opponent = [f"cmd={self.engine}", "proto=uci", f"name=Tavik {other}",
                            f"dir={self.workdir}"] + other_options
        # fastchess runs a program by its path; the opponents come from PATH or /usr/games.
        tavik, opponent = ([f"cmd={find_program(k[4:]) or k[4:]}" if k.startswith("cmd=") else k for k in side]
                           for side in (tavik, opponent))
        if not any(k.startswith("name=") for k in opponent):
            opponent.append(f"name={label}")
        return (
            [self.fastchess, "-engine"] + tavik + ["-engine"] + opponent
            + ["-each", f"tc={tc}", "-openings", f"file={self.openings}", "format=pgn", "order=sequential",
               f"start={job['start']}", "-rounds", str(job["games"] // 2), "-games", "2", "-repeat",
               "-concurrency", str(concurrency), "-recover", "-pgnout", f"file={base}.pgn", "nodes=true"]
            + (ADJUDICATION if self.args.adjudicate else [])
        )

    @staticmethod
    def tavik_name(cmd):
        return next(k[5:] for k in cmd[2:] if k.startswith("name="))

    def run_job(self, job, concurrency):
        with self.lock:
            if self.stopping:
                return
            stop = self.stop_time()
            if stop and datetime.datetime.now(datetime.timezone.utc) >= stop:
                print(f"strength: {self.args.stop_at} UTC passed; {job['pairing']} not started", flush=True)
                return
            anchor = None
            if job["kind"] != "gauntlet":
                # A new time control starts from the rating measured at the others.
                recs = [r for r in finished_records(self.results) if r["pairing"] == job["pairing"]]
                recs = [r for r in recs if r["tc"] == self.args.tc] or recs
                versus = job.get("versus", "sf")
                anchor = choose_anchor(job["pairing"], recs) if versus == "sf" else versus
            meta = dict(job, tc=self.args.tc, anchor=anchor, engine=self.engine, note=self.args.note,
                        started=datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"))
            # The next free number; creating the file claims it, also against another "play" on
            # the same folder.
            seq = 1
            while True:
                base = os.path.join(self.runs_dir, f"{job['pairing']}-{seq:03d}")
                try:
                    with open(base + ".meta.json", "x") as f:
                        json.dump(meta, f, indent=1)
                    break
                except FileExistsError:
                    seq += 1
            cmd = self.command(job, concurrency, anchor, base)
            with open(base + ".out", "w") as out:
                # fastchess leaves its config.json (to resume a match) in the folder it runs in.
                proc = subprocess.Popen(cmd, stdout=out, stderr=subprocess.STDOUT, start_new_session=True,
                                        cwd=self.runs_dir)
            self.children.add(proc)
        what = f"{job['pairing']} games {job['games']} from opening {job['start']}"
        if anchor:
            what += f" against {opponent_label(anchor)}"
        print(f"strength: start {what} ({os.path.basename(base)})", flush=True)
        rc = proc.wait()
        with self.lock:
            self.children.discard(proc)
        totals = None
        if os.path.exists(base + ".pgn"):
            with open(base + ".pgn") as f:
                totals = pgn_totals(f.read(), self.tavik_name(cmd))
        if rc != 0 or not totals or totals["games"] != job["games"]:
            print(f"strength: {os.path.basename(base)} ended with status {rc} and no full result; see {base}.out",
                  flush=True)
            return
        with open(base + ".json", "w") as f:
            json.dump(totals, f, indent=1)
        r = run_record(dict(meta, result=totals))
        faults = sum(r["faults"].values())
        print(f"strength: done  {os.path.basename(base)}: Tavik W {r['w']} D {r['d']} L {r['l']}, "
              f"faults {faults}, opponent faults {sum(r['opponent_faults'].values())}", flush=True)

    def play(self):
        jobs = self.plan()
        total = sum(j["games"] for j in jobs)
        print(f"strength: {len(jobs)} runs, {total} games, tc {self.args.tc}, "
              f"concurrency {self.args.concurrency} in {self.args.jobs} runs at a time", flush=True)
        share = [self.args.concurrency // self.args.jobs + (1 if i < self.args.concurrency % self.args.jobs else 0)
                 for i in range(self.args.jobs)]
        queue = list(jobs)

        def worker(i):
            while True:
                with self.lock:
                    if not queue or self.stopping:
                        return
                    job = queue.pop(0)
                self.run_job(job, max(1, share[i]))

        def on_signal(signum, frame):
            with self.lock:
                self.stopping = True
                for p in self.children:
                    os.killpg(p.pid, signal.SIGTERM)

        signal.signal(signal.SIGINT, on_signal)
        signal.signal(signal.SIGTERM, on_signal)
        threads = [threading.Thread(target=worker, args=(i,)) for i in range(self.args.jobs)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        shutil.rmtree(self.workdir, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# report

FAULTS = [("illegal", "illegal moves"), ("crash", "crashes"), ("stall", "stalls"),
          ("time", "time losses"), ("claim", "false claims"), ("rejected", "rejected legal moves")]


def point_kind(key):
    """How a point sets its strength: "full", "noise", "elo" (between the points) or "rate"."""
    return next((k for k in ("full", "noise", "elo") if key.startswith(k)), "rate")


def point_name(key):
    """The UCI_Elo whose level is that of the calibration point (None when no point has it)."""
    points = rating_points()
    if key == "full":
        return points[-1][0]
    if key.startswith("elo"):
        return int(key[len("elo"):])
    options = CALIBRATION[key][1]
    knps = next((int(o.split("=")[1]) for o in options if o.startswith("option.LimitKNPS=")), None)
    if knps is not None:
        return next((e for e, rate, noise in points if rate == 1000 * knps and noise == 0), None)
    elo = next(int(o.split("=")[1]) for o in options if o.startswith("option.UCI_Elo="))
    noise = int(key[len("noise"):])
    return next((e for e, rate, n in points if rate == 1000 and n == noise), elo)


def opponent_totals(records):
    """W / D / L by opponent key (text): a Stockfish UCI_Elo, an anchor or a point."""
    totals = {}
    for r in records:
        t = totals.setdefault(str(r["anchor"]), [0, 0, 0])
        for i, k in enumerate("wdl"):
            t[i] += r[k]
    return totals


def summarize(records):
    """The small summary the tables and the picture are drawn from."""
    by = group_by_pairing(records)
    out = {"gauntlet": [], "anchors": [], "calibration": [], "faults": {}, "opponent_faults": {}, "games": 0,
           "tc": sorted({r["tc"] for r in records}), "notes": sorted({r["note"] for r in records if r["note"]})}
    for key, (label, _, proto) in GAUNTLET.items():
        rs = by.get(key, [])
        if rs:
            out["gauntlet"].append({"key": key, "opponent": label, "protocol": proto,
                                    "w": sum(r["w"] for r in rs), "d": sum(r["d"] for r in rs),
                                    "l": sum(r["l"] for r in rs)})
    for key, (label, _, _) in ANCHORS.items():
        rs = by.get(key, [])
        if rs:
            out["anchors"].append({"key": key, "setting": label, "name": None, "anchors": opponent_totals(rs)})
    for key, (label, _, nominal, _) in CALIBRATION.items():
        rs = by.get(key, [])
        if not rs:
            continue
        anchors = opponent_totals(rs)
        moves = sum(r["moves"] for r in rs)
        nps = sum(r["nps"] * r["moves"] for r in rs) / moves if moves else 0
        depth = sum(r["depth"] * r["moves"] for r in rs) / moves if moves else 0
        out["calibration"].append({"key": key, "setting": label, "name": point_name(key),
                                   "anchors": anchors, "nps": nps, "depth": depth})
    for r in records:
        out["games"] += r["w"] + r["d"] + r["l"]
        # In an anchor's games neither engine is Tavik.
        sides = (("opponent_faults", r["faults"]), ("opponent_faults", r["opponent_faults"])) \
            if r["pairing"] in ANCHORS else (("faults", r["faults"]), ("opponent_faults", r["opponent_faults"]))
        for total, faults in sides:
            for k, v in faults.items():
                out[total][k] = out[total].get(k, 0) + v
    return out


def fmt_elo(x):
    if not math.isfinite(x):
        return "∞" if x > 0 else "−∞"
    return "0" if round(x) == 0 else f"{x:+.0f}"


def fmt_margin(x):
    return "∞" if not math.isfinite(x) else f"{x:.0f}"


def information(groups, rating):
    """Fisher information of the rating from each anchor's games: games x p (1 - p)."""
    return {a: sum(g) * expected(rating - a) * (1 - expected(rating - a)) for a, g in groups.items()}


def calibration_rows(summary, anchors=False):
    """The points with their ratings (with anchors=True the anchors'). A point measured against
    an anchor or against Tavik at another point takes that one's rating from its own games, and
    its margin grows by that rating's margin weighted by its share of the information."""
    done = {}
    pending = summary.get("anchors", []) + summary["calibration"]
    while pending:
        c = next((c for c in pending if all(is_stockfish(a) or a in done for a in c["anchors"])), None)
        if c is None:
            break  # an anchor that was never measured
        pending.remove(c)
        groups, carried = {}, {}
        for a, g in c["anchors"].items():
            rating = float(a) if is_stockfish(a) else done[a]["rating"]
            groups[rating] = [x + y for x, y in zip(groups.get(rating, [0, 0, 0]), g)]
            if not is_stockfish(a):
                carried[rating] = done[a]["margin"]
        got = rating_against(groups)
        margin = got[1]
        if carried and math.isfinite(got[0]):
            info = information(groups, got[0])
            total = sum(info.values())
            margin = math.sqrt(margin ** 2 + sum((info[a] / total * m) ** 2 for a, m in carried.items()))
        games = sum(sum(g) for g in groups.values())
        done[c["key"]] = dict(c, games=games, rating=got[0], margin=margin,
                              wdl=[sum(g[i] for g in groups.values()) for i in range(3)])
    return [done[c["key"]] for c in summary["anchors" if anchors else "calibration"] if c["key"] in done]


def through(summary, keep):
    """The summary with each point's games cut to the opponents keep() accepts (the anchors'
    own games against Stockfish stay)."""
    points = [dict(c, anchors={a: g for a, g in c["anchors"].items() if keep(a)}) for c in summary["calibration"]]
    return dict(summary, calibration=[c for c in points if c["anchors"]])


def stockfish_scale(summary):
    """The points' games on the scale itself: against Stockfish and the points chained to it."""
    return through(summary, lambda a: a not in ANCHORS)


def fmt_rating(x):
    return "∞" if x == math.inf else "−∞" if x == -math.inf else f"{x:.0f}"


def two_programs(summary):
    """Markdown: each anchor's rating, then each point's rating from its games against
    Stockfish (with the points it is chained to; the calibration table's) beside the one from
    its games against the anchors alone."""
    anchors = calibration_rows(summary, anchors=True)
    if not anchors:
        return []
    lines = ["| second program | opponents | games | W / D / L | rating (95 %) |", "|---|---|---|---|---|"]
    for c in anchors:
        opponents = ", ".join(opponent_label(a) for a in sorted(c["anchors"], key=lambda a: a.zfill(6)))
        lines.append(f"| {c['setting']} | {opponents} | {c['games']} | {c['wdl'][0]} / {c['wdl'][1]} / {c['wdl'][2]} "
                     f"| {fmt_rating(c['rating'])} ± {fmt_margin(c['margin'])} |")
    lines.append("")
    sf = {c["key"]: c for c in calibration_rows(stockfish_scale(summary))}
    other = {c["key"]: c for c in calibration_rows(through(summary, lambda a: a in ANCHORS))}
    lines.append("| UCI_Elo | setting | games against Stockfish | rating from them | second program | games "
                 "| W / D / L | rating from them | difference (95 %) |")
    lines.append("|---|---|---|---|---|---|---|---|---|")
    for key in sorted(other, key=lambda k: other[k]["name"] or 0):
        o, f = other[key], sf.get(key)
        names = ", ".join(opponent_label(a) for a in o["anchors"])
        if f and all(math.isfinite(x) for x in (f["rating"], o["rating"], f["margin"], o["margin"])):
            diff = f"{fmt_elo(o['rating'] - f['rating'])} ± {math.hypot(f['margin'], o['margin']):.0f}"
        else:
            diff = "–"
        lines.append(f"| {o['name'] if o['name'] is not None else '–'} | {o['setting']} | {f['games'] if f else 0} "
                     f"| {fmt_rating(f['rating']) + ' ± ' + fmt_margin(f['margin']) if f else '–'} | {names} "
                     f"| {o['games']} | {o['wdl'][0]} / {o['wdl'][1]} / {o['wdl'][2]} "
                     f"| {fmt_rating(o['rating'])} ± {fmt_margin(o['margin'])} | {diff} |")
    lines.append("")
    return lines


def markdown(summary):
    lines = []
    tcs = ", ".join(summary["tc"])
    lines.append(f"Time control {tcs}; games through fastchess from the first {OPENING_PLIES} plies of the "
                 f"book's lines, each opening played "
                 f"with both colours; {summary['games']} games in all. Elo differences are Tavik's rating minus "
                 f"the opponent's, logistic model, 95 % margins.")
    if summary["notes"]:
        lines.append("Engine: " + "; ".join(summary["notes"]) + ".")
    lines.append("")
    if summary["gauntlet"]:
        lines.append("| Tavik protocol | opponent | games | Tavik W / D / L | score | Elo difference (95 %) |")
        lines.append("|---|---|---|---|---|---|")
    for g in summary["gauntlet"]:
        s, elo, margin = wdl_stats(g["w"], g["d"], g["l"])
        proto = "UCI" if g["protocol"] == "uci" else "xboard"
        lines.append(f"| {proto} | {g['opponent']} | {g['w'] + g['d'] + g['l']} | {g['w']} / {g['d']} / {g['l']} "
                     f"| {100 * s:.1f} % | {fmt_elo(elo)} ± {fmt_margin(margin)} |")
    if summary["gauntlet"]:
        lines.append("")
    lines.append("| UCI_Elo | setting | node rate (kN/s) | depth | opponents | games | Tavik W / D / L "
                 "| measured rating (95 %) | name inside, within 75 |")
    lines.append("|---|---|---|---|---|---|---|---|---|")
    for c in sorted(calibration_rows(stockfish_scale(summary)), key=lambda c: (c["name"] is None, c["name"] or 0)):
        anchors = ", ".join(opponent_label(a) for a in sorted(
            c["anchors"], key=lambda a: (not is_stockfish(a), a in ANCHORS, a.zfill(6))))
        rating = fmt_rating(c["rating"])
        name = c["name"]
        ok = "" if name is None else "yes" if abs(c["rating"] - name) <= min(75, c["margin"]) else "no"
        lines.append(f"| {name if name is not None else '–'} | {c['setting']} | {c['nps'] / 1000:.1f} "
                     f"| {c['depth']:.1f} | {anchors} | {c['games']} | {c['wdl'][0]} / {c['wdl'][1]} / {c['wdl'][2]} "
                     f"| {rating} ± {fmt_margin(c['margin'])} | {ok} |")
    lines.append("")
    lines += two_programs(summary)
    faults = summary["faults"]
    lines.append("Faults by Tavik over all games: " + ", ".join(
        f"{faults.get(k, 0)} {name}" for k, name in FAULTS) + ".")
    opp = summary["opponent_faults"]
    lines.append("Faults by the opponents: " + ", ".join(f"{opp.get(k, 0)} {name}" for k, name in FAULTS) + ".")
    return "\n".join(lines) + "\n"


def picture(summary, png):
    gnuplot = shutil.which("gnuplot")
    if not gnuplot:
        print("strength: gnuplot not found (apt-get install gnuplot-nox); picture skipped", file=sys.stderr)
        return False
    rows = [c for c in calibration_rows(stockfish_scale(summary))
            if math.isfinite(c["rating"]) and math.isfinite(c["margin"]) and c["name"] is not None]
    kinds = {"rate": ("node rate alone", 7, "#1f5fbf"), "noise": ("slowest rate with evaluation noise", 5, "#c0392b"),
             "elo": ("UCI\\_Elo as set: checks between the points, two points from checks", 13, "#8e44ad"),
             "full": ("full strength (the top of the range)", 9, "#2e8b57")}
    lo = min([c["name"] for c in rows] + [1000]) - 100
    hi = max([c["name"] for c in rows] + [2000]) + 100
    with tempfile.TemporaryDirectory() as tmp:
        plots = ["x with lines lc rgb '#888888' dt 2 title 'measured = UCI\\_Elo'",
                 "x - 75 with lines lc rgb '#bbbbbb' dt 3 title 'within 75'", "x + 75 with lines lc rgb '#bbbbbb' dt 3 notitle"]
        for kind, (title, pt, colour) in kinds.items():
            mine = [c for c in rows if point_kind(c["key"]) == kind]
            if not mine:
                continue
            path = os.path.join(tmp, kind + ".dat")
            with open(path, "w") as f:
                f.write("\n".join(f"{c['name']} {c['rating']:.1f} {c['margin']:.1f}" for c in mine) + "\n")
            plots.append(f"'{path}' using 1:2:3 with yerrorbars pt {pt} ps 1.3 lc rgb '{colour}' title '{title}'")
        script = "\n".join([
            "set terminal pngcairo size 900,700 font 'Sans,11'",
            f"set output '{os.path.abspath(png)}'",
            "set title 'Tavik UCI\\_Elo: rating measured on Stockfish 15.1''s UCI\\_Elo scale (95 % intervals)'",
            "set xlabel 'UCI\\_Elo (the setting)'",
            "set ylabel 'measured rating'",
            "set grid",
            "set key top left",
            f"set xrange [{lo}:{hi}]",
            f"set yrange [{lo}:{hi}]",
            "plot " + ", ".join(plots),
        ])
        subprocess.run([gnuplot], input=script, text=True, check=True)
    return True


# ---------------------------------------------------------------------------------------------
# rates: the node rate of each calibration point from Tavik's final info lines

# Each game is a book line searched after RATE_PLIES plies on the clock beside it (+ 0.1 s), as
# in a game of 10 s + 0.1 s (the first clock gives the game's length, which UCI_Elo's rate
# follows).
RATE_GAMES = 14
RATE_PLIES = (8, 12, 16)
RATE_CLOCKS_MS = (10000, 7000, 4000)


def measure_rate(engine, options, lines):
    """Nodes and milliseconds summed over the final info lines of Tavik's searches at the
    setting (options as fastchess takes them), each book line a game (RATE_PLIES,
    RATE_CLOCKS_MS), without book moves."""
    proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(line):
        proc.stdin.write(line + "\n")
        proc.stdin.flush()

    def until(word):
        last = None
        for line in proc.stdout:
            if line.startswith("info") and " nodes " in line and " time " in line:
                last = line
            if line.startswith(word):
                return last
        sys.exit("strength: the engine ended before '" + word + "'")

    send("uci")
    until("uciok")
    for o in ["option.OwnBook=false"] + options:
        name, value = o[len("option."):].split("=", 1)
        send(f"setoption name {name} value {value}")
    nodes = ms = 0
    for moves in lines:
        send("ucinewgame")
        for plies, clock in zip(RATE_PLIES, RATE_CLOCKS_MS):
            send("position startpos moves " + " ".join(moves[:plies]))
            send(f"go wtime {clock} btime {clock} winc 100 binc 100")
            words = until("bestmove").split()
            nodes += int(words[words.index("nodes") + 1])
            ms += int(words[words.index("time") + 1])
    send("quit")
    proc.wait()
    return nodes, ms


def rates(args):
    engine = os.path.abspath(args.engine)
    lines, seen = [], set()
    with open(os.path.join(REPO, "book.txt")) as f:
        for line in f:
            words = tuple(line.split()[:RATE_PLIES[-1]])
            if len(words) == RATE_PLIES[-1] and words not in seen:
                seen.add(words)
                lines.append(words)
    # Spread over the book: every k-th line.
    step = max(1, len(lines) // RATE_GAMES)
    lines = lines[::step][:RATE_GAMES]
    only = set(args.only.split(",")) if args.only else None
    path = os.path.join(os.path.abspath(args.results), "rates.json")
    got = {}
    if os.path.exists(path):
        with open(path) as f:
            got = json.load(f)
    for key, (label, options, _, _) in CALIBRATION.items():
        if only and key not in only:
            continue
        nodes, ms = measure_rate(engine, options, lines)
        got[key] = {"nodes": nodes, "ms": ms, "positions": len(lines) * len(RATE_PLIES)}
        print(f"strength: {label}: {nodes} nodes in {ms} ms, {nodes / max(ms, 1):.2f} kN/s", flush=True)
        with open(path, "w") as f:
            json.dump(got, f, indent=1)


# The README's tables of a time control sit between these markers ("strength tables" for the
# scale's own, 10+0.1, "strength tables TC" for another).
SCALE_TC = "10+0.1"


def markers(tc):
    name = "strength tables" if tc in (None, SCALE_TC) else f"strength tables {tc}"
    return f"<!-- {name}: begin -->", f"<!-- {name}: end -->"


def report(args):
    if args.summary_in:
        with open(args.summary_in) as f:
            summary = json.load(f)
    else:
        records = finished_records(os.path.abspath(args.results))
        if args.tc:
            records = [r for r in records if r["tc"] == args.tc]
        elif len({r["tc"] for r in records}) > 1:
            sys.exit("strength: the runs have several time controls; pick one with --tc")
        summary = summarize(records)
        rates_path = os.path.join(os.path.abspath(args.results), "rates.json")
        # The rates are measured on the clocks of the scale's games (RATE_CLOCKS_MS).
        if os.path.exists(rates_path) and args.tc in (None, SCALE_TC):
            with open(rates_path) as f:
                measured = json.load(f)
            for c in summary["calibration"]:
                m = measured.get(c["key"])
                if m and m["ms"] > 0:
                    c["nps"] = m["nodes"] * 1000 / m["ms"]
                    c["rate_from"] = "final info lines"
    if args.summary:
        with open(args.summary, "w") as f:
            json.dump(summary, f, indent=1)
            f.write("\n")
    text = markdown(summary)
    if args.png and picture(summary, args.png) and args.readme:
        rel = os.path.relpath(os.path.abspath(args.png), os.path.dirname(os.path.abspath(args.readme)))
        text += f"\n![Measured rating of each UCI_Elo point against its setting]({rel})\n"
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(text)
    if args.readme:
        with open(args.readme) as f:
            readme = f.read()
        BEGIN, END = markers(args.tc)
        if BEGIN not in readme or END not in readme:
            sys.exit(f"strength: {args.readme} has no '{BEGIN}' ... '{END}' section")
        head, rest = readme.split(BEGIN, 1)
        _, tail = rest.split(END, 1)
        with open(args.readme, "w") as f:
            f.write(head + BEGIN + "\n" + text + END + tail)
    if not (args.markdown or args.readme):
        sys.stdout.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("play", help="play the gauntlet and the calibration")
    p.add_argument("--engine", required=True, help="the Tavik binary")
    p.add_argument("--tc", default="10+0.1", help="time control BASE+INC in seconds (10+0.1)")
    p.add_argument("--games", default="200", help="games per gauntlet opponent; a comma list gives stages (200)")
    p.add_argument("--cal-games", default="100", help="games per calibration point; a comma list gives stages (100)")
    p.add_argument("--concurrency", type=int, default=10, help="games at once over all runs (10)")
    p.add_argument("--jobs", type=int, default=2, help="runs at once; they share the concurrency (2)")
    p.add_argument("--chunk", type=int, default=50, help="most games in one run (50)")
    p.add_argument("--only", help="comma list of pairings: " + ",".join(list(GAUNTLET) + list(ANCHORS)
                                                                        + list(CALIBRATION)))
    p.add_argument("--versus", help="the opponent of every calibration run instead of the points' turns: sf, "
                                    "an anchor (" + ",".join(ANCHORS) + ") or another point")
    p.add_argument("--stop-at", help="HH:MM UTC after which no new run starts")
    p.add_argument("--results", default="strength-results", help="folder for the runs (strength-results)")
    p.add_argument("--fastchess", help="the fastchess binary (default: FASTCHESS, else fastchess on PATH)")
    p.add_argument("--book", help="book file copied into Tavik's working folder (default: book.txt of the "
                                   "repository holding the binary; '' for none)")
    p.add_argument("--adjudicate", action="store_true",
                   help="end games early: " + " ".join(ADJUDICATION))
    p.add_argument("--note", default="", help="text stored with the runs, e.g. the engine's commit")
    q = sub.add_parser("rates", help="measure the node rate of each calibration point from Tavik's final info lines")
    q.add_argument("--engine", required=True, help="the Tavik binary")
    q.add_argument("--results", default="strength-results", help="folder for rates.json (strength-results)")
    q.add_argument("--only", help="comma list of calibration points")
    r = sub.add_parser("report", help="write the tables and the picture")
    r.add_argument("--results", default="strength-results", help="folder of the runs (strength-results)")
    r.add_argument("--tc", help="only the runs at this time control")
    r.add_argument("--summary-in", help="draw from this summary file instead of the runs")
    r.add_argument("--summary", help="write the summary file here")
    r.add_argument("--markdown", help="write the tables here")
    r.add_argument("--readme", help="replace the tables between the strength-table markers of this file")
    r.add_argument("--png", help="write the picture here")
    args = parser.parse_args()
    if args.command == "play":
        Player(args).play()
    elif args.command == "rates":
        rates(args)
    else:
        report(args)


if __name__ == "__main__":
    main()
