#!/usr/bin/env bash
# Builds the program and starts it. Without a display it starts it on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ qt6-base-dev fonts-liberation2)
headless=false
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    headless=true
    packages+=(xvfb xauth)
fi
scripts/need-packages "${packages[@]}"

cmake --preset app >/dev/null
cmake --build --preset app

program=build/app/app/vespergild
if $headless; then
    echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): starting on a virtual X server."
    exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
