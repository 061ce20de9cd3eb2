#!/usr/bin/env bash
# Unit and host tests: the shared Release build (build/) of everything (the
# plug-in, every test program, the benchmarks and the tools), and ctest on it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ci_release_build all

plugin=$OMBRELANE_PLUGIN_SO
for entry in VSTPluginMain main; do
    nm -D --defined-only "$plugin" | grep -qw "$entry" || { echo "$plugin does not export $entry"; exit 1; }
done
echo "$plugin exports VSTPluginMain and main"

ctest --test-dir build --output-on-failure -j"$OMBRELANE_JOBS"
