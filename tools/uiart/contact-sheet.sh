#!/usr/bin/env bash
# Contact sheets of the UI art on a checker background (so transparency shows):
#   tools/preview/ui_small.png    icons, tiles, buttons, badges
#   tools/preview/ui_large.png    backgrounds, panels, launch pictures
# usage: contact-sheet.sh [ASSETS_DIR] [OUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
assets="${1:-$root/assets}"
out="${2:-$root/tools/preview}"
font="$root/assets/fonts/Roboto-Regular.ttf"
mkdir -p "$out"

small=() large=()
while IFS= read -r f; do
  read -r w h < <(identify -format '%w %h\n' "$f")
  if [ "$w" -ge 600 ] || [ "$h" -ge 600 ]; then large+=("$f"); else small+=("$f"); fi
done < <(cd "$assets" && find images t_language t_moreapps t_morecarousel t_promo t_options t_infoscreen \
           Default.jpg Default-568h@2x.jpg -type f \( -name '*.png' -o -name '*.jpg' \) 2>/dev/null | sort |
         sed "s|^|$assets/|")

sheet() {
  local name="$1" geometry="$2" tile="$3"
  shift 3
  local labelled=()
  for f in "$@"; do labelled+=(-label "${f#"$assets"/}" "$f"); done
  montage -font "$font" -pointsize 11 "${labelled[@]}" -tile "$tile" -geometry "$geometry" \
    -texture pattern:checkerboard -background none "$out/$name"
  echo "$out/$name"
}
sheet ui_small.png 150x110+6+6 8x "${small[@]}"
sheet ui_large.png 180x320+6+6 7x "${large[@]}"
