#!/usr/bin/env bash
# Builds the program and starts it. Without a display it runs it on a virtual X server instead,
# saves pictures of its splash and main window, and ends it.
set -euo pipefail
cd "$(dirname "$0")/.."

# DejaVu Sans draws the window; Liberation Mono stands in for the splash's Courier. The X11
# libraries build the probe that takes the pictures when there is no display.
scripts/need-packages cmake ninja-build g++ qt6-base-dev fonts-dejavu-core fonts-liberation2 \
    libx11-dev libxtst-dev

cmake --preset app >/dev/null
cmake --build --preset app

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): running the program on a virtual X server and saving pictures of it."
    exec tools/pictures.sh build/pictures
fi
exec build/app/app/vespergild "$@"
