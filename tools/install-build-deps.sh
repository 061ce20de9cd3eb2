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
