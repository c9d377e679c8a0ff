#!/usr/bin/env python3
"""Think time of one engine under UCI and under xboard at the same clock.

Usage: uci_xboard_time.py [--games N] [--tc BASE+INC ...] [--plies P] ENGINE [ENGINE ...]

For each engine and each control (1+0.01 and 5+0.05 by default) the engine under UCI
plays the same engine under xboard, N games (10 by default) from the openings of
match.py with alternating colours and at most P plies (120), so both dialogues meet
the same kind of positions on the same clock. A single thread drives both and reads each
answer as soon as it comes (match.py's reader threads take some milliseconds a line,
which a UCI engine, with two lines for every thinking line, pays twice): the time of a
move runs from the write of go (or the opponent's move) to the move line. Prints each
dialogue's mean time a move, the ratio UCI / xboard (1.0: the same time for the same
clock) and the time forfeits."""
import argparse
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from match import OPENINGS  # noqa: E402


class Side:
    """An engine process read line by line without threads."""

    def __init__(self, path):
        self.dir = tempfile.mkdtemp(prefix="uxt")
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, cwd=self.dir)
        self.buffer = b""

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def line(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                return None
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                return None
            self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\n", 1)
        return text.decode(errors="replace").rstrip("\r")

    def until(self, test, timeout=10.0):
        deadline = time.monotonic() + timeout
        while True:
            text = self.line(deadline - time.monotonic())
            if text is None or test(text):
                return text

    def close(self):
        try:
            self.send("quit")
            self.proc.wait(timeout=5)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


def play(path, base, inc, games, plies):
    """Mean ms a move under UCI and xboard, and the forfeits of each."""
    uci, xb = Side(path), Side(path)
    uci.send("uci")
    uci.until(lambda t: t == "uciok")
    xb.send("xboard")
    xb.send("protover 2")
    xb.until(lambda t: "done=1" in t)
    spent = {"uci": [], "xboard": []}
    forfeits = {"uci": 0, "xboard": 0}
    for game in range(games):
        opening = OPENINGS[(game // 2) % len(OPENINGS)].split()
        uci_white = game % 2 == 0
        uci.send("ucinewgame")
        uci.send("isready")
        uci.until(lambda t: t == "readyok")
        xb.send("new")
        xb.send("level 0 %d:%02d %g" % (int(base // 60), int(base % 60), inc))
        xb.send("post")
        xb.send("easy")
        xb.send("force")
        for m in opening:
            xb.send(m)
        moves = list(opening)
        clock = [base, base]  # White, Black
        xb_started = False
        while len(moves) < plies:
            white = len(moves) % 2 == 0
            me = 0 if white else 1
            if white == uci_white:
                uci.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
                started = time.monotonic()
                uci.send("go wtime %d btime %d winc %d binc %d" % (clock[0] * 1000, clock[1] * 1000, inc * 1000,
                                                                   inc * 1000))
                answer = uci.until(lambda t: t.startswith("bestmove"), clock[me] + 5.0)
                name = "uci"
                move = answer.split()[1] if answer and len(answer.split()) > 1 else None
            else:
                xb.send("time %d" % max(0, int(clock[me] * 100)))
                xb.send("otim %d" % max(0, int(clock[1 - me] * 100)))
                started = time.monotonic()
                if xb_started:
                    xb.send(moves[-1])
                else:
                    xb.send("go")
                    xb_started = True
                answer = xb.until(lambda t: t.startswith("move ") or "resign" in t or t[:3] in ("1-0", "0-1", "1/2"),
                                  clock[me] + 5.0)
                name = "xboard"
                move = answer.split()[1] if answer and answer.startswith("move ") else None
            elapsed = time.monotonic() - started
            if move is None or move in ("0000", "(none)"):
                break
            spent[name].append(elapsed * 1000.0)
            clock[me] += inc - elapsed
            if clock[me] < 0:
                forfeits[name] += 1
                break
            if name == "uci" and not xb_started:
                xb.send(move)  # once it plays, the xboard side hears the move at its turn
            moves.append(move)
        xb.send("force")
        xb.send("ping 1")
        xb.until(lambda t: t.startswith("pong"))
    uci.close()
    xb.close()
    return ({k: sum(v) / max(1, len(v)) for k, v in spent.items()}, {k: len(v) for k, v in spent.items()}, forfeits)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--games", type=int, default=10)
    parser.add_argument("--plies", type=int, default=120)
    parser.add_argument("--tc", action="append")
    parser.add_argument("engines", nargs="+")
    args = parser.parse_args()
    controls = args.tc or ["1+0.01", "5+0.05"]
    print("%-30s %-8s %10s %10s %7s %8s %s" % ("engine", "control", "UCI ms", "xboard ms", "ratio", "moves",
                                                "forfeits (UCI, xboard)"))
    for control in controls:
        base, _, inc = control.partition("+")
        for path in args.engines:
            ms, counts, forfeits = play(path, float(base), float(inc or 0), args.games, args.plies)
            print("%-30s %-8s %10.1f %10.1f %7.2f %4d/%-4d %d, %d" % (
                path[-30:], control, ms["uci"], ms["xboard"], ms["uci"] / max(ms["xboard"], 0.01), counts["uci"],
                counts["xboard"], forfeits["uci"], forfeits["xboard"]))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
