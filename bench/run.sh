#!/usr/bin/env bash
# The game's measurements on this machine (after `cmake --build --preset bench`):
#   1. time from process start to the first presented frame of the demo scene, against a bare
#      SDL program that opens a window and presents one frame (median of several runs, a ratio);
#   2. CPU use of the idle demo window over 10 s (goal: under 1 % of one core);
#   3. the cost of drawing a frame of 300 objects with 50 texts in the software renderer at
#      640 x 1136 pixels (goal: under 4 ms).
# Needs an X display; without one it starts Xvfb for the run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build-bench}
GAME=$BUILD/glimora
BARE=$BUILD/bare_sdl
RUNS=${RUNS:-10}
IDLE_SECONDS=${IDLE_SECONDS:-10}

for f in "$GAME" "$BARE" "$BUILD/frame_bench"; do
  [ -x "$f" ] || { echo "missing $f: build the bench preset first (make bench)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  display=":$((90 + RANDOM % 9))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  sleep 1
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Median wall time in ms of running "$@" RUNS times.
median_ms() {
  local times=()
  for _ in $(seq "$RUNS"); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m/1000}'
}

echo "== start-up: process start to first presented frame (median of $RUNS)"
"$GAME" --demo --exit-after-first-frame --documents "$work/docs" >/dev/null 2>&1  # first run writes the demo pictures
game_ms=$(median_ms "$GAME" --demo --exit-after-first-frame --documents "$work/docs")
bare_ms=$(median_ms "$BARE")
echo "game: $game_ms ms   bare SDL: $bare_ms ms   ratio: $(awk -v g="$game_ms" -v b="$bare_ms" 'BEGIN {printf "%.2f", g/b}')"

echo "== idle CPU of the demo window over $IDLE_SECONDS s"
"$GAME" --demo --documents "$work/docs" >/dev/null 2>&1 &
game_pid=$!
sleep 3  # start-up and the opening tween are over by then
ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
hz=$(getconf CLK_TCK)
c0=$(ticks)
t0=$(date +%s%N)
sleep "$IDLE_SECONDS"
c1=$(ticks)
t1=$(date +%s%N)
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
awk -v c="$((c1 - c0))" -v hz="$hz" -v ns="$((t1 - t0))" \
  'BEGIN {printf "cpu: %.2f %% of one core (%d ticks of 1/%d s in %.1f s)\n", 100 * c / hz / (ns / 1e9), c, hz, ns / 1e9}'

echo "== frame of 300 objects with 50 texts, software renderer, 640 x 1136"
"$BUILD/frame_bench" --benchmark_min_time=1
