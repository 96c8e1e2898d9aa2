#!/usr/bin/env bash
# Builds everything and runs every test twice: in the optimised build, then in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the test that made it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Building; the time-zone database the widget tests read and the fonts the pictures are drawn in;
# the virtual X server, clock pinning and X11 probe of the end-to-end tests; the validators and
# packaging tools of the package tests.
scripts/need-packages cmake ninja-build g++ qt6-base-dev libgtest-dev libbenchmark-dev \
    tzdata fonts-dejavu-core fonts-liberation2 \
    xvfb xauth faketime libx11-dev libxtst-dev \
    desktop-file-utils appstream dpkg-dev file

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
for preset in release sanitize; do
    cmake --workflow --preset "$preset"
done
