#!/usr/bin/env bash
# Runs each end-to-end test, the start command's no-display path among them, again and again to
# show they do not flake; stops at the first failure and shows its output. Build first (the
# README's test command).
#
#   tools/e2e-loop.sh [RUNS] [BUILD_DIR]     (defaults: 50 runs, build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
exec ctest --test-dir "${2:-build/release}" -L e2e --repeat until-fail:"${1:-50}" --output-on-failure
