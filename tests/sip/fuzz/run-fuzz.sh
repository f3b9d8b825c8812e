#!/usr/bin/env bash
# Builds the parser's fuzz target with clang and runs it for a bounded time.
#   run-fuzz.sh BUILD_DIR [SECONDS]   (SECONDS defaults to $VOXLINE_FUZZ_SECONDS or 60)
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="$1/sip-fuzz"
SECONDS_TO_RUN="${2:-${VOXLINE_FUZZ_SECONDS:-60}}"
mkdir -p "$BUILD"
# The compiler cache of the main build serves this one too, when there is one.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$HERE" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" >"$BUILD/configure.log" 2>&1 \
  || { cat "$BUILD/configure.log"; exit 1; }
cmake --build "$BUILD" -j 2 >"$BUILD/build.log" 2>&1 || { cat "$BUILD/build.log"; exit 1; }
# The seed corpus is copied so that the run never writes into the sources.
rm -rf "$BUILD/corpus" && mkdir -p "$BUILD/corpus" && cp "$HERE"/corpus/* "$BUILD/corpus/"
cd "$BUILD"
exec ./sip_message_fuzzer -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -rss_limit_mb=2048 -print_final_stats=1 corpus
