#!/bin/sh
# Speaks one line of the game's voice: voice.sh LANG TEXT_FILE OUT.mp3
# LANG is "en" or "zh". A friendly, higher, slower voice; tidied (trim, normalise, fade) and
# encoded as mono MP3.
set -eu
lang=$1 text=$2 out=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
case "$lang" in
  en) espeak-ng -v en-us+f3 -p 72 -s 138 -g 3 -f "$text" -w "$tmp/raw.wav" ;;
  zh) espeak-ng -v cmn+f3 -p 70 -s 185 -g 1 -f "$text" -w "$tmp/raw.wav" ;;
  *) echo "voice.sh: unknown language $lang" >&2; exit 2 ;;
esac
# Warm it slightly, cut leading/trailing silence, normalise to -1 dB, fade and leave a short breath.
sox "$tmp/raw.wav" -r 44100 "$tmp/trim.wav" highpass 90 treble -2 silence 1 0.02 0.5% reverse \
  silence 1 0.05 0.5% reverse
sox "$tmp/trim.wav" "$tmp/tidy.wav" norm -1 fade t 0.01 0 0.08 pad 0.05 0.2
lame --quiet -m m -b 64 "$tmp/tidy.wav" "$out"
