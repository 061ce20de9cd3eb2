#!/usr/bin/env bash
# Sanitizer stage.
#  1. build-tsan: the stress tests and the engine tests, built with everything
#     they link (JUCE included) under ThreadSanitizer; runs both. Any report
#     fails the stage.
#  2. build-asan: everything with AddressSanitizer + UndefinedBehaviorSanitizer;
#     runs the whole ctest suite. Any report fails the stage.
# The two builds run side by side (the ASan build's output is shown once it
# is over); the test runs follow one another.
# Run: bash tools/ci/sanitizers.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ROOT=$OMBRELANE_ROOT
JOBS=$OMBRELANE_JOBS

# The sanitizer runtimes come with g++ (libtsan2, libasan8, libubsan1); make sure they are there.
ci_install cmake g++ pkg-config juce-modules-source libgtest-dev libtsan2 libasan8 libubsan1

# Addresses are not randomised for the sanitized runs: with a large mmap
# randomisation the sanitizers' fixed shadow layout can be hit by a mapping.
NORAND=()
if command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null; then
    NORAND=(setarch "$(uname -m)" -R)
fi

configure_and_build () {
    local dir="$1" sanitizers="$2"; shift 2
    echo "   (-fsanitize=$sanitizers)"
    ci_build "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DOMBRELANE_SANITIZERS="$sanitizers" -DOMBRELANE_BUILD_TESTS=ON -- "$@"
}

status=0

# The ASan build starts first, in the background: JUCE's largest units are
# the long pole of both builds, and they overlap this way.
asan_out=$(mktemp)
configure_and_build build-asan address,undefined all >"$asan_out" 2>&1 &
asan_build=$!

#------------------------------------------------------------------------------
# ThreadSanitizer
configure_and_build build-tsan thread ombrelane_stress_tests ombrelane_engine_tests \
    || { wait "$asan_build" || true; rm -f "$asan_out"; exit 1; }

export TSAN_OPTIONS="halt_on_error=1 abort_on_error=0 exitcode=66 second_deadlock_stack=1 history_size=4"

for exe in ombrelane_stress_tests ombrelane_engine_tests; do
    bin="$(find "$ROOT/build-tsan" -type f -name "$exe" -perm -u+x | head -n 1)"
    if [ -z "$bin" ]; then
        echo "FAIL: $exe was not built in build-tsan"; status=1; continue
    fi
    log="$ROOT/build-tsan/$exe.tsan.log"
    echo "== ThreadSanitizer: $exe (checks: no data race, no lock-order inversion, tests pass)"
    start=$(date +%s)
    if "${NORAND[@]}" "$bin" --gtest_brief=1 >"$log" 2>&1 && ! grep -q "WARNING: ThreadSanitizer" "$log"; then
        echo "   clean ($(( $(date +%s) - start )) s)"
    else
        echo "FAIL: $exe under ThreadSanitizer"; tail -n 120 "$log"; status=1
    fi
done

#------------------------------------------------------------------------------
# AddressSanitizer + UndefinedBehaviorSanitizer
asan_rc=0
wait "$asan_build" || asan_rc=$?
cat "$asan_out"
rm -f "$asan_out"
[ "$asan_rc" -eq 0 ] || exit 1

export ASAN_OPTIONS="halt_on_error=1 abort_on_error=0 detect_leaks=1 detect_stack_use_after_return=1 strict_string_checks=1 check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"

# LeakSanitizer needs ptrace; where a container forbids it, it says so and
# the run goes on without leak checks. Any other failure of this start-up and
# shutdown probe (a leak among them) fails the stage.
probe="$(find "$ROOT/build-asan" -type f -name ombrelane_engine_tests -perm -u+x | head -n 1)"
[ -n "$probe" ] || { echo "FAIL: ombrelane_engine_tests was not built in build-asan"; exit 1; }
probelog="$ROOT/build-asan/leak-probe.log"
if ! "${NORAND[@]}" "$probe" --gtest_filter=NoSuchTest >"$probelog" 2>&1; then
    if grep -q "LeakSanitizer has encountered a fatal error" "$probelog"; then
        echo "   note: LeakSanitizer cannot run here; leak checks are off"
        ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}"
    else
        echo "FAIL: the engine test program failed at start-up or shutdown under AddressSanitizer"
        tail -n 60 "$probelog"
        exit 1
    fi
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the whole ctest suite"
log="$ROOT/build-asan/ctest.asan.log"
if (cd "$ROOT/build-asan" && "${NORAND[@]}" ctest --output-on-failure -j "$JOBS" --timeout 300) >"$log" 2>&1 \
    && ! grep -qE "ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:" "$log"; then
    grep -E "tests passed|Total Test time" "$log" | sed 's/^/   /'
else
    echo "FAIL: ctest under AddressSanitizer + UndefinedBehaviorSanitizer"; tail -n 150 "$log"; status=1
fi

if [ "$status" = 0 ]; then
    echo "sanitizers: PASS"
else
    echo "sanitizers: FAIL"
fi
exit "$status"
