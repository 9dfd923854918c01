#!/usr/bin/env bash
# Renders every word picture and the fallback pictures into assets/, then the review sheets.
# Needs node/npm, ImageMagick and the DejaVu fonts (the sheets' labels); installs what is missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
need=(imagemagick fonts-dejavu-core)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
bash "$root/scripts/install-deps.sh" "${need[@]}"
keys="${KEYS:-$root/tools/words/keys.json}"

command -v convert >/dev/null && convert -version | grep -q ImageMagick \
  || { echo "ImageMagick is missing: apt-get install -y imagemagick" >&2; exit 1; }
[ -f "$keys" ] || { echo "no key list at $keys" >&2; exit 1; }

cd "$here"
if [ -f package-lock.json ]; then npm ci --no-audit --no-fund --loglevel=error; else npm install --no-audit --no-fund; fi

node render.mjs --keys "$keys" --out "$root/assets/content/arcade" --fallback "$root/assets/content/en" "$@"
node sheets.mjs --keys "$keys" --pictures "$root/assets/content/arcade" --facts "$here/facts.json" --out "$root/tools/preview/closeups"
du -sh "$root/assets/content" "$root/tools/preview"
