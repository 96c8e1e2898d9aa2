#!/usr/bin/env bash
# Runs the end-to-end tests and the start command's no-display path again and again, to show
# they do not flake. Stops at the first failure and keeps its output.
#
#   tools/e2e-loop.sh [RUNS] [BUILD_DIR]     (defaults: 50 runs, build/release)
#
# Build first (the README's test command); not part of the test command itself.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-50}
build=${2:-build/release}
log=$(mktemp)

for ((run = 1; run <= runs; run++)); do
    if ! ctest --test-dir "$build" -L e2e --output-on-failure >"$log" 2>&1 ||
        ! env -u DISPLAY -u WAYLAND_DISPLAY scripts/start.sh >>"$log" 2>&1; then
        cat "$log"
        echo "run $run of $runs failed; its output is above and in $log"
        exit 1
    fi
    echo "run $run of $runs passed"
done
rm -f "$log"
