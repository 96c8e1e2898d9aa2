#!/usr/bin/env bash
# Pictures of the real program on a virtual X server: the splash with its last message, and the
# main window after "Next Full Moon" was pressed with "Show times in UTC" ticked.
#
#   tools/pictures.sh [--at "YYYY-MM-DD HH:MM:SS"] OUTPUT_DIR
#
# With --at, the program's clock starts at that UTC instant (libfaketime) and its time zone is UTC,
# so the pictures come out the same every time; without, it runs on the real clock and zone. The
# fonts are always the project's own (tests/support/fonts-conf), whatever the machine has. The
# program comes from the app build, made here when missing, or from $PROGRAM.
set -euo pipefail
source "$(dirname "$0")/../tests/support/lib.sh"
# shellcheck source=../tests/support/x11.sh
source "$SUPPORT/x11.sh"
at=""
if [ "${1:-}" = "--at" ] && [ $# -ge 2 ]; then
    at=$2
    shift 2
fi
[ $# -eq 1 ] || { echo "usage: tools/pictures.sh [--at 'YYYY-MM-DD HH:MM:SS'] OUTPUT_DIR" >&2; exit 2; }
out=$(realpath -m "$1")
cd "$(dirname "$SCRIPT")/.."

# A program given in PROGRAM comes with what runs it; one built here needs its packages first.
if [ -z "${ON_PROJECT_XVFB:-}" ] && [ -z "${PROGRAM:-}" ]; then
    scripts/need-packages pictures
    scripts/check-build-dir
    cmake --preset app >/dev/null
    cmake --build --preset app >/dev/null
fi
on_xvfb 1280x1024 ${at:+--at "$at"} "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
magick=(convert)
! command -v magick >/dev/null || magick=(magick)

program=$(realpath "${PROGRAM:-build/app/app/vespergild}")
mkdir -p "$out"
[ -w "$out" ] || fail "cannot write pictures into $out"

# The splash shows its last message from 4050 ms after it was shown until the main window comes,
# at 5400 ms or later. Once 4150 ms have passed since it was seen here, and so since it was shown,
# the program is caught asleep in its event loop, the last message drawn, and stopped: the splash
# then holds still for as long as grabbing it takes, however busy the machine. Where the main
# window came first, as when the splash was seen late, the program is started again, up to five
# times.
grab_splash() {
    if [ -n "$at" ]; then
        launch --at "$at" "$program"
    else
        launch "$program"
    fi
    x11_splash_came
    local seen held=""
    seen=$(now_ms)
    until [ "$(now_ms)" -ge $((seen + 4150)) ]; do sleep 0.05; done
    poll "$HANG_MS" asleep "$PROGRAM_PID" || fail "the program never waited in its event loop"
    kill -STOP "$PROGRAM_PID"
    if [ -z "$(x11_title "$MAIN_TITLE")" ] && x11_viewable "$SPLASH" &&
        x11_settled "$SPLASH" "$scratch/splash.png"; then
        held=1
    fi
    kill -CONT "$PROGRAM_PID"
    [ -n "$held" ]
}
# asleep PID: whether the main thread of PID waits in poll(), as its event loop does between
# events.
asleep() {
    local stat wchan
    stat=$(cat "/proc/$1/stat") && wchan=$(cat "/proc/$1/wchan") &&
        [[ ${stat##*) } == S* ]] && [[ $wchan == *poll* ]]
}
for try in 1 2 3 4 5; do
    ! grab_splash || break
    [ "$try" -lt 5 ] || fail "the main window came, five times, before the splash could be grabbed with its last message"
    echo "the splash could not be grabbed with its last message: once more"
    terminate
done
x11_main_window
window=$WINDOW
x11_splash_went

# press KEY...: types the keys into the main window and waits until it has drawn what they do: it
# has changed, then held still.
press() {
    x11_settled "$window" "$scratch/before.png" || fail "the main window never held still"
    x11_keys "$window" "$@"
    poll "$HANG_MS" x11_changed "$window" "$scratch/before.png" "$scratch/after.png" ||
        fail "the main window did not change after $*"
    x11_settled "$window" "$scratch/main-window.png" || fail "the main window never held still after $*"
}
# The keyboard starts on "Next Full Moon": back to the check box to tick it, then forward again to
# press the button with Return.
press shift+Tab space Tab
press Return
# The splash's message is fitted to the metrics of the fonts and the toolkit: the picture says where
# it was made, so that a comparison knows whether those are the same.
"${magick[@]}" "$scratch/splash.png" -set comment "made on $(system_name)" \
    -define png:exclude-chunks=date,time "$out/splash.png"
cp "$scratch/main-window.png" "$out/"

terminate
echo "Saved pictures of the program: $out/splash.png and $out/main-window.png"
