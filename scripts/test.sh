#!/usr/bin/env bash
# Builds everything and runs every test twice: in the optimised build, then in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the test that made it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/need-packages cmake ninja-build g++ qt6-base-dev libgtest-dev libbenchmark-dev libx11-dev \
    tzdata xvfb xauth fonts-liberation2

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
for preset in release sanitize; do
    cmake --workflow --preset "$preset"
done
