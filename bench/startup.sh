#!/usr/bin/env bash
# Start-up time and idle memory of the program against the least Qt Widgets program
# (bench/least_window.cpp), and the program's start-up with a 64-megapixel "splash.png" of each
# kind against none, side by side on one virtual X server: 8000x8000 photos as JPEG and as PNG
# (bench/photo.cpp), and the end-to-end tests' hostile pictures of one colour (a progressive JPEG,
# greyscale, interlaced and 16-bit PNGs, and two small pictures with huge metadata):
#
#   bench/startup.sh [RUNS] [BUILD_DIR]     (defaults: 7 runs, build/release)
#
# First window: from launch to the first window on screen (the splash, for the program), or, with a
# splash.png, to the reader's answer on it where that comes later.
# Idle memory: resident set size once the program is idle with its main window up and the splash
# closed; for the least program, once its window is up. Peak memory: the largest resident set of
# the program and of its picture reader, up to the end. Prints the medians and their ratios.
# Build first (the README's test command).
set -euo pipefail
source "$(dirname "$0")/../tests/support/lib.sh"
# shellcheck source=../tests/support/x11.sh
source "$SUPPORT/x11.sh"
runs=${1:-7}
build=$(realpath "${2:-$(dirname "$SCRIPT")/../build/release}")
cd "$(dirname "$SCRIPT")/.."
[ -n "${ON_PROJECT_XVFB:-}" ] || scripts/need-packages bench pictures
on_xvfb 1280x1024 "$runs" "$build"
program=$build/app/vespergild
least=$build/bench/least_window

any_window() { xdotool search --onlyvisible --pid "$1" 2>/dev/null; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure PROGRAM IDLE_WAIT: prints "first_window_ms idle_rss_kib peak_rss_kib" for one run.
measure() {
    local shown idle
    launch --peak "$scratch/peak" "$1" >/dev/null 2>&1
    x11_wait "$HANG_MS" any_window "$PROGRAM_PID" >/dev/null
    shown=$(now_ms)
    # A picture that comes after the plain splash comes as its reader ends.
    if reader=$(first_child "$PROGRAM_PID"); then
        poll "$HANG_MS" ended "$reader" || fail "the picture reader never ended"
        shown=$(now_ms)
    fi
    "$2"
    sleep 1 # let it settle: deferred deletes, the last paint
    idle=$(rss_kib "$PROGRAM_PID")
    stop >/dev/null
    echo "$((shown - LAUNCHED)) $idle $(tail -n 1 "$scratch/peak")"
}
up_at_once() { :; }
main_window_up() {
    SPLASH=$(x11_splash)
    x11_main_window >/dev/null
    [ -z "$SPLASH" ] || x11_splash_went
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The program reads "splash.png" beside itself: a copy of it in a folder with each picture.
"$build/tests/e2e/hostile_pictures" "$scratch/hostile"
kinds=()
for kind in JPEG PNG; do
    "$build/bench/photo" 8000 8000 "$scratch/hostile/$kind" "$kind"
done
for picture in "$scratch"/hostile/*; do
    kind=$(basename "$picture")
    kinds+=("$kind")
    program_copy "$scratch/$kind" "$program" "$picture" >/dev/null
done
for ((run = 1; run <= runs; run++)); do
    measure "$least" up_at_once >>"$scratch/least"
    measure "$program" main_window_up >>"$scratch/program"
    for kind in "${kinds[@]}"; do
        measure "$scratch/$kind/vespergild" main_window_up >>"$scratch/$kind.runs"
    done
done
# medians FILE: the median of each of its three columns.
medians() { for column in 1 2 3; do cut -d' ' -f$column "$1" | median; done | xargs; }
mib() { echo "scale=1; $1 / 1024" | bc; }
ratio() { echo "scale=2; $1 / $2" | bc; }
read -r least_ms least_kib _ < <(medians "$scratch/least")
read -r program_ms program_kib program_peak < <(medians "$scratch/program")
echo "medians of $runs runs:"
echo "  first window: program $program_ms ms, least window $least_ms ms, ratio $(ratio "$program_ms" "$least_ms")"
echo "  idle RSS:     program $(mib "$program_kib") MiB, least window $(mib "$least_kib") MiB, ratio $(ratio "$program_kib" "$least_kib")"
for kind in "${kinds[@]}"; do
    read -r ms _ peak < <(medians "$scratch/$kind.runs")
    echo "  with $kind as splash.png: answer at $ms ms ($(ratio "$ms" "$program_ms") times none's)," \
        "peak RSS $(mib "$peak") MiB ($(mib $((peak - program_peak))) MiB above none's $(mib "$program_peak") MiB)"
done
