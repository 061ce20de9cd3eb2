#!/usr/bin/env bash
# Tests the Windows library under wine and compares its sound with the Linux
# build's:
#   1. takes the Linux plug-in and the native vst_probe from the shared Release
#      build (build/) as the reference, and the Windows vst_probe.exe from
#      the cross build (BUILD_DIR/dll); both probes come from one source;
#   2. runs both probes: what a host sees, the version resource (Windows), and
#      a fixed test signal rendered with fixed settings;
#   3. requires the two renderings and the two state chunks to be identical;
#   4. requires the editor: opens it once under Xvfb and saves a screenshot
#      to BUILD_DIR/test/editor.bmp.
#
# Usage: tests/windows-dll/run.sh [BUILD_DIR]     (default: build-windows, which
#        must already hold Ombrelane.dll from tools/windows/build-dll.sh)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../../build-windows}
build=$(cd "$build" && pwd)
source "$here/../../tools/ci/common.sh"
test_dir=$build/test
mkdir -p "$test_dir"

if [[ ! -f $build/Ombrelane.dll || ! -f $build/dll/tests/windows-dll/vst_probe.exe ]]; then
    echo "error: $build/Ombrelane.dll or its vst_probe.exe is missing; run tools/windows/build-dll.sh first" >&2
    exit 1
fi

echo "== the Linux reference plug-in and vst_probe (build/)"
ci_release_build Ombrelane_VST ombrelane_vst_probe
so=$OMBRELANE_PLUGIN_SO
[[ -f $so ]] || { echo "error: the Linux build produced no Ombrelane.so" >&2; exit 1; }
cp "$OMBRELANE_RELEASE_BUILD/tests/windows-dll/vst_probe" "$build/dll/tests/windows-dll/vst_probe.exe" "$build/Ombrelane.dll" "$test_dir/"

status=0

# Runs a probe, shows its output, and passes only when it printed the PASS
# line: a crashed wine run has been seen to exit with status 0.
run_probe() {
    local log=$1; shift
    local rc=0
    timeout 300 "$@" >"$log" 2>"$log.stderr" || rc=$?
    tr -d '\r' <"$log" >"$log.tmp" && mv "$log.tmp" "$log"
    sed 's/^/    /' "$log"
    if [[ $rc -ne 0 ]] || ! tail -n 1 "$log" | grep -q '^RESULT: PASS'; then
        echo "    (exit status $rc; stderr follows)"
        sed 's/^/    /' "$log.stderr" | tail -n 20
        return 1
    fi
}

cd "$test_dir"
echo "== Linux: vst_probe check $so"
run_probe linux.log ./vst_probe check "$so" linux.raw linux-chunk.bin || status=1

export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
echo "== Windows under wine: vst_probe.exe check Ombrelane.dll"
run_probe windows.log wine ./vst_probe.exe check Ombrelane.dll windows.raw windows-chunk.bin || status=1

echo "== comparing the Linux and Windows renderings"
run_probe compare.log ./vst_probe compare linux.raw windows.raw || status=1
if cmp -s linux-chunk.bin windows-chunk.bin; then
    echo "    ok   state chunks are identical ($(stat -c %s windows-chunk.bin) bytes)"
else
    echo "    FAIL state chunks differ"
    status=1
fi

echo "== Windows under wine and Xvfb: opening the editor"
if ! grep -q '^info has editor: yes' windows.log; then
    echo "    FAIL the plug-in reports no editor"
    status=1
fi
wineserver -k 2>/dev/null || true
run_probe editor.log xvfb-run -a -s "-screen 0 1280x1024x24" \
    wine ./vst_probe.exe editor Ombrelane.dll editor.bmp || status=1
wineserver -k 2>/dev/null || true
if [[ -s editor.bmp ]]; then
    echo "    screenshot: $test_dir/editor.bmp"
else
    echo "    FAIL no screenshot of the editor"
    status=1
fi

if [[ $status -eq 0 ]]; then
    echo "== Windows test: PASS"
else
    echo "== Windows test: FAIL"
fi
exit $status
