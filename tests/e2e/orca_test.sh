#!/usr/bin/env bash
# The screen reader itself, Orca, speaks each answer once, with its event's name, its time and its
# zone: the six buttons pressed from the keyboard in local time (Europe/Berlin), then again with
# "Show times in UTC" ticked, whose new state it speaks too, the program's clock pinned to
# 2300-01-01 00:00:00 UTC. Orca runs in this D-Bus session, with a home of its own, its speech sent
# by speech-dispatcher to ALSA's null device; what it says is read from its debug log
# (start_orca.py).
#
# orca_test.sh PROGRAM
# Run on an X server (tests/support/with-xvfb) in a D-Bus session of its own (dbus-run-session).
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
program=$1
scratch=$(mktemp -d)
orca=""
cleanup() {
    [ -z "$orca" ] || kill -KILL "$orca" 2>/dev/null || true
    # The speech server that Orca started for itself, which would end by itself a while after.
    local speech
    if speech=$(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null); then
        kill -KILL "$speech" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config
mkdir -p "$XDG_CONFIG_HOME"
private_session_services
# No sound card or sound server is needed, and none of the user's is touched.
cp -r /etc/speech-dispatcher "$XDG_CONFIG_HOME/"
echo 'AudioOutputMethod "alsa"' >>"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
echo 'pcm.!default { type null }' >"$HOME/.asoundrc"

log=$scratch/orca.log
"$(dirname "$SCRIPT")/start_orca.py" "$log" --user-prefs="$scratch/prefs" >"$scratch/orca.out" 2>&1 &
orca=$!

# said PATTERN: how many things Orca has said that match PATTERN (grep -E).
said() { grep -a 'SPEECH OUTPUT: ' "$log" 2>/dev/null | grep -c -E "$1" || true; }
# says_more PATTERN COUNT: whether Orca has said more than COUNT things that match PATTERN.
says_more() { [ "$(said "$1")" -gt "$2" ]; }
# key KEY PATTERN: types KEY into the main window, and waits until Orca says something more that
# matches PATTERN.
key() {
    local before
    before=$(said "$2")
    x11_keys "$WINDOW" "$1"
    poll "$HANG_MS" says_more "$2" "$before" ||
        fail "after $1 Orca said nothing that matches $2; it said: $(grep -a 'SPEECH OUTPUT: ' "$log")"
}

poll "$HANG_MS" says_more . 0 || fail "Orca did not start: $(cat "$scratch/orca.out")"
launch --at "2300-01-01 00:00:00" env TZ=Europe/Berlin "$program"
x11_main_window
buttons=("Next Full Moon" "Next New Moon" "Next Summer Solstice" "Next Autumnal Equinox"
    "Next Winter Solstice" "Next Spring Equinox")
answer='2300-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}'
xdotool windowfocus --sync "$WINDOW"
poll "$HANG_MS" says_more "Next Full Moon" 0 || fail "Orca did not say where the focus starts"
for zone in "CE(S)?T" UTC; do
    for i in "${!buttons[@]}"; do
        [ "$i" -eq 0 ] || key Tab "${buttons[$i]}"
        key Return "${buttons[$i]}: $answer $zone"
    done
    if [ "$zone" != UTC ]; then
        key Tab "Show times in UTC"
        key space "checked"
        key Tab "Next Full Moon"
    fi
done

# Each answer once, and two of them against the values worked out apart from the program.
answers=$(grep -a 'SPEECH OUTPUT: ' "$log" | grep -o -E "Next [A-Za-z ]+: $answer [A-Z]+")
echo "Orca said:"
echo "$answers"
[ "$(sort <<<"$answers" | uniq -d)" = "" ] || fail "Orca said an answer twice"
[ "$(wc -l <<<"$answers")" -eq 12 ] || fail "Orca said $(wc -l <<<"$answers") answers, not 12"
grep -q -x "Next Full Moon: 2300-01-06 21:20 CET" <<<"$answers" || fail "no right full moon in CET"
grep -q -x "Next Spring Equinox: 2300-03-21 00:38 UTC" <<<"$answers" || fail "no right equinox in UTC"
terminate
