#!/usr/bin/env bash
# Measures how well the texts over pictures, tiles and dimmed screens stand out: plays level 1
# headless in English, German, French and Swedish, keeps a screenshot and a text mask of the
# tutorial's first slide, a wrong board and the win overlay, and runs contrast.py on each pair.
# Usage: tools/preview/legibility.sh [path/to/glimora] [folder for the pictures]
# Exit status 1 when a text falls below 4.5:1.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
game="${1:-$root/build/glimora}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="${2:-$work/shots}"
mkdir -p "$out"
# The check needs Pillow and NumPy (python3-pil, python3-numpy); prefer the system's Python.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3

status=0
for lang in en de fr sv; do
  word="$("$python" -c "import json,sys; print(json.load(open(sys.argv[1]))['apple']['word'])" \
    "$root/data/content_$lang.json")"
  wrong="$(printf '%s' "$word" | rev)"
  {
    echo "wait 800"; echo "tap 160 105"; echo "wait 1300"
    echo "shot $out/${lang}_tutorial.png"; echo "mask $out/${lang}_tutorial_mask.png tutorial_text"
    for _ in 1 2 3 4 5; do echo "tap 160 300"; echo "wait 400"; done
    echo "wait 600"
    echo "text $wrong"; echo "wait 400"
    echo "shot $out/${lang}_wrong.png"; echo "mask $out/${lang}_wrong_mask.png verdict"
    echo "wait 1000"
    for _ in $(seq ${#wrong}); do echo "key Backspace"; done
    echo "text $word"; echo "wait 3600"
    echo "shot $out/${lang}_win.png"; echo "mask $out/${lang}_win_mask.png winGroup"
  } >"$work/$lang.txt"
  if ! "$game" --headless --locale "$lang" --script "$work/$lang.txt" --documents "$work/docs_$lang" \
    >"$work/$lang.log" 2>&1; then
    echo "legibility: the $lang run failed:" >&2
    tail -5 "$work/$lang.log" >&2
    status=1
    continue
  fi
  for screen in tutorial wrong win; do
    "$python" "$root/tools/preview/contrast.py" "$out/${lang}_$screen.png" "$out/${lang}_${screen}_mask.png" ||
      status=1
  done
done
exit $status
