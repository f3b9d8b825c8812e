#!/usr/bin/env bash
# Draws the taskbar counter badges (1..9, "9+", a dot) as .ico files with
# ImageMagick. The results are committed under assets/images/counter/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/assets/images/counter"
mkdir -p "$OUT"
RED='#B3261E'

badge() { # <label> <point size> <out>
  convert -size 64x64 xc:none -fill "$RED" -draw 'circle 32,32 32,2' \
    -fill white -font DejaVu-Sans-Bold -pointsize "$2" -gravity center -annotate +0+1 "$1" \
    -define icon:auto-resize=32,16 "$3"
}
for n in 1 2 3 4 5 6 7 8 9; do badge "$n" 44 "$OUT/$n.ico"; done
badge '9+' 32 "$OUT/9+.ico"
convert -size 64x64 xc:none -fill "$RED" -draw 'circle 32,32 32,14' -define icon:auto-resize=32,16 "$OUT/dot.ico"
