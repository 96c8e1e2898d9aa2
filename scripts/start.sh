#!/usr/bin/env bash
# Builds the program and starts it. Without a display it runs it on a virtual X server instead,
# saves pictures of its splash and main window, and ends it.
set -euo pipefail
cd "$(dirname "$0")/.."

# DejaVu Sans draws the window; Liberation Mono stands in for the splash's Courier. In a Wayland
# session, the toolkit's Wayland platform; without a display, the virtual X server and the tools
# that take the pictures.
packages=(cmake ninja-build g++ qt6-base-dev fonts-dejavu-core fonts-liberation2)
no_display=""
[ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || no_display=1
[ -z "${WAYLAND_DISPLAY:-}" ] || packages+=(qt6-wayland)
[ -z "$no_display" ] || packages+=(xvfb xdotool x11-utils imagemagick)
scripts/need-packages "${packages[@]}"
scripts/check-build-dir

cmake --preset app >/dev/null
cmake --build --preset app

if [ -n "$no_display" ]; then
    echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): running the program on a virtual X server and saving pictures of it."
    exec tools/pictures.sh build/pictures
fi
exec build/app/app/vespergild "$@"
