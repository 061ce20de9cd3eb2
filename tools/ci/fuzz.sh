#!/usr/bin/env bash
# Fuzz stage: builds the saved-state fuzzer with clang (libFuzzer, ASan, UBSan)
# in build-fuzz, writes a seed corpus, checks every seed, then fuzzes for a
# bounded time. Fails on any crash, sanitizer report or failed check.
# Run: bash tools/ci/fuzz.sh   (FUZZ_SECONDS=60 by default)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ROOT=$OMBRELANE_ROOT
SECONDS_TO_FUZZ="${FUZZ_SECONDS:-60}"
BUILD="$ROOT/build-fuzz"

# The packages it needs: clang with its runtimes (libFuzzer, ASan, UBSan),
# llvm for llvm-symbolizer (stack traces with names), cmake and JUCE.
PACKAGES="clang libclang-rt-14-dev llvm cmake pkg-config juce-modules-source"
ci_install $PACKAGES || { echo "fuzz: apt-get install failed"; exit 1; }
for tool in clang++ cmake; do
    command -v "$tool" >/dev/null || command -v "$tool-14" >/dev/null \
        || { echo "fuzz: $tool is missing (install: $PACKAGES)" >&2; exit 1; }
done

CC_BIN="$(command -v clang || command -v clang-14)"
CXX_BIN="$(command -v clang++ || command -v clang++-14)"

echo "   ($CXX_BIN, -fsanitize=fuzzer-no-link,address,undefined)"
ci_build "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$CC_BIN" -DCMAKE_CXX_COMPILER="$CXX_BIN" \
    -DOMBRELANE_BUILD_FUZZERS=ON -DOMBRELANE_BUILD_TESTS=OFF -- ombrelane_state_fuzzer

FUZZER="$(find "$BUILD" -type f -name ombrelane_state_fuzzer -perm -u+x | head -n 1)"
DICT="$ROOT/tests/fuzz/state.dict"

export ASAN_OPTIONS="halt_on_error=1 abort_on_error=1 detect_leaks=1 allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
SYMBOLIZER="$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)"
[ -n "$SYMBOLIZER" ] && export ASAN_SYMBOLIZER_PATH="$SYMBOLIZER"

# LeakSanitizer needs ptrace; where a container forbids it, fuzz without leak checks.
rm -rf "$BUILD/seeds" "$BUILD/corpus" "$BUILD/artifacts"
mkdir -p "$BUILD/corpus" "$BUILD/artifacts"
if ! OMBRELANE_WRITE_SEEDS="$BUILD/seeds" "$FUZZER" >"$BUILD/seeds.log" 2>&1; then
    if grep -q "LeakSanitizer has encountered a fatal error" "$BUILD/seeds.log"; then
        echo "   note: LeakSanitizer cannot run here; leak checks are off"
        ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}"
        OMBRELANE_WRITE_SEEDS="$BUILD/seeds" "$FUZZER" >"$BUILD/seeds.log" 2>&1 || { cat "$BUILD/seeds.log"; exit 1; }
    else
        cat "$BUILD/seeds.log"; exit 1
    fi
fi
echo "== seed corpus: $(ls "$BUILD/seeds" | tr '\n' ' ')"

echo "== every seed (checks: no crash; a rejected block changes nothing; an accepted one loads what it holds and round-trips)"
"$FUZZER" -runs=0 -artifact_prefix="$BUILD/artifacts/" "$BUILD/seeds" >"$BUILD/seeds-run.log" 2>&1 \
    || { grep -v '^    #' "$BUILD/seeds-run.log" | tail -n 40; grep -m 12 -E '^    #[0-9]+ ' "$BUILD/seeds-run.log"; echo "fuzz: FAIL (a seed)"; exit 1; }

echo "== fuzzing for ${SECONDS_TO_FUZZ} s"
status=0
"$FUZZER" "$BUILD/corpus" "$BUILD/seeds" -dict="$DICT" -max_total_time="$SECONDS_TO_FUZZ" -max_len=8192 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/" \
    >"$BUILD/fuzz.log" 2>&1 || status=$?

grep -E "^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)" "$BUILD/fuzz.log" | sed 's/^/   /' || true
grep -E "#[0-9]+ *DONE" "$BUILD/fuzz.log" | tail -n 1 | sed 's/^/   /' || true

if [ "$status" != 0 ] || ls "$BUILD/artifacts" | grep -q .; then
    tail -n 80 "$BUILD/fuzz.log"
    echo "   crashing inputs: $(ls "$BUILD/artifacts" 2>/dev/null | tr '\n' ' ')"
    echo "fuzz: FAIL"
    exit 1
fi
echo "fuzz: PASS"
