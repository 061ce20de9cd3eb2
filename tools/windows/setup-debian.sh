#!/usr/bin/env bash
# Prepares a Debian 12 machine (as root) for the Windows build and its test:
# the mingw-w64 cross compiler, wine, a virtual display, and a source entry
# so that `apt-get source` can fetch libpng and libjpeg-turbo.
#
# Usage: tools/windows/setup-debian.sh [--no-wine]
source "$(dirname "${BASH_SOURCE[0]}")/../ci/common.sh"

with_wine=1
[[ "${1:-}" == "--no-wine" ]] && with_wine=0

packages=(
    cmake pkg-config dpkg-dev juce-modules-source
    gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev libz-mingw-w64-dev
)
if (( with_wine )); then
    packages+=(wine wine64 xvfb xauth g++)
fi

echo "== installing: ${packages[*]}"
ci_install "${packages[@]}"

# `apt-get source` needs a deb-src entry. Debian 12 describes its archives in
# /etc/apt/sources.list.d/debian.sources (deb822); older setups use
# one-line entries in /etc/apt/sources.list. Mirror whichever is there.
has_deb_src() {
    grep -qhsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
        2>/dev/null
}

if has_deb_src; then
    echo "== a deb-src entry is already configured"
else
    deb822=/etc/apt/sources.list.d/debian.sources
    if [[ ! -f $deb822 ]]; then
        deb822=$(grep -lsE '^URIs:.*/debian' /etc/apt/sources.list.d/*.sources | head -n1 || true)
    fi
    if [[ -n $deb822 && -f $deb822 ]]; then
        target=/etc/apt/sources.list.d/ombrelane-deb-src.sources
        sed -E 's/^Types:.*$/Types: deb-src/' "$deb822" > "$target"
    elif grep -qsE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list; then
        target=/etc/apt/sources.list.d/ombrelane-deb-src.list
        sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' /etc/apt/sources.list > "$target"
    else
        echo "error: found no Debian archive entry to derive a deb-src entry from" >&2
        exit 1
    fi
    echo "== added $target:"
    cat "$target"
    # Refresh only the new source index; the binary indexes stay as they are.
    apt-get -o DPkg::Lock::Timeout=600 update -o Dir::Etc::sourcelist="$target" -o Dir::Etc::sourceparts=- \
        -o APT::Get::List-Cleanup=0
fi
