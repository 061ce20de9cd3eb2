#!/usr/bin/env bash
# Cross-builds Ombrelane.dll, the 64-bit Windows VST 2 library, with Debian's
# mingw-w64 from the same sources as the Linux build.
#
# Usage: tools/windows/build-dll.sh [BUILD_DIR]        (default: build-windows)
#   BUILD_DIR/deps      static libpng and libjpeg for Windows, built once from
#                       Debian's source packages (apt-get source)
#   BUILD_DIR/dll       the CMake build of the plug-in
#   BUILD_DIR/Ombrelane.dll   the result
# Environment: OMBRELANE_JOBS (parallel jobs, default 3).
#
# Needs the packages and the deb-src entry that tools/windows/setup-debian.sh
# installs (run it once as root).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${OMBRELANE_JOBS:-3}
toolchain=$here/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32

deps=$build/deps
prefix=$deps/prefix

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

# Unpacks Debian's source package $1 into the current directory, newest
# version first (a version listed in the index may be missing from a mirror).
fetch_source() {
    local pkg=$1 v
    if compgen -G "$pkg-*/" >/dev/null; then return 0; fi
    local versions
    versions=$(apt-cache showsrc "$pkg" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -rVu)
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
    rm -rf "$prefix" "$deps/build"
    mkdir -p "$deps/src" "$prefix"
    (cd "$deps/src" && fetch_source libpng1.6 && fetch_source libjpeg-turbo)

    local common=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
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
    touch "$prefix/.complete"
}

build_deps

echo "== configuring the Windows build in $build/dll"
cmake -S "$root" -B "$build/dll" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DOMBRELANE_BUILD_TESTS=OFF \
    -DOMBRELANE_WINDOWS_DEPS="$prefix" >"$build/dll-configure.log" \
    || { tail -n 40 "$build/dll-configure.log" >&2; exit 1; }

echo "== building Ombrelane_VST (-j$jobs)"
cmake --build "$build/dll" --target Ombrelane_VST -j"$jobs"

dll=$(find "$build/dll" -name Ombrelane.dll -path '*VST*' | head -n1)
if [[ -z $dll ]]; then
    echo "error: the build produced no Ombrelane.dll" >&2
    exit 1
fi
cp "$dll" "$build/Ombrelane.dll"
echo "== built $build/Ombrelane.dll ($(stat -c %s "$build/Ombrelane.dll") bytes)"
