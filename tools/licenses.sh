#!/usr/bin/env bash
# Gathers the licence notes of every asset source into assets/LICENSES.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/assets/LICENSES.md"
{
  echo "# Third-party assets and their licences"
  echo
  echo "Everything the game ships under assets/ and data/, where it comes from and under which licence."
  echo "Made by tools/licenses.sh from the notes beside each asset pipeline; edit those, not this file."
  for part in words pictures texts uiart; do
    f="$root/tools/$part/LICENSES.part.md"
    [ -f "$f" ] || continue
    echo
    cat "$f"
  done
} >"$out"
echo "licenses: wrote $out"
