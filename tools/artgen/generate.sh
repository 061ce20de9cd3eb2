#!/bin/sh
# Regenerates the editor's pictures in resources/ and writes previews of the
# assembled window into build-artgen/.
#
#   tools/artgen/generate.sh            draw the pictures, then the previews
#   tools/artgen/generate.sh preview    only the previews of the committed pictures
#
# Needs the Debian packages juce-modules-source, cmake, g++, pkg-config and
# fonts-liberation (the lettering is set in Liberation Sans, read from its files).
set -eu

repo=$(cd "$(dirname "$0")/../.." && pwd)
build="$repo/build-artgen"

cmake -S "$repo/tools/artgen" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j3

artgen="$build/artgen_artefacts/Release/artgen"

if [ "${1:-}" != "preview" ]; then
    "$artgen" draw "$repo/resources"
fi
"$artgen" preview "$repo/resources" "$build"
