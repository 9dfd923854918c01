#!/usr/bin/env bash
# Prints length, peak and RMS of every sound, and fails on a file that clips or is silent.
set -euo pipefail
dir="${1:-$(cd "$(dirname "$0")/../.." && pwd)/assets/sound}"
bad=0
printf '%-18s %8s %9s %9s\n' file seconds "peak dB" "RMS dB"
for f in "$dir"/*.mp3; do
  stats="$(sox "$f" -n stats 2>&1)"
  len="$(soxi -D "$f")"
  peak="$(awk '/^Pk lev dB/ {print $4}' <<<"$stats")"
  rms="$(awk '/^RMS lev dB/ {print $4}' <<<"$stats")"
  printf '%-18s %8.2f %9s %9s\n' "$(basename "$f" .mp3)" "$len" "$peak" "$rms"
  if awk -v p="$peak" -v r="$rms" 'BEGIN { exit !(p > -0.1 || r < -45) }'; then
    echo "  ^ clips or is nearly silent" >&2
    bad=1
  fi
done
exit "$bad"
