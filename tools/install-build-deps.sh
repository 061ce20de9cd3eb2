#!/usr/bin/env bash
# Installs what building the plug-in and its tests needs on Debian 12 (run as root).
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends \
    juce-modules-source pkg-config cmake make g++ \
    libgtest-dev fonts-liberation \
    ca-certificates file python3
