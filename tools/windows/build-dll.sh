#!/usr/bin/env bash
# Cross-builds Ombrelane.dll, the 64-bit Windows VST 2 library, with Debian's
# mingw-w64 from the same sources as the Linux build.
#
# Usage: tools/windows/build-dll.sh [BUILD_DIR]        (default: build-windows)
#   BUILD_DIR/dll       the CMake build of the plug-in and of the test's probe
#   BUILD_DIR/Ombrelane.dll   the result
# Static libpng and libjpeg for Windows are built once from Debian's source
# packages (apt-get source) and kept outside the clone, one folder per pair of
# source versions: ~/.cache/ombrelane/windows-deps/ (or $OMBRELANE_CACHE).
# Environment: OMBRELANE_JOBS (parallel jobs, default: every core).
#
# Needs the packages and the deb-src entry that tools/windows/setup-debian.sh
# installs (run it once as root).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../../build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)
source "$here/../ci/common.sh"
root=$OMBRELANE_ROOT
jobs=$OMBRELANE_JOBS
toolchain=$here/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32

for tool in $triple-gcc-posix $triple-g++-posix $triple-windres cmake; do
    if ! command -v "$tool" >/dev/null; then
        echo "error: $tool is missing; run tools/windows/setup-debian.sh as root" >&2
        exit 1
    fi
done
if [[ ! -f /usr/$triple/lib/libz.a ]]; then
    echo "error: zlib for mingw-w64 is missing (libz-mingw-w64-dev); run tools/windows/setup-debian.sh" >&2
    exit 1
fi

# The newest version of Debian's source package $1 that the index lists.
listed_versions() {
    apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -rVu
}

png_version=$(listed_versions libpng1.6 | head -n1)
jpeg_version=$(listed_versions libjpeg-turbo | head -n1)
if [[ -z $png_version || -z $jpeg_version ]]; then
    echo "error: no source package libpng1.6 or libjpeg-turbo; a deb-src entry is needed (tools/windows/setup-debian.sh adds one)" >&2
    exit 1
fi
# (an epoch's colon would upset libpng's CMake files: it becomes an underscore)
key=$(echo "libpng1.6-${png_version}_libjpeg-turbo-${jpeg_version}" | tr ':' '_')
deps=${OMBRELANE_CACHE:-$HOME/.cache/ombrelane}/windows-deps/$key
prefix=$deps/prefix
mkdir -p "$deps"

# Unpacks Debian's source package $1 into the current directory, newest
# version first (a version listed in the index may be missing from a mirror).
fetch_source() {
    local pkg=$1 v
    if compgen -G "$pkg-*/" >/dev/null; then return 0; fi
    local versions
    versions=$(listed_versions "$pkg")
    if [[ -z $versions ]]; then
        echo "error: no source package $pkg; a deb-src entry is needed (tools/windows/setup-debian.sh adds one)" >&2
        return 1
    fi
    for v in $versions; do
        echo "-- apt-get source $pkg=$v"
        if apt-get source -qq "$pkg=$v" >/dev/null 2>"$deps/apt-source-$pkg.log"; then
            compgen -G "$pkg-*/" >/dev/null && return 0
        fi
    done
    echo "error: apt-get source $pkg failed:" >&2
    cat "$deps/apt-source-$pkg.log" >&2
    return 1
}

build_deps() {
    if [[ -f $prefix/.complete ]]; then
        echo "== static libpng and libjpeg for Windows: already in $prefix"
        return
    fi
    echo "== building static libpng and libjpeg for Windows into $prefix"
    rm -rf "$prefix" "$deps/build" "$deps/src"
    mkdir -p "$deps/src" "$prefix"
    (cd "$deps/src" && fetch_source libpng1.6 && fetch_source libjpeg-turbo)

    local common=("${OMBRELANE_LAUNCHER[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
                  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib"
                  -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include"
                  -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

    cmake -S "$(compgen -G "$deps/src/libpng1.6-*/" | head -n1)" -B "$deps/build/libpng" "${common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF >"$deps/libpng-configure.log"
    cmake --build "$deps/build/libpng" -j"$jobs" >"$deps/libpng-build.log"
    (cd "$deps" && cmake --install build/libpng >/dev/null)

    local jpegsrc
    jpegsrc=$(compgen -G "$deps/src/libjpeg-turbo-*/" | head -n1)
    cmake -S "$jpegsrc" -B "$deps/build/libjpeg" "${common[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF \
        >"$deps/libjpeg-configure.log"
    cmake --build "$deps/build/libjpeg" -j"$jobs" >"$deps/libjpeg-build.log"
    (cd "$deps" && cmake --install build/libjpeg >/dev/null)

    # JUCE's loader includes jpeglib.h with JPEG_INTERNALS, which pulls in the
    # library's private jpegint.h, and on MinGW it names `boolean` inside its
    # own namespace: the Windows jconfig.h must declare it even after
    # <windows.h> (whose rpcndr.h declares the same unsigned char type).
    cp "$jpegsrc/jpegint.h" "$prefix/include/"
    sed -i -E '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n(typedef unsigned char boolean;)\n#endif/\1/}' \
        "$prefix/include/jconfig.h"
    if ! grep -qx 'typedef unsigned char boolean;' "$prefix/include/jconfig.h" \
       || grep -q '__RPCNDR_H__' "$prefix/include/jconfig.h"; then
        echo "error: could not adapt jconfig.h's boolean for JUCE" >&2
        exit 1
    fi
    local f
    for f in lib/libpng16.a lib/libjpeg.a include/png.h include/jpeglib.h include/jpegint.h; do
        [[ -f $prefix/$f ]] || { echo "error: $prefix/$f was not installed" >&2; exit 1; }
    done
    # The folder is named for the versions the index lists; this names the
    # ones built (an older one when the mirror lacked the newest).
    (cd "$deps/src" && ls -d */) >"$prefix/sources.txt"
    touch "$prefix/.complete"
    rm -rf "$deps/build" "$deps/src"
}

build_deps

ci_build "$build/dll" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DOMBRELANE_BUILD_TESTS=OFF -DOMBRELANE_WINDOWS_DEPS="$prefix" -- Ombrelane_VST ombrelane_vst_probe

dll=$(find "$build/dll" -name Ombrelane.dll -path '*VST*' | head -n1)
[[ -f $build/dll/tests/windows-dll/vst_probe.exe ]] || { echo "error: the build produced no vst_probe.exe" >&2; exit 1; }
if [[ -z $dll ]]; then
    echo "error: the build produced no Ombrelane.dll" >&2
    exit 1
fi
cp "$dll" "$build/Ombrelane.dll"
echo "== built $build/Ombrelane.dll ($(stat -c %s "$build/Ombrelane.dll") bytes)"
