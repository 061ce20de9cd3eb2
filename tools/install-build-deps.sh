#!/usr/bin/env bash
# Installs what building the plug-in and its tests needs on Debian 12 (run as root).
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -q
"${apt[@]}" install -y -q --no-install-recommends \
    juce-modules-source pkg-config cmake make g++ \
    libgtest-dev fonts-liberation \
    ca-certificates file python3 \
    ccache locales

# The engine tests also run under a decimal-comma locale and a Turkish one
# (where the capital of i is not I); in CI a missing locale fails them.
installed=$(locale -a 2>/dev/null || true)
for name in de_DE tr_TR; do
    grep -qix "$name\.utf-\?8" <<<"$installed" || localedef -i "$name" -f UTF-8 "$name.UTF-8"
done
