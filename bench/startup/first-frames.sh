#!/usr/bin/env bash
# Start to the first frame of the splash and of the sign-in screen, read from
# the scene graph's own frame log (so it measures any client build, also one
# without the in-process hook of bench_startup):
#   bench/startup/first-frames.sh <voxline-client> [runs]
# Offscreen, in a fresh home (no stored user: the sign-in screen follows the
# splash after the root view's one-second pause). The sign-in screen's first
# frame is the first one after the splash has stood still. Prints each run and
# the medians in milliseconds.
set -euo pipefail
CLIENT="${1:?usage: first-frames.sh <voxline-client> [runs]}"
RUNS="${2:-10}"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
splash=()
signin=()
for ((i = 0; i < RUNS; i++)); do
  rm -rf "${home:?}"/* "$home"/.[!.]* 2>/dev/null || true
  # A runtime folder of its own: a client running on the desktop would take the start over.
  mkdir -m 700 "$home/run"
  out="$(HOME="$home" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    QT_LOGGING_RULES="qt.scenegraph.time.renderloop=true" QT_MESSAGE_PATTERN="%{time process} %{category}" \
    timeout 8 "$CLIENT" 2>&1 | grep renderloop || true)"
  # Seconds since the process started, per frame; the sign-in frame follows a pause of over half a second.
  read -r s l < <(awk '{ t = $1 * 1000; if (n == 0) { first = t } else if (!second && t - last > 500) { second = t }
                         last = t; n++ } END { printf "%d %d\n", first, second }' <<<"$out")
  echo "run $((i + 1)): splash ${s} ms, sign-in ${l} ms"
  splash+=("$s")
  signin+=("$l")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
echo "median: splash $(median "${splash[@]}") ms, sign-in $(median "${signin[@]}") ms"
