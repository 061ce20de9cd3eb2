#!/usr/bin/env bash
# Real-host test: Ardour 7 (Debian's ardour package, headless through
# ardour7-lua on the "None (Dummy)" audio backend) loads the built VST 2
# plug-in, runs a recorded stereo take through it with parameters set by the
# host, and bounces the result. The renders are compared with the engine run
# offline on the same input (ombrelane_ardour_check):
#   - the track without the plug-in renders the test signal bit for bit, so
#     the input that reached the plug-in is known exactly;
#   - for two parameter sets (one on the compressor's basic path, one on its
#     full path) the render matches the offline prediction within 1e-6 and
#     shows compression: make-up gain on quiet parts, at least 3 dB less on
#     loud ones, the left channel following a loud right one;
#   - with MainOnOff set to 0 by the host the render equals the input bit for bit.
#
# Run with bash, as root on Debian 12. Uses the shared Release build (build/);
# Ardour's files (home, plug-in cache, session, renders, logs) go to
# build/ardour-run/, which is made anew on every run.

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
repo=$OMBRELANE_ROOT
build=$OMBRELANE_RELEASE_BUILD
run=$build/ardour-run
rate=48000

passed=0
failed=0

pass() { echo "  [ok] $*"; passed=$((passed + 1)); }
fail() { echo "  [FAIL] $*"; failed=$((failed + 1)); }

finish() {
    echo
    echo "ardour: $passed passed, $failed failed"
    if [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]; then
        exit 0
    fi
    exit 1
}

# Runs an Ardour step under a time limit with its output in a log; shows the
# end of the log when the step fails.
ardour_step() {
    local name=$1 limit=$2
    shift 2
    local log=$run/logs/$name.log rc=0
    timeout --kill-after=10 "$limit" "$@" > "$log" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] && return 0
    echo "  $name exited with $rc$([ "$rc" -eq 124 ] && echo " (timed out after $limit s)"); end of $log:"
    grep -v "Ignored format" "$log" | tail -n 20 | sed 's/^/    | /'
    return 1
}

echo "== Installing Ardour"
ci_install ardour
ardour7-lua --version 2>&1 | sed -n 1p

ci_release_build Ombrelane_VST ombrelane_ardour_check || { echo "ardour: the build failed"; exit 1; }
vst=$OMBRELANE_PLUGIN_SO
check=$build/tests/ardour/ombrelane_ardour_check
[ -f "$vst" ] || { echo "ardour: no VST library was built"; exit 1; }
echo "plug-in: ${vst#"$repo"/}"

# Ardour reads and writes its configuration and caches below HOME or the XDG
# folders: keep all of them inside the run folder.
rm -rf "$run"
mkdir -p "$run/home" "$run/vst" "$run/renders" "$run/logs"
export HOME=$run/home
export XDG_CONFIG_HOME=$run/home/.config XDG_CACHE_HOME=$run/home/.cache XDG_DATA_HOME=$run/home/.local/share
export LXVST_PATH=$run/vst
unset VST_PATH LADSPA_PATH LV2_PATH || true
cp "$vst" "$run/vst/Ombrelane.so"
# Ardour counts a cache entry as stale unless its time stamp, which the scanner
# sets in whole seconds, is past the library's: date the copy back a minute.
touch -d "@$(( $(date +%s) - 60 ))" "$run/vst/Ombrelane.so"

echo "== Scanning the plug-in (Ardour takes VST 2 plug-ins only from its scan cache)"
if ardour_step scan 60 env LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner -f -v "$run/vst/Ombrelane.so" \
    && grep -q "Found Plugin: .* Ombrelane" "$run/logs/scan.log"; then
    pass "ardour-vst-scanner found the plug-in Ombrelane"
else
    fail "ardour-vst-scanner did not find the plug-in"
    finish
fi

echo "== Recording a take to hold the test signal"
session=$run/session
if ardour_step record 90 ardour7-lua tests/ardour/record_takes.lua -- "$session" ombrelane-test "$rate" 2.5 "$run/takes.txt"; then
    grep "recorded" "$run/logs/record.log" | sed 's/^/  /' || true
    mapfile -t takes < "$run/takes.txt"
    if "$check" signal "${takes[@]}" 2>&1 | sed 's/^/  /'; then
        pass "session with a stereo take holding the test signal"
    else
        fail "could not write the test signal into the take"
        finish
    fi
else
    fail "could not record a take in a new session"
    finish
fi

# Ratio, Threshold, MakeUpGain, Attack, Release: "basic" stays on the
# compressor's basic path, "full" (ratio factor above 1) takes the full path.
basic="0.5 0.3 0.25 0.3 0.4"
full="0.85 0 0.1 0.6 0.35"

echo "== Rendering through the plug-in in Ardour"
if ardour_step render 120 ardour7-lua tests/ardour/render.lua -- "$session" ombrelane-test "$rate" "$run/renders" Ombrelane \
    "basic=${basic// /,}" "full=${full// /,}"; then
    grep "^bounced" "$run/logs/render.log" | sed 's/^/  /' || true
    pass "Ardour loaded the plug-in, set its parameters and rendered 4 bounces"
else
    fail "the render in Ardour failed"
    finish
fi

echo "== Checking the renders"
checks() {
    local out rc=0 ok bad
    out=$("$check" "$@" 2>&1) || rc=$?
    echo "$out"
    ok=$(grep -c '^  \[ok\]' <<< "$out" || true)
    bad=$(grep -c '^  \[FAIL\]' <<< "$out" || true)
    if [ "$rc" -ne 0 ] && [ "$bad" -eq 0 ]; then
        echo "  [FAIL] ombrelane_ardour_check $1 exited with $rc"
        bad=1
    fi
    passed=$((passed + ok))
    failed=$((failed + bad))
}
r=$run/renders
checks input "$r/input"
# shellcheck disable=SC2086
checks processed "$r/input" "$r/basic" $basic
# shellcheck disable=SC2086
checks processed "$r/input" "$r/full" $full
checks bypassed "$r/input" "$r/bypassed"

finish
