#!/usr/bin/env bash
# Builds everything and runs every test: in the optimised build, then in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the test that made it;
# then the unit and widget tests once more, built with clang++.
set -euo pipefail
cd "$(dirname "$0")/.."

# Building with both compilers; the time-zone database the widget tests read and the fonts every
# picture is drawn in; the virtual X server, the window tools and the clock pinning of the
# end-to-end tests, the Wayland compositor and platform, and the accessibility bus and its Python
# client; the validators and packaging tools of the package tests.
scripts/need-packages cmake ninja-build g++ clang qt6-base-dev libgtest-dev libbenchmark-dev \
    tzdata fonts-dejavu-core fonts-liberation2 \
    xvfb xdotool x11-utils imagemagick libfaketime libx11-dev \
    weston qt6-wayland at-spi2-core python3-pyatspi dbus-daemon \
    desktop-file-utils appstream dpkg-dev file lintian
scripts/check-build-dir

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
for preset in release sanitize clang; do
    cmake --workflow --preset "$preset"
done
