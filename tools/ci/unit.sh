#!/usr/bin/env bash
# Release build of the plug-in and every test suite, run by ctest.
set -euo pipefail

cmake -S . -B build-unit -DCMAKE_BUILD_TYPE=Release
cmake --build build-unit -j"$(nproc)"

plugin=build-unit/plugin/Ombrelane_artefacts/Release/VST/Ombrelane.so
for entry in VSTPluginMain main; do
    nm -D --defined-only "$plugin" | grep -qw "$entry" || { echo "$plugin does not export $entry"; exit 1; }
done
echo "$plugin exports VSTPluginMain and main"

ctest --test-dir build-unit --output-on-failure -j"$(nproc)"
