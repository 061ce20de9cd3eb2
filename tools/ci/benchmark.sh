#!/usr/bin/env bash
# Benchmark stage (informational): builds the processing benchmark in the
# shared Release build (build/, generic x86-64) and prints processBlock's cost
# per stereo frame at 64, 512, 4096 and 8192 samples next to a memcpy of the
# same buffers and next to the cost of long silence after a loud second, and,
# when valgrind is available, callgrind's instruction count per stereo frame at
# 64, 512 and 4096 samples. Targets: <= 10 ns and about 120 instructions per
# stereo frame at 512, within 10 % from 64 to 4096; silence no dearer than loud
# input (the benchmark notes it when silence costs more than 10 % above).
# Then the time and memory of loading two saved-state chunks of 64 MiB side by
# side, one holding a long program name, one holding about five million
# unknown attributes: a reader that is linear in its input loads both in about
# the same time. Fails only if a benchmark cannot be built, crashes, or (the
# state one) does not read its chunks.
# Run: bash tools/ci/benchmark.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ROOT=$OMBRELANE_ROOT
BUILD=$OMBRELANE_RELEASE_BUILD

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    ci_install cmake g++ pkg-config juce-modules-source
    # Only for the instruction count; the stage goes on without it.
    ci_install valgrind >/dev/null 2>&1 \
        || echo "   note: valgrind could not be installed; no instruction count"
fi

ci_release_build ombrelane_bench ombrelane_state_bench

BENCH="$(find "$BUILD" -type f -name ombrelane_bench -perm -u+x | head -n 1)"
STATE_BENCH="$(find "$BUILD" -type f -name ombrelane_state_bench -perm -u+x | head -n 1)"

echo "== timings (CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'))"
"$BENCH"

if command -v valgrind >/dev/null; then
    echo "== callgrind: instructions per stereo frame inside processBlock"
    count () {
        local size="$1" blocks="$2" out="$BUILD/callgrind.$1.$2.out"
        valgrind --tool=callgrind --callgrind-out-file="$out" \
            --toggle-collect='OmbrelaneAudioProcessor::processBlock*' \
            "$BENCH" --blocks "$blocks" --size "$size" >/dev/null 2>&1
        grep -E '^(summary|totals):' "$out" | head -n 1 | awk '{ print $2 }'
    }
    for size in 64 512 4096; do
        # Two runs 512000 frames apart: the difference leaves out the first
        # blocks' one-off costs.
        small=$(count "$size" $((51200 / size)))
        large=$(count "$size" $((563200 / size)))
        awk -v a="$small" -v b="$large" -v s="$size" 'BEGIN { printf "   %5d: %.1f instructions per stereo frame\n", s, (b - a) / 512000 }'
    done
else
    echo "   valgrind not available: no instruction count"
fi

echo "== loading a 64 MiB saved state"
"$STATE_BENCH"
echo "benchmark: done"
