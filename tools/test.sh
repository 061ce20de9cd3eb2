#!/usr/bin/env bash
# Installs every dependency, builds the plug-in and runs all tests and checks:
# unit and host tests, sanitizer builds, the fuzzer, Ardour as a real host,
# the editor in a real X window, the Windows DLL under wine, and last the
# benchmark.
#
# The stages run in three lanes side by side: the stages on the shared Release
# build (unit, ardour, editor-window, windows) one after another in one lane,
# the sanitizer builds in the second, the fuzzer's clang build and its fixed
# fuzzing time in the third. The benchmark runs alone once all lanes are
# done, so that its timings see a quiet machine. Each stage's
# output goes to build-logs/STAGE.log and is shown whole, in the order below,
# once the stage is over.
set -uo pipefail
cd "$(dirname "$0")/.."

bash tools/install-build-deps.sh || exit 1

stages=(unit sanitizers fuzz ardour editor-window windows benchmark)
lanes=("unit ardour editor-window windows" "sanitizers" "fuzz")

logs=$PWD/build-logs
rm -rf "$logs"
mkdir -p "$logs"

# Runs the stages given one after another; writes each one's exit status
# and time into build-logs/STAGE.status once it is over.
run_lane() {
    local stage start rc
    for stage in "$@"; do
        start=$SECONDS
        if [ -f "tools/ci/$stage.sh" ]; then
            rc=0
            bash "tools/ci/$stage.sh" >"$logs/$stage.log" 2>&1 </dev/null || rc=$?
        else
            echo "tools/ci/$stage.sh is missing" >"$logs/$stage.log"
            rc=127
        fi
        echo "$rc $((SECONDS - start))" >"$logs/$stage.status"
    done
}

lane_pids=()
for lane in "${lanes[@]}"; do
    # shellcheck disable=SC2086
    run_lane $lane &
    lane_pids+=($!)
done

lanes_running() {
    local pid
    for pid in "${lane_pids[@]}"; do
        kill -0 "$pid" 2>/dev/null && return 0
    done
    return 1
}

failed=()
for stage in "${stages[@]}"; do
    if [ "$stage" = benchmark ]; then
        wait "${lane_pids[@]}"
        run_lane benchmark
    fi
    while [ ! -f "$logs/$stage.status" ]; do
        if ! lanes_running && [ ! -f "$logs/$stage.status" ]; then
            echo "the stage did not run" >>"$logs/$stage.log"
            echo "1 0" >"$logs/$stage.status"
        fi
        sleep 2
    done
    read -r rc took <"$logs/$stage.status"
    echo
    echo "=== $stage ==="
    cat "$logs/$stage.log"
    if [ "$rc" -eq 0 ]; then
        echo "=== $stage: passed ($took s) ==="
    else
        echo "=== $stage: FAILED ($took s) ==="
        failed+=("$stage")
    fi
done

echo
if [ ${#failed[@]} -ne 0 ]; then
    echo "Failed stages: ${failed[*]}"
    exit 1
fi
echo "All stages passed."
