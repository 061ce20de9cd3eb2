#!/usr/bin/env bash
# Installs every dependency, builds the plug-in and runs all tests and checks:
# unit and host tests, sanitizer builds, the fuzzer, Ardour as a real host,
# the editor in a real X window, and the Windows DLL under wine.
set -uo pipefail
cd "$(dirname "$0")/.."

bash tools/install-build-deps.sh || exit 1

failed=()

run_stage() {
    local name=$1; shift
    echo
    echo "=== $name ==="
    local start=$SECONDS
    if "$@"; then
        echo "=== $name: passed ($((SECONDS - start)) s) ==="
    else
        echo "=== $name: FAILED ($((SECONDS - start)) s) ==="
        failed+=("$name")
    fi
}

for stage in unit sanitizers fuzz ardour editor-window windows benchmark; do
    if [ -f "tools/ci/$stage.sh" ]; then
        run_stage "$stage" bash "tools/ci/$stage.sh"
    else
        echo
        echo "=== $stage: FAILED (tools/ci/$stage.sh is missing) ==="
        failed+=("$stage")
    fi
done

echo
if [ ${#failed[@]} -ne 0 ]; then
    echo "Failed stages: ${failed[*]}"
    exit 1
fi
echo "All stages passed."
