#!/usr/bin/env bash
# The real program on a Wayland compositor (Weston, headless), natively, without X: it stays up,
# its main window comes titled "Astronomy Events" with the desktop entry's id as its app id, it
# prints no warning of the toolkit's platform, and SIGTERM ends it with status 0.
#
# wayland_test.sh PROGRAM APP_ID
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
program=$1
app_id=$2
scratch=$(mktemp -d)
weston=""
cleanup() {
    [ -z "$weston" ] || { kill "$weston" 2>/dev/null; wait "$weston" 2>/dev/null; } || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# Everything on standard error that is not protocol traffic (WAYLAND_DEBUG). libwayland stamps
# each line of that with a clock: "[ 1234.567] " (milliseconds) before 1.26, "[20:50:32.349494] "
# (the time of day) from 1.26 on. The filter is tried on one line of each kind first.
said() { grep -v -E '^\[ *[0-9]+(:[0-9]+)*\.[0-9]+\] ' | grep -v -E '^ *$'; }
stamped=$(printf '%s\n' '[ 1234.567]  -> wl_display@1.get_registry(new id wl_registry@2)' \
    '[1234567.890] {Default Queue}  -> wl_display#1.sync(new id wl_callback#3)' \
    '[20:50:32.349494] discarded [unknown]#13.[event 1](0 fd, 12 byte)' 'qt.qpa.wayland: a warning')
[ "$(said <<<"$stamped")" = "qt.qpa.wayland: a warning" ] ||
    fail "the filter of protocol traffic leaves: $(said <<<"$stamped")"

export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --socket=wayland-test --width=1280 --height=1024 \
    --idle-time=0 >"$scratch/weston.log" 2>&1 &
weston=$!
poll "$HANG_MS" test -S "$XDG_RUNTIME_DIR/wayland-test" ||
    { cat "$scratch/weston.log"; fail "Weston did not start"; }

# The protocol traffic (WAYLAND_DEBUG) shows what the window asks of the compositor. An object is
# written xdg_toplevel@15 by libwayland before 1.23, xdg_toplevel#15 from 1.23 on.
launch env -u DISPLAY WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 \
    "$program" >"$scratch/stdout" 2>"$scratch/stderr"

title='xdg_toplevel[@#][0-9]*\.set_title("Astronomy Events")'
poll "$HANG_MS" grep -q "$title" "$scratch/stderr" || fail "no window titled \"Astronomy Events\""
echo "main window titled \"Astronomy Events\""
app_ids=$(grep -o 'set_app_id("[^"]*")' "$scratch/stderr" | sort -u)
[ "$app_ids" = "set_app_id(\"$app_id\")" ] || fail "app ids are: ${app_ids:-none}, not $app_id"
echo "app id $app_id"

! ended "$PROGRAM_PID" || fail "the program ended by itself"
terminate

if said <"$scratch/stderr" >"$scratch/said"; then
    cat "$scratch/said"
    fail "the program printed the warnings above"
fi
[ ! -s "$scratch/stdout" ] || fail "standard output: $(cat "$scratch/stdout")"
echo "ended cleanly, no warning"
