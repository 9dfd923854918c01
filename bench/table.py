#!/usr/bin/env python3
"""The game's measurements in one table, each taken in this run, side by side with its yardstick.

    bench/table.py BUILD_DIR

BUILD_DIR holds glimora, bare_sdl and frame_bench (the bench preset: build-bench/). Needs an X
display (bench/run.sh starts Xvfb when there is none) and xdotool for the idle question screen.

  - start-up: process start to the first presented frame, and to the process's end, for the game
    and for a bare SDL program that opens a window of the same size and presents one frame
    (medians of RUNS runs, default 10, taken in turns);
  - memory (resident set) in a window at the main menu and after levels 1, 10, 50 and 299
    (LEVELS="1 10 50 299" to choose others), typing each word (bench/memory_levels.py);
  - processor time of the idle main menu and of the idle question screen over IDLE_SECONDS
    (default 20), from the kernel's nanosecond counts of every thread of the process;
  - the software renderer's frame of the win overlay (frame_bench's winOverlay: the median and the
    longest frame of its entrance);
  - a headless `shot` (a 640 x 1136 PNG).

SHOTS=DIR saves the window of each idle measurement, and of the last question and the menu after
the levels, there, to see that each showed what it should.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import memory_levels  # noqa: E402

RUNS = int(os.environ.get("RUNS", "10"))
IDLE_SECONDS = float(os.environ.get("IDLE_SECONDS", "20"))
LEVELS = [int(x) for x in os.environ.get("LEVELS", "1 10 50 299").split()]
# The levels are played with a frame every FRAME_MS of the game's clock while it waits (the same
# game, six times fewer frames to draw: 299 levels in a few minutes instead of twenty).
FRAME_MS = float(os.environ.get("FRAME_MS", "100"))
WINDOW = (480, 852)  # the bare program's window
ENV = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))


def first_frame_and_exit(cmd):
    """Milliseconds from the spawn to the first frame shown, and to the process's end."""
    t0 = time.monotonic_ns()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=ENV)
    shown = None
    for line in proc.stdout:
        if line.startswith("first frame shown "):
            shown = int(line.split()[3])
    proc.wait()
    t1 = time.monotonic_ns()
    if shown is None or proc.returncode != 0:
        raise SystemExit(f"{cmd[0]}: no first frame reported (exit code {proc.returncode})")
    return (shown - t0) / 1e6, (t1 - t0) / 1e6


def startup(build, docs):
    game = [str(build / "glimora"), "--exit-after-first-frame", "--documents", docs,
            "--window", f"{WINDOW[0]}x{WINDOW[1]}"]
    bare = [str(build / "bare_sdl")]
    first_frame_and_exit(game)  # the first run writes the store and warms the caches
    first_frame_and_exit(bare)
    g, b = [], []
    for _ in range(RUNS):
        g.append(first_frame_and_exit(game))
        b.append(first_frame_and_exit(bare))
    med = lambda runs, i: statistics.median(r[i] for r in runs)  # noqa: E731
    return (med(g, 0), med(b, 0)), (med(g, 1), med(b, 1))


def cpu_ns(pid):
    """Processor time of every thread of the process so far, in nanoseconds."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def window_of(pid):
    for _ in range(100):
        out = subprocess.run(["xdotool", "search", "--pid", str(pid), "--name", "Glimora"],
                             capture_output=True, text=True).stdout.split()
        if out:
            return out[-1]
        time.sleep(0.1)
    raise SystemExit("the game's window did not appear")


def idle_cpu(build, docs, taps, shot=None):
    """Percent of one core the game uses over IDLE_SECONDS after the taps (in content units of
    the 320 x 568 screen, each with the seconds to wait after it)."""
    proc = subprocess.Popen([str(build / "glimora"), "--documents", docs, "--window", f"{WINDOW[0]}x{WINDOW[1]}",
                             "--locale", "en"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=ENV)
    try:
        win = window_of(proc.pid)
        time.sleep(1.5)
        # The window may have been made larger than asked (its minimum size): content units to pixels.
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", win], capture_output=True,
                                  text=True).stdout
        size = dict(line.split("=", 1) for line in geometry.split())
        kx, ky = int(size["WIDTH"]) / 320, int(size["HEIGHT"]) / 568
        for x, y, wait in taps:
            subprocess.run(["xdotool", "mousemove", "--window", win, str(round(x * kx)), str(round(y * ky)),
                            "click", "1"], check=True)
            time.sleep(wait)
        time.sleep(3)  # tweens and the opening sounds are over by then
        c0, t0 = cpu_ns(proc.pid), time.monotonic_ns()
        time.sleep(IDLE_SECONDS)
        c1, t1 = cpu_ns(proc.pid), time.monotonic_ns()
        if shot:
            crop = f"{size['WIDTH']}x{size['HEIGHT']}+{size['X']}+{size['Y']}"
            subprocess.run(["import", "-window", "root", "-crop", crop, shot], check=False)
        return 100.0 * (c1 - c0) / (t1 - t0)
    finally:
        proc.terminate()
        proc.wait(timeout=10)


def win_overlay_frame(build):
    """Median and longest milliseconds of the win overlay's frames in frame_bench (every frame of
    its entrance); None when it has no such benchmark."""
    out = subprocess.run([str(build / "frame_bench"), "--benchmark_filter=winOverlay", "--benchmark_format=json"],
                         capture_output=True, text=True, env=ENV)
    try:
        rows = json.loads(out.stdout)["benchmarks"]
    except (ValueError, KeyError):
        return None
    for r in rows:
        if "median_ms" in r:
            return r["median_ms"], r.get("max_ms", float("nan"))
    return None


def headless_shot(build, docs):
    """Milliseconds a headless `shot` adds to a script: 10 shots against none."""
    def script_ms(shots):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write("wait 1000\n")
            for i in range(shots):
                f.write(f"shot {docs}/shot{i}.png\n")
            name = f.name
        t0 = time.monotonic_ns()
        subprocess.run([str(build / "glimora"), "--headless", "--script", name, "--documents", docs],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, env=ENV)
        os.unlink(name)
        return (time.monotonic_ns() - t0) / 1e6
    os.makedirs(docs, exist_ok=True)
    script_ms(0)
    return statistics.median((script_ms(10) - script_ms(0)) / 10 for _ in range(3))


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = Path(sys.argv[1]).resolve()
    shots = os.environ.get("SHOTS")
    rows = []
    with tempfile.TemporaryDirectory() as work:
        (first, bare_first), (end, bare_end) = startup(build, f"{work}/start")
        rows.append(("start to first frame", f"{first:.0f} ms", f"bare SDL {bare_first:.0f} ms",
                     f"{first / bare_first:.2f} x", "< 1.3 x"))
        rows.append(("start to exit", f"{end:.0f} ms", f"bare SDL {bare_end:.0f} ms",
                     f"{end / bare_end:.2f} x", "< 1.5 x"))
        memory = memory_levels.play_levels(str(build / "glimora"), LEVELS, shots, frame_ms=FRAME_MS)
        level1 = dict(memory).get("after level 1")
        for name, mb in memory:
            if name == "main menu":
                rows.append(("memory: main menu", f"{mb:.1f} MB", "", "", "< 100 MB"))
            else:
                above = f"{mb - level1:+.1f} MB on level 1" if level1 and name != "after level 1" else ""
                goal = "<= level 1 + 10 MB" if name == f"after level {max(LEVELS)}" else ""
                rows.append((f"memory: {name}", f"{mb:.1f} MB", "", above, goal))
        menu = idle_cpu(build, f"{work}/menu", [], shots and f"{shots}/idle_menu.png")
        rows.append((f"idle main menu, {IDLE_SECONDS:.0f} s", f"{menu:.3f} %", "", "", "0.00 %"))
        # Play, then the tutorial's slides, as a first-time player.
        question = idle_cpu(build, f"{work}/question",
                            [(160, 105, 0.8), (160, 300, 0.5), (160, 300, 1.1), (160, 300, 0.5), (160, 300, 0.5),
                             (160, 300, 0.8)], shots and f"{shots}/idle_question.png")
        rows.append((f"idle question screen, {IDLE_SECONDS:.0f} s", f"{question:.3f} %", "", "", "< 2 %"))
        frame = win_overlay_frame(build)
        rows.append(("win overlay frame, software, 640 x 1136",
                     f"{frame[0]:.2f} ms (longest {frame[1]:.1f})" if frame else "not measured", "", "", "< 5 ms"))
        shot = headless_shot(build, f"{work}/shots")
        rows.append(("a headless shot, 640 x 1136 PNG", f"{shot:.0f} ms", "", "", ""))
    head = ("measure", "game", "yardstick", "ratio", "goal")
    widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(len(head))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"  # noqa: E731
    print(line(head))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))
    return 0


if __name__ == "__main__":
    sys.exit(main())
