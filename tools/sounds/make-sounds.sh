#!/usr/bin/env bash
# Rebuilds assets/sound/*.mp3: synth.py writes dry WAV files, sox adds a small room to the
# effects and levels every file, lame encodes mono MP3.
# Levels: each file is first brought to a peak of -1 dBFS, then turned down until its RMS
# is at most the target of its kind, so no effect jumps out and nothing clips.
# Needs: python3, sox with its MP3 reader (for the levels check), lame (Debian packages sox,
# libsox-fmt-mp3 and lame).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/assets/sound"
here="$root/tools/sounds"

bash "$root/scripts/install-deps.sh" sox libsox-fmt-mp3 lame

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/dry" "$work/wet"

python3 "$here/synth.py" "$work/dry"

target_rms() {
  case "$1" in
    fx) echo -17 ;;
    music) echo -23 ;;
    ambience) echo -27 ;;
    hum) echo -30 ;;
  esac
}

rms_db() { sox "$1" -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}'; }

python3 "$here/synth.py" --list | while read -r name kind; do
  dry="$work/dry/$name.wav"
  wet="$work/wet/$name.wav"
  case "$kind" in
    fx | ambience)
      # a short, small room: polish without smearing the attack; pad so the tail is kept
      sox -R "$dry" "$work/room.wav" gain -6 pad 0 0.25 reverb 25 40 30 100 0 0 norm -1
      ;;
    *)
      # loops stay dry so that the end meets the start
      sox -R "$dry" "$work/room.wav" norm -1
      ;;
  esac
  rms="$(rms_db "$work/room.wav")"
  gain="$(awk -v r="$rms" -v t="$(target_rms "$kind")" 'BEGIN { g = t - r; if (g > 0) g = 0; printf "%.2f", g }')"
  sox -R "$work/room.wav" "$wet" gain "$gain"
  case "$kind" in
    fx | ambience) bitrate=112 ;;
    *) bitrate=96 ;;
  esac
  lame --quiet --noreplaygain -m m -b "$bitrate" -q 2 "$wet" "$out/$name.mp3"
done

"$here/measure.sh" "$out"
