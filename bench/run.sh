#!/usr/bin/env bash
# The game's measurements on this machine in one table (after `cmake --build --preset bench`):
# start-up and exit against a bare SDL window, memory over the levels, idle processor time of the
# main menu and of the question screen, the win overlay's software frame and a headless shot.
# bench/table.py says how each is taken. Needs an X display; without one it starts Xvfb for the run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build-bench}

for f in glimora bare_sdl frame_bench; do
  [ -x "$BUILD/$f" ] || { echo "missing $BUILD/$f: build the bench preset first (make bench)" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "bench: needs xdotool (scripts/install-deps.sh xdotool)" >&2; exit 1; }

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  display=":$((90 + RANDOM % 9))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  sleep 1
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
python3 bench/table.py "$BUILD"
