#!/usr/bin/env bash
# Tests the Windows library under wine and compares its sound with the Linux
# build's:
#   1. builds the Linux plug-in (BUILD_DIR/linux) as the reference;
#   2. builds vst_probe twice from one source: natively (dlopen) and for
#      Windows (LoadLibrary);
#   3. runs both probes: what a host sees, the version resource (Windows), and
#      a fixed test signal rendered with fixed settings;
#   4. requires the two renderings and the two state chunks to be identical;
#   5. requires the editor: opens it once under Xvfb and saves a screenshot
#      to BUILD_DIR/test/editor.bmp.
#
# Usage: tests/windows/run.sh [BUILD_DIR]     (default: build-windows, which
#        must already hold Ombrelane.dll from tools/windows/build-dll.sh)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-windows}
build=$(cd "$build" && pwd)
jobs=${OMBRELANE_JOBS:-3}
test_dir=$build/test
mkdir -p "$test_dir"

if [[ ! -f $build/Ombrelane.dll ]]; then
    echo "error: $build/Ombrelane.dll is missing; run tools/windows/build-dll.sh first" >&2
    exit 1
fi

echo "== building the Linux reference plug-in in $build/linux"
cmake -S "$root" -B "$build/linux" -DCMAKE_BUILD_TYPE=Release -DOMBRELANE_BUILD_TESTS=OFF \
    >"$build/linux-configure.log" || { tail -n 40 "$build/linux-configure.log" >&2; exit 1; }
cmake --build "$build/linux" --target Ombrelane_VST -j"$jobs" >"$build/linux-build.log" \
    || { tail -n 40 "$build/linux-build.log" >&2; exit 1; }
so=$(find "$build/linux" -name Ombrelane.so -path '*VST*' | head -n1)
[[ -n $so ]] || { echo "error: the Linux build produced no Ombrelane.so" >&2; exit 1; }

echo "== building vst_probe for Linux and for Windows"
flags=(-std=c++17 -O2 -ffp-contract=off -Wall -Wextra -I"$root/plugin/vst2")
g++ "${flags[@]}" "$here/vst_probe.cpp" -o "$test_dir/vst_probe" -ldl
x86_64-w64-mingw32-g++-posix "${flags[@]}" "$here/vst_probe.cpp" -o "$test_dir/vst_probe.exe" \
    -static -static-libgcc -static-libstdc++ -lversion -lgdi32 -luser32
cp "$build/Ombrelane.dll" "$test_dir/"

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
