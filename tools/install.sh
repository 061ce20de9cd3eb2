#!/usr/bin/env bash
# Installs the build dependencies, builds Ombrelane.so and installs it into ~/.vst.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-build-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DOMBRELANE_BUILD_TESTS=OFF
cmake --build build --target Ombrelane_VST -j"$(nproc)"

mkdir -p "$HOME/.vst"
cp build/plugin/Ombrelane_artefacts/Release/VST/Ombrelane.so "$HOME/.vst/"
echo "Installed $HOME/.vst/Ombrelane.so"
