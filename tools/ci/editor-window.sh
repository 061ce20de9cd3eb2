#!/usr/bin/env bash
# The editor in a real X11 window: builds the plug-in and a VST 2 host of ours,
# starts a virtual X server (no window manager), and lets the host open the
# editor while xdotool clicks and drags on it; the host checks the parameter
# changes it hears and the screenshots. Uses the shared Release build (build/);
# screenshots stay in build/editor-window/screenshots/.
#
# Run as root (it installs its tools with apt-get).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

out=build/editor-window

echo "== editor-window: installing the X tools"
ci_install xvfb xdotool x11-utils imagemagick libx11-dev libpng-dev libgtest-dev \
    || { echo "editor-window: apt-get install failed"; exit 1; }

ci_release_build Ombrelane_VST ombrelane_editor_window
plugin=$OMBRELANE_PLUGIN_SO
test -f "$plugin" || { echo "editor-window: $plugin was not built"; exit 1; }

shots=$PWD/$out/screenshots
rm -rf "$shots"
mkdir -p "$shots"

echo "== editor-window: starting Xvfb"
displayfile=$out/xvfb-display
: >"$displayfile"
# -displayfd: Xvfb picks a free display and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$displayfile" >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true' EXIT

for _ in $(seq 1 300); do
    [ -s "$displayfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "editor-window: Xvfb stopped"; cat "$out/xvfb.log"; exit 1; }
    sleep 0.1
done
[ -s "$displayfile" ] || { echo "editor-window: Xvfb did not start within 30 s"; cat "$out/xvfb.log"; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$displayfile")"
xdpyinfo >/dev/null || { echo "editor-window: cannot reach $DISPLAY"; exit 1; }
echo "Xvfb runs on $DISPLAY, 1024 x 768, no window manager"

echo "== editor-window: opening the editor and playing the user"
status=0
timeout 600 build/tests/editor-window/ombrelane_editor_window "$plugin" "$shots" || status=$?
echo "screenshots: $shots"
exit "$status"
