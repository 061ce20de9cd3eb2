#!/usr/bin/env bash
# CI for the Windows library: installs the cross compiler and wine, builds
# Ombrelane.dll into build-windows/, checks its exports and imports, and runs
# the wine test against the Linux build (the shared Release build, build/).
# Run as root.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build=$OMBRELANE_ROOT/build-windows

tools/windows/setup-debian.sh
tools/windows/build-dll.sh "$build"

dll=$build/Ombrelane.dll
status=0
x86_64-w64-mingw32-objdump -p "$dll" >"$build/objdump.txt"

echo "== $dll: $(stat -c %s "$dll") bytes"

echo "== exports (ordinal, name)"
# objdump prints "[   0] VSTPluginMain" under the name table and
# "[   0] +base[   1] 15f0 Export RVA" under the address table.
section() { awk -v head="$1" 'index($0, head) == 1 {t=1; next} t && NF == 0 {exit} t' "$build/objdump.txt"; }
exports=$(section '[Ordinal/Name Pointer] Table' | sed -nE 's/^[[:space:]]*\[[[:space:]]*[0-9]+\][[:space:]]+([^[:space:]]+).*/\1/p')
rvas=$(section 'Export Address Table -- Ordinal Base' | sed -nE 's/.*\+base\[[[:space:]]*([0-9]+)\][[:space:]]+([0-9a-f]+).*/\1=\2/p')
echo "    names: $(echo $exports)"
echo "    ordinal=rva: $(echo $rvas)"
if [[ "$(echo $exports)" == "VSTPluginMain main" ]] \
   && [[ "$(echo $rvas)" =~ ^1=([0-9a-f]+)\ 2=([0-9a-f]+)$ ]] \
   && [[ ${BASH_REMATCH[1]} == "${BASH_REMATCH[2]}" ]]; then
    echo "    ok   VSTPluginMain at ordinal 1 and main at ordinal 2, one function"
else
    echo "    FAIL expected exactly VSTPluginMain @1 and main @2"
    status=1
fi

echo "== imported DLLs"
# DLLs that ship with every Windows installation.
system_dlls=" advapi32 comctl32 comdlg32 crypt32 bcrypt d2d1 d3d11 dwmapi dwrite dxgi gdi32 gdiplus imm32
  iphlpapi kernel32 msimg32 msvcrt netapi32 ole32 oleaut32 opengl32 rpcrt4 setupapi shcore shell32
  shlwapi user32 userenv uxtheme uuid version winhttp wininet winmm winspool ws2_32 wsock32 "
system_dlls=" $(echo $system_dlls) "
while read -r name; do
    lower=$(echo "$name" | tr '[:upper:]' '[:lower:]')
    lower=${lower%.dll}
    if [[ $system_dlls == *" $lower "* ]]; then
        echo "    ok   $name"
    else
        echo "    FAIL $name is not a system DLL"
        status=1
    fi
done < <(awk '/DLL Name:/ {print $3}' "$build/objdump.txt")

tests/windows-dll/run.sh "$build" || status=1

if [[ $status -eq 0 ]]; then
    echo "== windows CI: PASS"
else
    echo "== windows CI: FAIL"
fi
exit $status
