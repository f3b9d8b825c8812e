#!/usr/bin/env bash
# Makes the client's own default sounds from plain tones (sox, lame).
# The results are committed under assets/audio/; run this only to change them.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/assets/audio"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$OUT"

# Ringtone: a rising three-note chime twice, then a pause (loops cleanly).
sox -n -r 22050 -c 1 "$TMP/chime.wav" \
  synth 0.16 sine 784 fade q 0.01 0.16 0.06 : synth 0.16 sine 988 fade q 0.01 0.16 0.06 : \
  synth 0.30 sine 1175 fade q 0.01 0.30 0.15 : synth 0.14 sine 0 : \
  synth 0.16 sine 784 fade q 0.01 0.16 0.06 : synth 0.16 sine 988 fade q 0.01 0.16 0.06 : \
  synth 0.30 sine 1175 fade q 0.01 0.30 0.15 : synth 1.2 sine 0 gain -6
lame --quiet -m m -b 48 "$TMP/chime.wav" "$OUT/ringtone.mp3"

# Ringback: 425 Hz for 1 s, then 4 s of silence.
sox -n -r 16000 -c 1 "$TMP/ringback.wav" synth 1 sine 425 fade q 0.02 1 0.02 : synth 4 sine 0 gain -8
lame --quiet -m m -b 32 "$TMP/ringback.wav" "$OUT/ringing.mp3"

# Busy: 425 Hz, 0.5 s on and 0.5 s off, three times.
sox -n -r 8000 -c 1 -b 16 "$OUT/busy.wav" \
  synth 0.5 sine 425 fade q 0.01 0.5 0.01 : synth 0.5 sine 0 : \
  synth 0.5 sine 425 fade q 0.01 0.5 0.01 : synth 0.5 sine 0 : \
  synth 0.5 sine 425 fade q 0.01 0.5 0.01 : synth 0.5 sine 0 gain -8
