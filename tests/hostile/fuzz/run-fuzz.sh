#!/usr/bin/env bash
# Builds the readers' fuzz targets with clang and runs each for a bounded time.
#   run-fuzz.sh BUILD_DIR [SECONDS]   (SECONDS per target; defaults to $VOXLINE_FUZZ_SECONDS or 60, split three ways)
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="$1/hostile-fuzz"
TOTAL="${VOXLINE_FUZZ_SECONDS:-60}"
EACH="${2:-$(( (TOTAL + 2) / 3 ))}"
mkdir -p "$BUILD"
# The compiler cache of the main build serves this one too, when there is one.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$HERE" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" >"$BUILD/configure.log" 2>&1 \
  || { cat "$BUILD/configure.log"; exit 1; }
cmake --build "$BUILD" -j 2 >"$BUILD/build.log" 2>&1 || { cat "$BUILD/build.log"; exit 1; }
cd "$BUILD"
for target in json_records event_frame deep_link; do
  # The seed corpus is copied so that the run never writes into the sources.
  rm -rf "corpus-$target" && mkdir -p "corpus-$target" && cp "$HERE/corpus/$target"/* "corpus-$target/"
  echo "== ${target}_fuzzer for ${EACH} s"
  QT_QPA_PLATFORM=offscreen "./${target}_fuzzer" -max_total_time="$EACH" -max_len=65536 -rss_limit_mb=2048 \
    -print_final_stats=1 "corpus-$target"
done
