#!/usr/bin/env bash
# Re-creates all game content from its sources: the word tables, the word pictures, the fonts,
# sounds and UI pictures, and the licence list. Needs npm and Debian packages; it is slow.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
python3 "$root/tools/words/build.py"
python3 "$root/tools/texts/check.py"
bash "$root/tools/pictures/build.sh"
bash "$root/tools/assets-ui.sh"
bash "$root/tools/licenses.sh"
