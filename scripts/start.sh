#!/usr/bin/env bash
# Builds the program and starts it. Without a display it runs it on a virtual X server instead,
# saves pictures of its splash and main window, and ends it.
set -euo pipefail
cd "$(dirname "$0")/.."

# In a Wayland session, the toolkit's Wayland platform; without a display, what takes the pictures.
purposes=()
no_display=""
[ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || no_display=1
[ -z "${WAYLAND_DISPLAY:-}" ] || purposes+=(wayland)
[ -z "$no_display" ] || purposes+=(pictures)
scripts/need-packages ${purposes[@]+"${purposes[@]}"}
scripts/check-build-dir

cmake --preset app >/dev/null
cmake --build --preset app

if [ -n "$no_display" ]; then
    echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): running the program on a virtual X server and saving pictures of it."
    exec tools/pictures.sh build/pictures
fi
exec build/app/app/vespergild "$@"
