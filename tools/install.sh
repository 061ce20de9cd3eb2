#!/usr/bin/env bash
# Installs the build dependencies, builds Ombrelane.so in build/ (the same
# Release build the tests use, so that the test command goes on from it) and
# installs it into ~/.vst.
set -euo pipefail

# First the dependencies: the shared build settings look for ccache.
bash "$(dirname "$0")/install-build-deps.sh"
source "$(dirname "$0")/ci/common.sh"

ci_release_build Ombrelane_VST

mkdir -p "$HOME/.vst"
cp "$OMBRELANE_PLUGIN_SO" "$HOME/.vst/"
echo "Installed $HOME/.vst/Ombrelane.so"
