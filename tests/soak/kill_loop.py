#!/usr/bin/env python3
"""Plays the game headless and kills it at random moments, again and again, then checks that
nothing the game had shown as done was lost and that its files stay sound.

  tests/soak/kill_loop.py [--count N] [--binary PATH] [--seed S]

Each round starts the game on the same documents folder, plays words by typing them and is
killed with SIGKILL after a random time. After every round: the progress database passes SQLite's
integrity check, "s.cfg" reads as key=value lines, the level shown at the next start is never
below the last one the player reached, and no temporary file is left over once the game has
started again. Run it long (--count 500) by hand; `make test` runs a few rounds.
"""

import argparse
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def words():
    table = json.loads((ROOT / "data" / "content_en.json").read_text(encoding="utf-8"))
    return {key: entry["word"] for key, entry in table.items()}


class Game:
    def __init__(self, binary, documents):
        self.proc = subprocess.Popen([binary, "--headless", "--script", "-", "--documents", documents,
                                      "--locale", "en"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, encoding="utf-8")

    def send(self, line):
        """One command, one answer line; None once the game is gone."""
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
            answer = self.proc.stdout.readline()
        except (BrokenPipeError, ValueError, OSError):
            return None
        return answer.rstrip("\n") if answer else None

    def level_key(self):
        """The word key of the question screen in front, from its first picture."""
        answer = self.send("dump -")
        if not answer or not answer.startswith("{"):
            return None
        try:
            objects = json.loads(answer).get("objects", [])
        except ValueError:  # cut off by the kill
            return None
        for obj in objects:
            if obj.get("name") == "picture1" and obj.get("image", "").startswith("content/"):
                return Path(obj["image"]).stem[:-1]
        return None

    def kill(self):
        try:
            self.proc.kill()
        except ProcessLookupError:
            pass
        self.proc.wait()


def check_files(documents):
    problems = []
    db = Path(documents) / "boxes.sqlite"
    if db.exists():
        # Read-write: after a kill SQLite first rolls back the journal of the cut transaction, as
        # the game does when it starts again.
        con = sqlite3.connect(db)
        result = con.execute("PRAGMA integrity_check").fetchone()[0]
        con.close()
        if result != "ok":
            problems.append(f"integrity check: {result}")
    cfg = Path(documents) / "s.cfg"
    if cfg.exists():
        for line in cfg.read_text(encoding="utf-8", errors="replace").splitlines():
            if "=" not in line:
                problems.append(f"s.cfg holds a line that is not key=value: {line!r}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=20)
    parser.add_argument("--binary", default=str(ROOT / "build-asan" / "glimora"))
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    order = json.loads((ROOT / "data" / "content_master.json").read_text())["arcade"]
    word_of = words()
    reached = 0  # the highest level the player saw in front of them
    rounds_completed = 0
    problems = []
    with tempfile.TemporaryDirectory(prefix="glimora-kill-") as documents:
        for round_no in range(1, args.count + 1):
            game = Game(args.binary, documents)
            timer = threading.Timer(rng.uniform(0.5, 4.0), game.kill)
            timer.start()
            game.send("wait 800")
            game.send("tap 160 105")  # play
            game.send("wait 600")
            key = game.level_key()
            if key is not None:
                level = order.index(key) + 1
                if level < reached:
                    problems.append(f"round {round_no}: level {level} after level {reached} was reached")
                reached = max(reached, level)
                leftovers = [p.name for p in Path(documents).iterdir() if ".tmp-" in p.name]
                if leftovers:
                    problems.append(f"round {round_no}: temporaries left after start: {leftovers}")
                for pause in (300, 900, 300, 300, 500):  # the tutorial of a first play, if it is there
                    game.send("tap 160 300")
                    game.send(f"wait {pause}")
            while key is not None:
                if game.send("type " + word_of[key]) is None or game.send("wait 3600") is None:
                    break
                game.send("tap 160 478")  # next word
                game.send("wait 700")
                key = game.level_key()
                if key is not None:
                    reached = max(reached, order.index(key) + 1)
            timer.cancel()
            game.kill()
            problems += [f"round {round_no}: {p}" for p in check_files(documents)]
            if reached == len(order):  # the category is done: begin a fresh install
                for p in Path(documents).iterdir():
                    if p.is_file():
                        p.unlink()
                reached = 0
                rounds_completed += 1
    for p in problems:
        print(p)
    print(f"kill loop: {args.count} rounds, the category finished {rounds_completed} time(s), "
          f"level {reached} reached now, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
