#!/usr/bin/env bash
# The screen reader itself, Orca, speaks each answer once, with its event's name, its time and its
# zone: the six buttons pressed from the keyboard in local time (Europe/Berlin), then again with
# "Show times in UTC" ticked, whose new state it speaks too, the program's clock pinned to
# 2300-01-01 00:00:00 UTC. Orca runs in this D-Bus session, with a home of its own, its speech sent
# by speech-dispatcher to ALSA's null device; what it says is read from its debug log
# (start_orca.py). The first thing it says after its echo of a key is its answer to the key, and
# what it says first in the window once given the keyboard is the focus: a wrong one fails at once.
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

# spoken: what Orca has said so far, one thing a line: the text of each SPEECH OUTPUT line of its
# log, without the voice settings that Orca writes after it.
spoken() {
    grep -a "SPEECH OUTPUT: '" "$log" 2>/dev/null |
        sed -E "s/^.*SPEECH OUTPUT: '//; s/' *(voice=[^{]*)?(\{.*|None)?\$//" || true
}
# spoke: whether Orca has said anything yet. transcript: what it has said, quoted, one thing a line.
spoke() { [ -n "$(spoken)" ]; }
transcript() { spoken | sed 's/.*/  "&"/'; }
# reply SINCE MARKER SHAPE: of what Orca said after its first SINCE things, the first that follows
# the first one that matches MARKER (lower case, awk's extended expression) and that matches SHAPE;
# or the rest of that one, where it goes on with something that matches SHAPE. None, and it fails.
reply() {
    local said
    said=$(spoken | tail -n "+$(($1 + 1))")
    awk -v marker="$2" -v shape="$3" 'past && $0 ~ shape { print; found = 1; exit }
        !past && match(tolower($0), marker) {
            past = 1
            rest = substr($0, RSTART + RLENGTH)
            if (rest ~ shape) { print rest; found = 1; exit }
        }
        END { exit !found }' <<<"$said"
}
# key KEY PATTERN: types KEY into the main window. The first thing that Orca says after its echo of
# KEY is its answer, which must match PATTERN (grep -E): anything else fails at once.
key() {
    local before said
    before=$(spoken | wc -l)
    x11_keys "$WINDOW" "$1"
    said=$(poll "$HANG_MS" reply "$before" "^${1,,} *\$" .) ||
        fail "Orca did not answer $1, where it should say $2; it said:"$'\n'"$(transcript)"
    grep -q -E "$2" <<<"$said" || fail "after $1 Orca said \"$said\", not what matches \"$2\""
}

poll "$HANG_MS" spoke || fail "Orca did not start: $(cat "$scratch/orca.out")"
before=$(spoken | wc -l)
launch --at "2300-01-01 00:00:00" env TZ=Europe/Berlin "$program"
x11_main_window
buttons=("Next Full Moon" "Next New Moon" "Next Summer Solstice" "Next Autumnal Equinox"
    "Next Winter Solstice" "Next Spring Equinox")
answer='2300-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}'
# Given the keyboard, the window is named, then what has the focus in it.
xdotool windowfocus --sync "$WINDOW"
said=$(poll "$HANG_MS" reply "$before" "${MAIN_TITLE,,}" "[A-Z]") ||
    fail "Orca did not say where the focus starts; it said:"$'\n'"$(transcript)"
grep -q "Next Full Moon" <<<"$said" ||
    fail "where the focus starts, Orca said \"$said\", not Next Full Moon"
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
echo "Orca said:"
transcript
answers=$(spoken | grep -o -E "Next [A-Za-z ]+: $answer [A-Z]+")
[ "$(sort <<<"$answers" | uniq -d)" = "" ] || fail "Orca said an answer twice"
[ "$(wc -l <<<"$answers")" -eq 12 ] || fail "Orca said $(wc -l <<<"$answers") answers, not 12"
grep -q -x "Next Full Moon: 2300-01-06 21:20 CET" <<<"$answers" || fail "no right full moon in CET"
grep -q -x "Next Spring Equinox: 2300-03-21 00:38 UTC" <<<"$answers" || fail "no right equinox in UTC"
terminate
