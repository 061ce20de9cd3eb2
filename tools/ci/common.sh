# Shared by every CI stage script (source it; it is not a program of its own).
#
# After sourcing:
#   OMBRELANE_ROOT   the repository root (also the current folder)
#   OMBRELANE_JOBS   parallel build jobs (default: every core)
#   ci_install PACKAGE...                     apt-get install, quietly
#   ci_build DIR [CMAKE_OPTION...] -- TARGET...
#                                             configures DIR (below the root
#                                             unless absolute) and builds the
#                                             targets, through ccache
#   ci_release_build TARGET...                the one plain Release build, build/,
#                                             that tools/install.sh and the unit,
#                                             Ardour, editor-window, Windows and
#                                             benchmark stages share
#   OMBRELANE_PLUGIN_SO                       the plug-in library that
#                                             ci_release_build Ombrelane_VST makes
set -euo pipefail

OMBRELANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$OMBRELANE_ROOT"
export OMBRELANE_JOBS=${OMBRELANE_JOBS:-$(nproc)}
export DEBIAN_FRONTEND=noninteractive

# Installs packages that are not there yet; reads the package index anew
# when an install fails (a fresh machine may have none, or a stale one).
ci_install() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local log
    log=$(mktemp)
    local apt=(apt-get -o DPkg::Lock::Timeout=600)
    if ! "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
        if ! { "${apt[@]}" update -q && "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"; } >>"$log" 2>&1; then
            tail -n 30 "$log"
            echo "apt-get install ${missing[*]} failed" >&2
            rm -f "$log"
            return 1
        fi
    fi
    rm -f "$log"
}

# ccache (installed by tools/install-build-deps.sh): the cache lives in its
# default place under the home folder, so it outlives the CI clone; paths
# are taken relative to the repository root and the build folder is left out
# of the hash, so a fresh clone in another folder hits the same entries.
OMBRELANE_LAUNCHER=()
if command -v ccache >/dev/null; then
    export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
    export CCACHE_BASEDIR=$OMBRELANE_ROOT
    export CCACHE_NOHASHDIR=true
    export CCACHE_SLOPPINESS=time_macros
    OMBRELANE_LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

ci_build() {
    local dir=$1; shift
    local options=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    [ $# -gt 0 ] || { echo "ci_build $dir: no targets given" >&2; return 2; }
    case $dir in /*) ;; *) dir=$OMBRELANE_ROOT/$dir ;; esac
    mkdir -p "$dir"
    local name=${dir#"$OMBRELANE_ROOT"/}
    echo "== build $name: $*"
    cmake -S "$OMBRELANE_ROOT" -B "$dir" "${OMBRELANE_LAUNCHER[@]}" "${options[@]}" >"$dir/configure.log" 2>&1 \
        || { tail -n 60 "$dir/configure.log"; echo "configure of $name failed" >&2; return 1; }
    # Several stages build in build/: each build's output is added to build.log.
    local rc=0
    cmake --build "$dir" -j "$OMBRELANE_JOBS" --target "$@" >"$dir/build.log.last" 2>&1 || rc=$?
    { echo "== $(date -u +%T) targets: $*"; cat "$dir/build.log.last"; } >>"$dir/build.log"
    if [ "$rc" -ne 0 ]; then
        grep -E "error|Error" "$dir/build.log.last" | head -n 40 || true
        tail -n 40 "$dir/build.log.last"
        echo "build of $name failed" >&2
        return 1
    fi
}

OMBRELANE_RELEASE_BUILD=$OMBRELANE_ROOT/build
OMBRELANE_PLUGIN_SO=$OMBRELANE_RELEASE_BUILD/plugin/Ombrelane_artefacts/Release/VST/Ombrelane.so
ci_release_build() {
    ci_build "$OMBRELANE_RELEASE_BUILD" -DCMAKE_BUILD_TYPE=Release \
        -DOMBRELANE_BUILD_TESTS=ON -DOMBRELANE_BUILD_BENCHMARKS=ON -- "$@"
}
