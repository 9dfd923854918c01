#!/usr/bin/env python3
"""Memory of the game in a window over the levels.

Plays a fresh install by typing the words (from data/content_en.json) through the game's
interactive script mode and prints the resident memory (RSS) of the process at the main menu
and after the levels asked for. Needs an X display: run it under xvfb-run, e.g.

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/memory_levels.py build/glimora 1 10 50

FRAME_MS=50 draws a frame every 50 ms of the game's clock while it waits (the same game in a
third of the time; bench/table.py does so for the long run). With SHOTS=DIR it also saves the window (margins included) on the last question and back at
the main menu, to look at what was drawn after pictures were let go.
"""
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def play_levels(game, marks, shots=None, frame_ms=None):
    """Plays a fresh install up to the last of `marks`; (name, MB) rows: the main menu, then
    each level of `marks` just after it was solved. With `frame_ms` the waits after the main
    menu draw a frame every frame_ms milliseconds of the game's clock instead of 60 a second:
    the same levels played, in less time."""
    words = [v["word"] for v in json.loads((ROOT / "data/content_en.json").read_text()).values()]
    marks = [m for m in sorted(set(marks)) if 1 <= m <= len(words)]
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    rows = []
    with tempfile.TemporaryDirectory() as docs:
        proc = subprocess.Popen([game, "--script", "-", "--documents", docs, "--locale", "en"],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                text=True, env=env)

        def run(cmd):
            proc.stdin.write(cmd + "\n")
            proc.stdin.flush()
            answer = proc.stdout.readline().strip()
            if answer.startswith("error"):
                raise SystemExit(f"{cmd}: {answer}")
            return answer

        run("wait 1500")
        rows.append(("main menu", rss_mb(proc.pid)))
        if frame_ms:
            run(f"frames {frame_ms}")
        # Play, then through the tutorial's slides.
        for cmd in ["tap 160 105", "wait 600", "tap 160 300", "wait 300", "tap 160 300", "wait 900",
                    "tap 160 300", "wait 300", "tap 160 300", "wait 300", "tap 160 300", "wait 500"]:
            run(cmd)
        for level, word in enumerate(words[: marks[-1]] if marks else [], start=1):
            run("type " + word)
            run("wait 3500")
            if level in marks:
                rows.append((f"after level {level}", rss_mb(proc.pid)))
            run("tap 160 478")
            run("wait 600")
        # The window as the player sees it, on the last question and back at the menu.
        if shots:
            run(f"screen {shots}/question.png")
            run("key Escape")
            run("wait 600")
            run(f"screen {shots}/menu.png")
        run("quit")
        proc.wait(timeout=30)
    return rows


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    marks = [int(a) for a in sys.argv[2:]] or [1, 10, 50]
    frame_ms = os.environ.get("FRAME_MS")
    for name, mb in play_levels(sys.argv[1], marks, os.environ.get("SHOTS"), frame_ms and float(frame_ms)):
        print(f"{name:>16}: {mb:7.1f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
