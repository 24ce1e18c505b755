#!/usr/bin/env python3
"""Fits the win/draw/loss model behind UCI_ShowWDL to the engine's own games.

  PYTHONPATH=<python-chess checkout> scripts/wdl_fit.py [--engine Tavik] [--holdout 5]
      [--degree 3] games.pgn [more.pgn ...]

Every move of a player whose PGN name starts with --engine and that carries a score comment
("+0.35/12 0.105s", as fastchess and cutechess-cli write them; mate scores are left out) gives
one sample: the score in centipawns from the mover's side, the material on the board before
the move (pawn 1, knight and bishop 3, rook 5, queen 9, both sides) and the game's outcome for
the mover; games that did not end on the board or by adjudication (the Termination tag: a
crash, a stall, a time loss) are left out. The model, which search/wdl.cpp evaluates, is

  win  = 1 / (1 + exp(-(s - a(t)) / b(t)))      loss = 1 / (1 + exp(-(-s - a(t)) / b(t)))
  draw = 1 - win - loss                         t = (clamp(material, 10, 78) - 44) / 34

with s in pawns clamped to +-20 and a, b polynomials of the given degree in t. The
coefficients minimise the log loss (BFGS with a backtracking line search, plain Python) over
the games not held out; every --holdout-th game is held out, and the report gives the log loss
on those games against the constant model that predicts the training games' outcome shares.

Needs Python 3.7+ and python-chess (only to read the games and replay their moves).
"""

import argparse
import math
import re
import sys

try:
    import chess
    import chess.pgn
except ImportError:
    sys.exit("wdl_fit.py: needs python-chess (set PYTHONPATH to a checkout)")

MATERIAL_LOW, MATERIAL_HIGH = 10, 78
MATERIAL_MID, MATERIAL_HALF = 44, 34
SCORE_LIMIT = 20.0  # pawns
PIECE_UNITS = {chess.PAWN: 1, chess.KNIGHT: 3, chess.BISHOP: 3, chess.ROOK: 5, chess.QUEEN: 9}
SCORE_RE = re.compile(r"^\s*([+-]?\d+(?:\.\d+)?)/\d+")
WIN, DRAW, LOSS = 0, 1, 2


def material(board):
    return sum(PIECE_UNITS.get(p.piece_type, 0) for p in board.piece_map().values())


def scaled_material(m):
    m = min(max(m, MATERIAL_LOW), MATERIAL_HIGH)
    return (m - MATERIAL_MID) / MATERIAL_HALF


def read_games(paths, prefix):
    """One list of samples (score in pawns, t, outcome for the mover) per game, and the number
    of games left out."""
    games, left_out = [], 0
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            while True:
                game = chess.pgn.read_game(f)
                if game is None:
                    break
                # Only games decided on the board: no crash, stall or time loss.
                result = game.headers.get("Result", "*")
                termination = game.headers.get("Termination", "normal")
                if result not in ("1-0", "0-1", "1/2-1/2") or termination not in (
                        "normal", "adjudication"):
                    left_out += 1
                    continue
                ours = {chess.WHITE: game.headers.get("White", "").startswith(prefix),
                        chess.BLACK: game.headers.get("Black", "").startswith(prefix)}
                samples = []
                board = game.board()
                for node in game.mainline():
                    mover = board.turn
                    match = SCORE_RE.match(node.comment)
                    if ours[mover] and match:
                        score = max(-SCORE_LIMIT, min(SCORE_LIMIT, float(match.group(1))))
                        if result == "1/2-1/2":
                            outcome = DRAW
                        else:
                            outcome = WIN if (result == "1-0") == (mover == chess.WHITE) else LOSS
                        samples.append((score, scaled_material(material(board)), outcome))
                    board.push(node.move)
                if samples:
                    games.append(samples)
    return games, left_out


def sigmoid(u):
    if u >= 0:
        return 1.0 / (1.0 + math.exp(-u))
    e = math.exp(u)
    return e / (1.0 + e)


def poly(coeffs, t):
    v = 0.0
    for c in reversed(coeffs):
        v = v * t + c
    return v


def probabilities(params, degree, s, t):
    a = poly(params[: degree + 1], t)
    b = poly(params[degree + 1:], t)
    w = sigmoid((s - a) / b)
    l = sigmoid((-s - a) / b)
    return w, 1.0 - w - l, l


def loss_and_gradient(params, degree, samples):
    """Mean log loss and its gradient over samples."""
    n = degree + 1
    total = 0.0
    grad = [0.0] * (2 * n)
    for s, t, outcome in samples:
        a = poly(params[:n], t)
        b = poly(params[n:], t)
        if b <= 1e-6:
            return math.inf, grad
        uw, ul = (s - a) / b, (-s - a) / b
        w, l = sigmoid(uw), sigmoid(ul)
        d = 1.0 - w - l
        # Derivatives of the win and loss shares by a and by b.
        dw_a, dl_a = -w * (1 - w) / b, -l * (1 - l) / b
        dw_b, dl_b = dw_a * uw, dl_a * ul
        if outcome == WIN:
            p, dp_a, dp_b = w, dw_a, dw_b
        elif outcome == LOSS:
            p, dp_a, dp_b = l, dl_a, dl_b
        else:
            p, dp_a, dp_b = d, -dw_a - dl_a, -dw_b - dl_b
        if p <= 1e-12:
            return math.inf, grad
        total -= math.log(p)
        ga, gb = -dp_a / p, -dp_b / p
        power = 1.0
        for k in range(n):
            grad[k] += ga * power
            grad[n + k] += gb * power
            power *= t
    m = len(samples)
    return total / m, [g / m for g in grad]


def fit(samples, degree, iterations=300):
    """BFGS from a = 1.5, b = 1 (pawns) with a backtracking line search."""
    n = 2 * (degree + 1)
    x = [0.0] * n
    x[0], x[degree + 1] = 1.5, 1.0
    f, g = loss_and_gradient(x, degree, samples)
    h = [[1.0 if i == j else 0.0 for j in range(n)] for i in range(n)]
    for _ in range(iterations):
        direction = [-sum(h[i][j] * g[j] for j in range(n)) for i in range(n)]
        slope = sum(direction[i] * g[i] for i in range(n))
        if slope >= 0:  # not a descent direction: start again from the gradient
            h = [[1.0 if i == j else 0.0 for j in range(n)] for i in range(n)]
            direction = [-gi for gi in g]
            slope = -sum(gi * gi for gi in g)
        step = 1.0
        while True:
            x_new = [x[i] + step * direction[i] for i in range(n)]
            f_new, g_new = loss_and_gradient(x_new, degree, samples)
            if f_new <= f + 1e-4 * step * slope or step < 1e-10:
                break
            step *= 0.5
        s_vec = [x_new[i] - x[i] for i in range(n)]
        y_vec = [g_new[i] - g[i] for i in range(n)]
        sy = sum(s_vec[i] * y_vec[i] for i in range(n))
        done = abs(f - f_new) < 1e-10
        x, f, g = x_new, f_new, g_new
        if done:
            break
        if sy > 1e-12:
            hy = [sum(h[i][j] * y_vec[j] for j in range(n)) for i in range(n)]
            yhy = sum(y_vec[i] * hy[i] for i in range(n))
            for i in range(n):
                for j in range(n):
                    h[i][j] += ((sy + yhy) * s_vec[i] * s_vec[j] / (sy * sy)
                                - (hy[i] * s_vec[j] + s_vec[i] * hy[j]) / sy)
    return x, f


def constant_loss(shares, samples):
    return -sum(math.log(shares[o]) for _, _, o in samples) / len(samples)


def calibration(params, degree, samples, kind, bins=5):
    """Predicted against observed share of one outcome, by bins of the predicted share."""
    rows = [[0, 0.0, 0] for _ in range(bins)]
    for s, t, outcome in samples:
        p = probabilities(params, degree, s, t)[kind]
        row = rows[min(bins - 1, int(p * bins))]
        row[0] += 1
        row[1] += p
        row[2] += outcome == kind
    return [(i / bins, (i + 1) / bins, c, p / c, seen / c)
            for i, (c, p, seen) in enumerate(rows) if c]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("pgn", nargs="+")
    parser.add_argument("--engine", default="Tavik", help="prefix of the engine's PGN names")
    parser.add_argument("--holdout", type=int, default=5, help="every N-th game is held out")
    parser.add_argument("--degree", type=int, default=3, help="of a and b, 0 (no material) to 3")
    args = parser.parse_args()
    if not 0 <= args.degree <= 3:
        sys.exit("wdl_fit.py: the engine's polynomials are of degree 0 to 3")

    games, left_out = read_games(args.pgn, args.engine)
    train = [x for i, g in enumerate(games) if i % args.holdout != 0 for x in g]
    test = [x for i, g in enumerate(games) if i % args.holdout == 0 for x in g]
    if not train or not test:
        sys.exit("wdl_fit.py: too few scored games")
    counts = [sum(1 for _, _, o in train if o == k) for k in (WIN, DRAW, LOSS)]
    shares = [c / len(train) for c in counts]
    print("games %d (%d held out; %d more left out, not ended on the board); positions: %d to "
          "fit, %d held out" % (len(games), len(range(0, len(games), args.holdout)), left_out,
                                len(train), len(test)))
    print("training outcome shares for the mover: win %.3f draw %.3f loss %.3f" % tuple(shares))

    params, train_loss = fit(train, args.degree)
    n = args.degree + 1
    test_loss, _ = loss_and_gradient(params, args.degree, test)
    const_train, const_test = constant_loss(shares, train), constant_loss(shares, test)
    print("log loss (nats per position)   model   constant")
    print("  fitted games               %7.4f   %7.4f" % (train_loss, const_train))
    print("  held-out games             %7.4f   %7.4f   (%.1f %% lower)"
          % (test_loss, const_test, 100 * (1 - test_loss / const_test)))
    for kind, name in ((WIN, "win"), (DRAW, "draw")):
        print("held-out calibration: predicted %s share, positions, mean predicted, observed"
              % name)
        for low, high, count, predicted, observed in calibration(params, args.degree, test, kind):
            print("  %.1f-%.1f %7d   %.3f   %.3f" % (low, high, count, predicted, observed))
    for m in (78, 60, 44, 30, 16):
        a = poly(params[:n], scaled_material(m))
        b = poly(params[n:], scaled_material(m))
        print("material %2d: a %6.1f cp, b %6.1f cp" % (m, 100 * a, 100 * b))
    # Coefficients in centipawns, lowest power first, as search/wdl.cpp's cubics take them.
    for name, coeffs in (("a", params[:n]), ("b", params[n:])):
        padded = list(coeffs) + [0.0] * (4 - n)
        print("%s: {%s}" % (name, ", ".join("%.4f" % (100 * c) for c in padded)))


if __name__ == "__main__":
    main()
