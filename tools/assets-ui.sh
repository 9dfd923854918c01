#!/usr/bin/env bash
# Re-creates the game's fonts, sounds, UI pictures and launch pictures, and the preview sheets.
#   tools/assets-ui.sh            everything
#   tools/assets-ui.sh images     only the pictures (fast)
# Needs Debian packages: imagemagick librsvg2-bin python3-fonttools sox lame woff2, and npm for one font.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
what="${1:-all}"

bash "$root/scripts/install-deps.sh" imagemagick librsvg2-bin python3-fonttools sox lame woff2

if [ "$what" = all ] || [ "$what" = fonts ]; then
  bash "$root/tools/fonts/get-fonts.sh"
fi
if [ "$what" = all ] || [ "$what" = sounds ]; then
  bash "$root/tools/sounds/make-sounds.sh"
fi
if [ "$what" = all ] || [ "$what" = images ]; then
  svg="$(mktemp -d)"
  trap 'rm -rf "$svg"' EXIT
  (cd "$root/tools/uiart" && /usr/bin/python3 uiart.py "$root/assets" "$svg" >/dev/null)
  (cd "$root/tools/uiart" && /usr/bin/python3 mockup.py "$root/assets" "$root/tools/preview")
  bash "$root/tools/uiart/contact-sheet.sh" "$root/assets" "$root/tools/preview" >/dev/null
  echo "assets-ui: pictures in assets/, previews in tools/preview/"
fi
