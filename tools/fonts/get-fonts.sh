#!/usr/bin/env bash
# Rebuilds assets/fonts/ from freely licensed fonts:
#   app font (headlines, tiles, buttons): Fredoka SemiBold, OFL, npm @fontsource/fredoka (latin + latin-ext merged)
#   photo credit line:                     Roboto Regular, Apache-2.0, Debian fonts-roboto-unhinted
#   more-apps screen:                      Bebas Neue Regular, OFL, Debian fonts-bebas-neue
#   more-apps headlines:                   Dancing Script Bold, OFL, Debian fonts-dancingscript
# Needs: apt packages woff2 python3-fonttools fonts-roboto-unhinted fonts-bebas-neue fonts-dancingscript; npm.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/assets/fonts"
fredoka_version=5.3.0

bash "$root/scripts/install-deps.sh" woff2 python3-fonttools fonts-roboto-unhinted fonts-bebas-neue \
  fonts-dancingscript

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Fredoka ships as web subsets; the latin one lacks a few capitals (e.g. Ÿ), so merge it with latin-ext.
(cd "$work" && npm pack --silent "@fontsource/fredoka@$fredoka_version" >/dev/null && tar xzf fontsource-fredoka-*.tgz)
for s in latin latin-ext; do
  woff2_decompress "$work/package/files/fredoka-$s-600-normal.woff2"
done
SOURCE_DATE_EPOCH=1704067200 /usr/bin/python3 -m fontTools.merge --output-file="$out/Fredoka-SemiBold.ttf" \
  "$work/package/files/fredoka-latin-600-normal.ttf" "$work/package/files/fredoka-latin-ext-600-normal.ttf"
cp "$work/package/LICENSE" "$out/OFL-Fredoka.txt"

cp /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf "$out/Roboto-Regular.ttf"
cp /usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf "$out/BebasNeue-Regular.otf"
cp /usr/share/fonts/opentype/dancingscript/DancingScript-Bold.otf "$out/DancingScript-Bold.otf"
cp /usr/share/doc/fonts-bebas-neue/copyright "$out/OFL-BebasNeue.txt"
cp /usr/share/doc/fonts-dancingscript/copyright "$out/OFL-DancingScript.txt"
cp /usr/share/common-licenses/Apache-2.0 "$out/Apache-2.0-Roboto.txt"

# Every font name the game asks for (iOS names and Android names) -> file.
cat >"$out/fonts.json" <<'JSON'
{
  "Curse Casual JVE": "Fredoka-SemiBold.ttf",
  "t_appfont": "Fredoka-SemiBold.ttf",
  "Helvetica": "Roboto-Regular.ttf",
  "Roboto": "Roboto-Regular.ttf",
  "Bebas Neue": "BebasNeue-Regular.otf",
  "t_moreappsfont": "BebasNeue-Regular.otf",
  "Honey Script": "DancingScript-Bold.otf",
  "t_moreappsfont2": "DancingScript-Bold.otf"
}
JSON

/usr/bin/python3 "$root/tools/fonts/check_coverage.py" "$out"
