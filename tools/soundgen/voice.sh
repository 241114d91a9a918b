#!/bin/sh
# Speaks one line of the game's voice: voice.sh LANG TEXT_FILE OUT.mp3
# LANG is "en" (festival, HTS female voice) or "zh" (espeak-ng's Mandarin, the only offline
# Mandarin voice Debian packages). Both are shaped into one warm, bright, friendly voice for small
# children: a little higher, clearer in the presence band, a touch of room, edges faded, and
# levelled to one loudness so no line is louder than another. Encoded as mono MP3.
set -eu
lang=$1 text=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Loudness every line is levelled to (RMS of the speech, dBFS) and the highest peak allowed.
target_rms_db=-19
case "$lang" in
  en)
    text2wave -eval "$here/voice_en.scm" "$text" -o "$tmp/raw.wav" 2>"$tmp/tts.log" ||
      { cat "$tmp/tts.log" >&2; exit 1; }
    # Two and a half semitones up: brighter and younger, still natural for this voice; a lift
    # where consonants live and soft air on top.
    shift_cents=250 tone="equalizer 3200 1.4q +3 treble +1.5 7000" ;;
  zh)
    # espeak-ng's "cmn" voice reads the pinyin its dictionary gives as English words ("ni three
    # hao three"); the pinyin voice speaks the same dictionary as Mandarin syllables with their
    # tone contours. f3 is the livelier of its female variants. Spoken as to a child: near four
    # syllables a second, the pitch range widened so the tones' rises and falls and each
    # phrase's rise and fall are clear (about ten semitones instead of four), and a short breath
    # after each comma and sentence. The text goes in as SSML (escaped) for the range and pauses.
    # (Each mark spelled out, not in a bracket: in the C locale a bracket matches single bytes.)
    sed -e 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g' \
        -e 's/，/，<break time="120ms"\/>/g; s/、/、<break time="120ms"\/>/g' \
        -e 's/。/。<break time="260ms"\/>/g; s/！/！<break time="260ms"\/>/g; s/？/？<break time="260ms"\/>/g' \
        -f "$here/voice_zh_tones.sed" "$text" > "$tmp/line.txt"
    { printf '<speak><prosody range="180%%">'; cat "$tmp/line.txt"; printf '</prosody></speak>\n'; } > "$tmp/line.ssml"
    # Short cheers ("真美！") are drawn out a little more, as one says them to a child; espeak-ng
    # speaks short lines faster at one rate, so the rate falls with the syllables (characters).
    syllables=$(sed -e 's/，//g; s/、//g; s/。//g; s/！//g; s/？//g; s/；//g; s/：//g' "$text" | tr -d ' \n' |
      LC_ALL=C.UTF-8 wc -m)
    if [ "$syllables" -le 5 ]; then rate=150; elif [ "$syllables" -le 10 ]; then rate=175; else rate=195; fi
    espeak-ng -m -v cmn-latn-pinyin+f3 -p 64 -s "$rate" -g 1 -f "$tmp/line.ssml" -w "$tmp/raw.wav"
    shift_cents=0 tone="equalizer 2500 1.4q +1.5 treble -4 5000" ;;
  *) echo "voice.sh: unknown language $lang" >&2; exit 2 ;;
esac

# Shape: remove rumble, a little less boxiness, the language's tone, then a small room; cut
# leading and trailing silence.
# shellcheck disable=SC2086 # $tone is a list of effects
sox "$tmp/raw.wav" -r 44100 -c 1 "$tmp/shaped.wav" highpass 90 pitch "$shift_cents" \
  equalizer 250 1.2q -2 $tone reverb 10 60 25 100 0 -10 \
  silence 1 0.02 0.5% reverse silence 1 0.05 0.5% reverse

# Level to the target loudness; the limiter keeps every peak under -1 dBFS.
rms=$(sox "$tmp/shaped.wav" -n stat 2>&1 | awk '/^RMS +amplitude/ {print $3}')
# (The limiter acts near full scale, so level 1 dB high, limit, then take the 1 dB back.)
gain=$(awk -v r="$rms" -v t="$target_rms_db" 'BEGIN { printf "%.2f", t + 1 - 20 * log(r) / log(10) }')
sox "$tmp/shaped.wav" "$tmp/level.wav" gain -l "$gain" gain -1
sox "$tmp/level.wav" "$tmp/tidy.wav" fade t 0.01 0 0.08 pad 0.05 0.2
lame --quiet -m m -b 64 "$tmp/tidy.wav" "$out"
