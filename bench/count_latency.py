#!/usr/bin/env python3
"""How soon Orvik answers isready while perftest and speed run, and how soon ? stops them.

Usage: count_latency.py [--tries N] [--depth D] ENGINE [ENGINE ...]

For each engine, under UCI from the start position: "perftest D" (9 by default) is sent,
then N times (20 by default) after a pause of 0.1-0.4 s "isready" (the time to readyok is
taken); then "?" and "isready" (the time to that readyok is the time the count took to
stop). The same for "speed". An engine that does not answer within 2 s is marked with
inf and its run is given up. Prints the median, 90th percentile and worst of each, in
milliseconds."""
import argparse
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from answer_latency import answer_ms, percentile  # noqa: E402
from match import UciEngine  # noqa: E402

TIMEOUT = 2.0


def measure(path, command, tries, rng):
    """isready times during `command` and the time ? took to stop it, or None when an
    answer never came (the engine is then left behind)."""
    engine = UciEngine(path, "uci", path)
    engine.start()
    try:
        engine.send("position startpos")
        engine.send(command)
        ready = []
        for _ in range(tries):
            time.sleep(rng.uniform(0.1, 0.4))
            ready.append(answer_ms(engine, "isready", "readyok", TIMEOUT))
            if ready[-1] == float("inf"):
                return ready, None
        engine.send("?")
        stopped = answer_ms(engine, "isready", "readyok", TIMEOUT)
        return ready, stopped
    finally:
        engine.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tries", type=int, default=20)
    parser.add_argument("--depth", type=int, default=9)
    parser.add_argument("engines", nargs="+")
    args = parser.parse_args()
    rng = random.Random(1)
    print("%-30s %-12s %8s %8s %8s %12s" % ("engine", "command", "median", "p90", "worst", "? stops in"))
    for command in ("perftest %d" % args.depth, "speed"):
        for path in args.engines:
            ready, stopped = measure(path, command, args.tries, rng)
            print("%-30s %-12s %8.1f %8.1f %8.1f %12s" % (
                path[-30:], command, percentile(ready, 0.5), percentile(ready, 0.9), max(ready),
                "%.1f" % stopped if stopped is not None else "-"))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
