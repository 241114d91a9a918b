#!/bin/sh
# Measures the game's voice lines: measure_voices.sh VOICEMETER ASSET_DIR [en|zh]
# For every line of voices.tsv: syllables a second, the share of flat 50 ms stretches of pitch and
# the pitch range (voicemeter.cpp says how), one row a line, then the mean of each language.
# VOICEMETER is the built tool (build/<preset>/tools/soundgen/voicemeter), ASSET_DIR the build's
# asset folder (build/<preset>/assets).
set -eu
meter=$1 assets=$2 only=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for lang in en zh; do
  [ -n "$only" ] && [ "$only" != "$lang" ] && continue
  if [ "$lang" = en ]; then dir=$assets/sound; column=2; else dir=$assets/zh-cn/sound; column=3; fi
  printf '%s\tline\t%s' "$lang" "$("$meter" --header)" > "$tmp/rows"
  echo >> "$tmp/rows"
  grep -v '^#' "$here/voices.tsv" | while IFS= read -r row; do
    number=$(printf '%s' "$row" | cut -f1)
    [ -f "$dir/$number.mp3" ] || continue
    printf '%s' "$row" | cut -f$column > "$tmp/text"
    lame --quiet --decode "$dir/$number.mp3" "$tmp/line.wav"
    printf '%s\t%s\t%s\n' "$lang" "$number" "$("$meter" $lang "$tmp/text" "$tmp/line.wav")" >> "$tmp/rows"
  done
  cat "$tmp/rows"
  # Means over the lines; syllables a second over all of them together.
  awk -F'\t' -v lang="$lang" 'NR > 1 { n++; syl += $3; sec += $4; flat += $6; range += $7; hz += $8 }
    END { if (n) printf "%s mean of %d lines: %.2f syllables/s, %.1f %% flat 50 ms stretches, range %.2f semitones, median %.0f Hz\n",
          lang, n, syl / sec, flat / n, range / n, hz / n }' "$tmp/rows"
done
