#!/usr/bin/env bash
# Under KDE Plasma's platform theme, the desktop's changes while the program runs leave its window
# as it was, pixel for pixel: a light colour scheme, then another widget style, announced with the
# two signals that a new global theme sends (what plasma-apply-colorscheme and
# plasma-apply-lookandfeel send). The user's home is empty at start, as a new user's is. In Hebrew,
# where the theme loads the toolkit's Hebrew translations (right to left), the window is the same
# as in English. The pictures stay in OUTPUT.
#
# kde_theme_test.sh PROGRAM OUTPUT
# Run on an X server in a D-Bus session of its own (dbus-run-session, tests/support/with-xvfb).
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
program=$1
output=$2
scratch=$(mktemp -d)
watcher=""
trap '[ -z "$watcher" ] || kill "$watcher" 2>/dev/null; rm -rf "$scratch"' EXIT
rm -rf "$output"
mkdir -p "$output"

export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config
mkdir -p "$XDG_CONFIG_HOME"
export QT_QPA_PLATFORMTHEME=kde XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=6

# Else the program would keep its look only for want of a theme that changes it, and read left to
# right for want of a translation. The toolkit takes the language from LC_ALL, whether or not the C
# library has that locale.
launch env LC_ALL=he_IL.UTF-8 "$program"
x11_main_window
grep -q '/platformthemes/KDEPlasmaPlatformTheme' "/proc/$PROGRAM_PID/maps" ||
    fail "KDE's platform theme is not loaded (plasma-integration for Qt 6 is needed)"
grep -q '/qtbase_he\.qm' "/proc/$PROGRAM_PID/maps" ||
    fail "the toolkit's Hebrew translation is not loaded (qt6-translations-l10n is needed)"
x11_settled "$WINDOW" "$output/hebrew.png" || fail "the window did not settle"
terminate

launch "$program"
x11_main_window
window=$WINDOW
x11_settled "$window" "$output/before.png" || fail "the window did not settle"
cmp -s "$output/hebrew.png" "$output/before.png" ||
    fail "in Hebrew the window differs from English in" \
        "$(compare -metric AE "$output/hebrew.png" "$output/before.png" null: 2>&1) pixels"
echo "the window is the same in Hebrew as in English"

# change NAME TYPE: sends KDE's notifyChange of TYPE (0 the colour scheme, 2 the widget style) once
# kdeglobals says what is new, on standard input; waits until the program reads kdeglobals for it,
# which it does first thing when it handles the signal, and only when the file has changed; then
# grabs the window into OUTPUT/after-NAME.png once it has settled, and compares.
change() {
    inotifywait --event open --timeout 30 "$XDG_CONFIG_HOME/kdeglobals" >/dev/null 2>"$scratch/watch" &
    watcher=$!
    poll "$HANG_MS" grep -q 'Watches established' "$scratch/watch" || fail "inotifywait did not start"
    cat >>"$XDG_CONFIG_HOME/kdeglobals"
    dbus-send --session --type=signal /KGlobalSettings org.kde.KGlobalSettings.notifyChange \
        "int32:$2" int32:0
    wait "$watcher" || fail "the program did not read kdeglobals for the $1 signal"
    watcher=""
    x11_settled "$window" "$output/after-$1.png" || fail "the window did not settle after the $1"
    cmp -s "$output/before.png" "$output/after-$1.png" ||
        fail "after a new $1 the window differs from before in" \
            "$(compare -metric AE "$output/before.png" "$output/after-$1.png" null: 2>&1) pixels"
    echo "the window is as before after a new $1"
}

# A light scheme, Breeze Light's main colours; then a style that every build of the toolkit has.
touch "$XDG_CONFIG_HOME/kdeglobals"
change scheme 0 <<'EOF'
[General]
ColorScheme=BreezeLight

[Colors:Window]
BackgroundNormal=239,240,241
ForegroundNormal=35,38,41

[Colors:Button]
BackgroundNormal=252,252,252
ForegroundNormal=35,38,41

[Colors:View]
BackgroundNormal=255,255,255
ForegroundNormal=35,38,41

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=255,255,255
EOF
change style 2 <<'EOF'

[KDE]
widgetStyle=Windows
EOF

terminate
