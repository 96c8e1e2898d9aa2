#!/usr/bin/env bash
# Builds everything and runs every test: in the optimised build, then in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the test that made it;
# then the unit and widget tests once more, built with clang++; then the calculations' unit tests
# cross-built for Windows x86-64, run under Wine, and for Linux on 64-bit ARM, run under qemu-user.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/need-packages build fonts wayland pictures clock test cross
scripts/check-build-dir

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
for preset in release sanitize clang windows arm64; do
    cmake --workflow --preset "$preset"
done
