#!/usr/bin/env python3
"""go mate over a suite: the mates stockfish finds, answered by go mate N.

Usage: wac_mates.py [--reference ENGINE] [--seconds S] [--most N] [--bound S]
                    [--no-mate N,N,...] [--no-mate-positions K] [--no-mate-bound S] ENGINE [EPD]

Every position of the suite (tests/data/wac.epd by default) is searched first by the
reference engine (stockfish by default, never ENGINE itself) for S seconds (2): a "score
mate k" with k of at most N (6) marks a mate in k. ENGINE then gets "go mate k" on each
such position: its answer must come within the bound (10 s), carry a "score mate" of k or
less, and be a mating move, which the reference confirms by a search of the position
after it (the side to move is mated there). On the first K (22) positions without such a
mate, ENGINE gets "go mate n" for each n of the no-mate list (5,6,8): each answer must
come within the no-mate bound (20 s). Prints each failure, the slowest answer by n and
the counts; exit status 1 when one failed."""
import argparse
import os
import shutil
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from match import UciEngine  # noqa: E402
from wac import read_suite  # noqa: E402

MATE = re.compile(r" score mate (-?\d+)")
TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def search(engine, fen, go, bound, moves=""):
    """(seconds, best move, last mate score or None) of one search; seconds is None
    when no bestmove came within `bound`."""
    engine.send("position fen " + fen + (" moves " + moves if moves else ""))
    engine.send(go)
    started = engine.last_write
    deadline = time.monotonic() + bound
    mate = None
    while True:
        line = engine.read(deadline - time.monotonic())
        if line is None:
            engine.send("stop")
            while not (engine.read(10.0) or "bestmove").startswith("bestmove"):
                pass
            return None, None, mate
        if line.startswith("info") and " score " in line:
            m = MATE.search(line)
            mate = int(m.group(1)) if m else None
        if line.startswith("bestmove"):
            words = line.split()
            return engine.last_read - started, words[1] if len(words) > 1 else "", mate


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--reference", default=shutil.which("stockfish") or "/usr/games/stockfish")
    parser.add_argument("--seconds", type=float, default=2.0)
    parser.add_argument("--most", type=int, default=6)
    parser.add_argument("--bound", type=float, default=10.0)
    parser.add_argument("--no-mate", default="5,6,8")
    parser.add_argument("--no-mate-positions", type=int, default=22)
    parser.add_argument("--no-mate-bound", type=float, default=20.0)
    parser.add_argument("engine")
    parser.add_argument("epd", nargs="?", default=os.path.join(TOP, "tests", "data", "wac.epd"))
    args = parser.parse_args()
    no_mate = [int(n) for n in args.no_mate.split(",") if n]
    engine = UciEngine("engine", "uci", args.engine)
    reference = UciEngine("reference", "uci", args.reference)
    engine.start()
    reference.start()
    failures, mates, others = 0, 0, 0
    slowest = {}  # "mate k" or "no mate n" -> (seconds, position)

    def note(what, ident, seconds, bound):
        t = seconds if seconds is not None else bound
        if what not in slowest or t > slowest[what][0]:
            slowest[what] = (t, ident)

    try:
        for ident, fen, _ in read_suite(args.epd):
            _, _, k = search(reference, fen, "go movetime %d" % int(args.seconds * 1000), args.seconds + 30)
            if k is not None and 0 < k <= args.most:
                mates += 1
                seconds, best, mate = search(engine, fen, "go mate %d" % k, args.bound)
                mated = None
                if seconds is not None:
                    _, reply, after = search(reference, fen, "go movetime 1000", 31, best)
                    mated = (after is not None and after <= 0) or reply in ("0000", "(none)")
                ok = seconds is not None and mate is not None and 0 < mate <= k and mated
                note("mate in %d" % k, ident, seconds, args.bound)
                if k == args.most:
                    print("%s go mate %d: %s in %.2f s" % (ident, k, best, seconds if seconds is not None else -1))
                if not ok:
                    failures += 1
                    print("FAIL %s: go mate %d answered %s, score mate %s, %s" %
                          (ident, k, best, mate, "%.2f s" % seconds if seconds is not None else "no answer"))
            elif others < args.no_mate_positions:
                others += 1
                for n in no_mate:
                    seconds, best, mate = search(engine, fen, "go mate %d" % n, args.no_mate_bound)
                    note("no mate, go mate %d" % n, ident, seconds, args.no_mate_bound)
                    if seconds is None:
                        failures += 1
                        print("FAIL %s: go mate %d (no mate in %d by the reference): no answer within %.0f s" %
                              (ident, n, args.most, args.no_mate_bound))
            sys.stdout.flush()
    finally:
        engine.stop()
        reference.stop()
    for what in sorted(slowest):
        print("slowest %-22s %6.2f s (%s)" % (what, slowest[what][0], slowest[what][1]))
    print("%d positions with a mate in %d or fewer, %d without asked; %d failed" %
          (mates, args.most, others, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
