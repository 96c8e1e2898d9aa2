#!/usr/bin/env bash
# Start-up time and idle memory of the program against the least Qt Widgets program
# (bench/least_window.cpp), side by side on one virtual X server:
#
#   bench/startup.sh [RUNS] [BUILD_DIR]     (defaults: 7 runs, build/release)
#
# First window: from launch to the first window on screen (the splash, for the program).
# Idle memory: resident set size once the program is idle with its main window up and the splash
# closed; for the least program, once its window is up. Prints the medians and their ratios.
# Build first (the README's test command).
set -euo pipefail
source "$(dirname "$0")/../tests/support/lib.sh"
# shellcheck source=../tests/support/x11.sh
source "$SUPPORT/x11.sh"
runs=${1:-7}
build=$(realpath "${2:-$(dirname "$SCRIPT")/../build/release}")
cd "$(dirname "$SCRIPT")/.."
on_xvfb 1280x1024 "$runs" "$build"
program=$build/app/vespergild
least=$build/bench/least_window

any_window() { xdotool search --onlyvisible --pid "$1" 2>/dev/null; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure PROGRAM IDLE_WAIT...: prints "first_window_ms idle_rss_kib" for one run.
measure() {
    local binary=$1 pid launched shown
    shift
    launched=$(now_ms)
    "$binary" 2>/dev/null &
    pid=$!
    x11_wait 10000 any_window "$pid" >/dev/null
    shown=$(now_ms)
    "$@" "$pid"
    sleep 1 # let it settle: deferred deletes, the last paint
    echo "$((shown - launched)) $(rss_kib "$pid")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}
up_at_once() { :; }
main_window_up() {
    local splash
    splash=$(x11_splash)
    x11_wait 10000 x11_title "Astronomy Events" >/dev/null
    [ -z "$splash" ] || x11_gone "$splash" 3000
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for ((run = 1; run <= runs; run++)); do
    measure "$least" up_at_once >>"$scratch/least"
    measure "$program" main_window_up >>"$scratch/program"
done
# medians FILE: the median of each of its two columns.
medians() { echo "$(cut -d' ' -f1 "$1" | median) $(cut -d' ' -f2 "$1" | median)"; }
read -r least_ms least_kib < <(medians "$scratch/least")
read -r program_ms program_kib < <(medians "$scratch/program")
echo "medians of $runs runs:"
echo "  first window: program $program_ms ms, least window $least_ms ms, ratio $(echo "scale=2; $program_ms / $least_ms" | bc)"
echo "  idle RSS:     program $(echo "scale=1; $program_kib / 1024" | bc) MiB, least window $(echo "scale=1; $least_kib / 1024" | bc) MiB, ratio $(echo "scale=2; $program_kib / $least_kib" | bc)"
