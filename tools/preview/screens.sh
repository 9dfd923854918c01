#!/usr/bin/env bash
# Plays the game headless from a fresh install and keeps a screenshot of every screen it passes,
# in tools/preview/screens/. Usage: tools/preview/screens.sh [path/to/glimora]  (default build/glimora)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
game="${1:-$root/build/glimora}"
out="$root/tools/preview/screens"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

tutorial() { for _ in 1 2 3 4 5; do echo "tap 160 300"; echo "wait 400"; done; }
next() { echo "tap 160 478"; echo "wait 700"; }

# Level 1 from a fresh install: menu, tutorial, a wrong board, a revealed letter, the solved word.
{
  echo "wait 800"; echo "shot $out/main_menu.png"
  echo "tap 160 105"; echo "wait 1300"; echo "shot $out/tutorial_slide1.png"
  tutorial; echo "wait 600"; echo "shot $out/question_fresh.png"
  echo "type pleat"; echo "wait 150"; echo "shot $out/question_wrong.png"
  for _ in 1 2 3 4 5; do echo "key Backspace"; done
  echo "tap 160 440"; echo "wait 900"; echo "shot $out/question_revealed.png"
  echo "type apple"; echo "wait 150"; echo "shot $out/question_solved.png"
  echo "wait 700"; echo "shot $out/question_picture3.png"
  echo "wait 2600"; echo "shot $out/win_level1.png"
  next
  # Levels 2 to 10 with the skip key; the win overlay of the first bonus level.
  for level in $(seq 2 10); do
    echo "tap 58 440"; echo "wait 4000"
    [ "$level" = 10 ] || next
  done
  echo "shot $out/win_level10.png"
  next; echo "tap 266 440"; echo "wait 900"; echo "shot $out/question_bomb.png"
  echo "key Escape"; echo "wait 700"; echo "shot $out/main_menu_level11.png"
} >"$work/first.txt"
"$game" --headless --script "$work/first.txt" --documents "$work/docs1" >"$work/first.log" 2>&1

# The whole category with the skip key, then the completed screen.
{
  echo "wait 800"; echo "tap 160 105"; echo "wait 600"; tutorial
  for _ in $(seq 299); do echo "tap 58 440"; echo "wait 4000"; next; done
  echo "shot $out/completed.png"
} >"$work/all.txt"
"$game" --headless --script "$work/all.txt" --documents "$work/docs2" >"$work/all.log" 2>&1

# The settings (sound off, the flags, German), how-to-play, and the rating prompt of a 7th start.
{
  echo "wait 800"; echo "tap 160 277"; echo "wait 400"; echo "shot $out/settings.png"
  echo "tap 90 275"; echo "wait 300"; echo "shot $out/settings_sound_off.png"; echo "tap 90 275"
  echo "tap 230 273"; echo "wait 400"; echo "shot $out/language_flags.png"
  echo "tap 132 256"; echo "wait 400"; echo "shot $out/settings_de.png"
  echo "key Escape"; echo "wait 300"; echo "tap 30 22"; echo "wait 400"; echo "shot $out/how_to_play_de.png"
} >"$work/settings.txt"
"$game" --headless --script "$work/settings.txt" --documents "$work/docs3" >"$work/settings.log" 2>&1
mkdir -p "$work/docs4" && printf 6 >"$work/docs4/r.cfg"
printf 'wait 1600\nshot %s\n' "$out/rating_prompt.png" >"$work/rating.txt"
"$game" --headless --script "$work/rating.txt" --documents "$work/docs4" >"$work/rating.log" 2>&1

# Compact copies for the repository.
for f in "$out"/*.png; do convert "$f" -resize 50% -strip "$f"; done
echo "screens: $(ls "$out" | wc -l) pictures in $out"
