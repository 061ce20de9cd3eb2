#!/usr/bin/env bash
# Benchmark stage (informational): builds the processing benchmark in Release
# (generic x86-64) in build-benchmark, prints processBlock's cost per stereo
# frame at 64, 512, 4096 and 8192 samples next to a memcpy of the same buffers
# and next to the cost of long silence after a loud second, and, when valgrind
# is available, callgrind's instruction count per stereo frame at 64, 512 and
# 4096 samples. Targets: <= 10 ns and about 120 instructions per stereo frame at
# 512, within 10 % from 64 to 4096; silence no dearer than loud input (the
# benchmark notes it when silence costs more than 10 % above). Fails only if
# the benchmark cannot be built or crashes.
# Run from the repository root: bash tools/ci/benchmark.sh
set -euo pipefail

ROOT="$(pwd)"
JOBS="${OMBRELANE_JOBS:-3}"
BUILD="$ROOT/build-benchmark"

if [ ! -f "$ROOT/CMakeLists.txt" ] || [ ! -d "$ROOT/engine" ]; then
    echo "benchmark: run this from the repository root" >&2
    exit 2
fi

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
        cmake g++ pkg-config juce-modules-source >/dev/null
    # Only for the instruction count; the stage goes on without it.
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends valgrind >/dev/null 2>&1 \
        || echo "   note: valgrind could not be installed; no instruction count"
fi

echo "== configure build-benchmark (Release)"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DOMBRELANE_BUILD_BENCHMARKS=ON -DOMBRELANE_BUILD_TESTS=OFF >"$BUILD.configure.log" 2>&1 \
    || { cat "$BUILD.configure.log"; exit 1; }
echo "== build ombrelane_bench"
cmake --build "$BUILD" -j "$JOBS" --target ombrelane_bench >"$BUILD.build.log" 2>&1 \
    || { tail -n 80 "$BUILD.build.log"; exit 1; }

BENCH="$(find "$BUILD" -type f -name ombrelane_bench -perm -u+x | head -n 1)"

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
echo "benchmark: done"
