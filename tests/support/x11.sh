# shellcheck shell=bash
# Finds and works a program's windows on an X server from outside, as a user would, with Debian's
# xdotool, xwininfo, xprop and ImageMagick's import. Source it after lib.sh; DISPLAY names the
# server.
#
# Windows appear and vanish at any moment: a look that fails because a window has just gone counts
# as "not there this time", never as an error, and the waits look again. What a tool prints is read
# whole before it is searched, so that a search that stops early never breaks the tool's pipe.

# x11_title TITLE: a visible window titled TITLE, if there is one now.
x11_title() {
    local windows
    windows=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) || return 0
    echo "${windows%%$'\n'*}"
}

# x11_splash: a visible splash window of the program's (its WM_CLASS is its file's name), if there
# is one now. Only the program's own windows are looked at: a look takes a process for each.
x11_splash() {
    local window types
    for window in $(xdotool search --onlyvisible --class '^vespergild$' 2>/dev/null); do
        types=$(xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
        [[ "$types" != *_NET_WM_WINDOW_TYPE_SPLASH* ]] || { echo "$window"; return; }
    done
    return 0
}

# x11_wait TIMEOUT_MS FIND [ARG...]: waits until FIND prints a window and prints it; fails after
# TIMEOUT_MS.
x11_wait() { poll "$1" x11_found "${@:2}"; }
x11_found() {
    local window
    window=$("$@") && [ -n "$window" ] && echo "$window"
}

# x11_viewable WINDOW: whether WINDOW is still on screen.
x11_viewable() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) && [[ "$info" == *"Map State: IsViewable"* ]]
}

# x11_gone WINDOW TIMEOUT_MS: waits until WINDOW is off screen or destroyed; fails after TIMEOUT_MS.
x11_gone() { poll "$2" x11_off_screen "$1"; }
x11_off_screen() { ! x11_viewable "$1"; }

# x11_size WINDOW: its width and height, "800 600".
x11_size() {
    xwininfo -id "$1" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }'
}

# x11_import ARG...: ImageMagick's import. Where the window it is given has just gone, import waits
# for a window to be picked with the mouse: after 5 s that counts as a failed look.
x11_import() { timeout 5 import "$@"; }

# x11_pixel WINDOW X Y: the red, green and blue of one pixel of WINDOW, "18 18 18".
x11_pixel() {
    x11_import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# x11_lightest WINDOW WIDTHxHEIGHT+X+Y: the lightest grey, 0 to 255, in that part of WINDOW.
x11_lightest() {
    x11_import -window "$1" -crop "$2" +repage -colorspace gray -format '%[fx:round(255 * maxima)]' info:
}

# x11_grab WINDOW FILE.png: saves what WINDOW shows, with no time stamp in the file, so the same
# pixels give the same bytes.
x11_grab() {
    x11_import -window "$1" -define png:exclude-chunks=date,time "$2"
}

# x11_settled WINDOW FILE.png: grabs WINDOW into FILE.png until two grabs a quarter of a second
# apart are the same, as once it has drawn what it was asked to (a pressed button's look lasts a
# tenth); fails if it never holds still.
x11_settled() {
    rm -f "$2"
    poll "$HANG_MS" x11_same_again "$1" "$2"
}
x11_same_again() {
    [ ! -f "$2" ] || sleep 0.25
    x11_grab "$1" "$2.next.png" || return 1
    if [ -f "$2" ] && cmp -s "$2" "$2.next.png"; then
        rm "$2.next.png"
        return 0
    fi
    mv "$2.next.png" "$2"
    return 1
}

# x11_changed WINDOW BEFORE.png FILE.png: grabs WINDOW into FILE.png, and succeeds when it differs
# from BEFORE.png.
x11_changed() {
    x11_grab "$1" "$3" && ! cmp -s "$2" "$3"
}

# x11_keys WINDOW KEY...: gives WINDOW the keyboard and types the keys (X key names: space, Tab,
# Return, shift+Tab ...), as from a real keyboard.
x11_keys() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window" key --delay 50 "$@"
}

# The launched program's windows (launch, in lib.sh), which these set for their callers: SPLASH,
# WINDOW, and CAME, when the main window came.
MAIN_TITLE="Astronomy Events"

# x11_splash_came: waits for the launched program's splash, sets SPLASH to it, and says when it
# came; fails if it never comes (HANG_MS).
x11_splash_came() {
    SPLASH=$(x11_wait "$HANG_MS" x11_splash) || fail "no splash: the program hangs"
    echo "splash on screen $(($(now_ms) - LAUNCHED)) ms after launch"
}

# x11_splash_sized SIZE: waits until SPLASH is SIZE ("800 400", in the screen's pixels), as once its
# picture has come in place of the plain one; fails, naming its size, if it never is.
x11_splash_sized() {
    poll "$HANG_MS" x11_sized "$SPLASH" "$1" ||
        fail "the splash is $(x11_size "$SPLASH"), not $1"
}
x11_sized() { [ "$(x11_size "$1")" = "$2" ]; }

# x11_splash_went: fails unless SPLASH goes, as the main window is up.
x11_splash_went() {
    x11_gone "$SPLASH" "$HANG_MS" || fail "the splash stayed after the main window came up"
}

# x11_main_window: waits for the launched program's main window, sets WINDOW to it and CAME to the
# milliseconds from launch, and says so; fails if it never comes.
x11_main_window() {
    # shellcheck disable=SC2034 # for the caller
    WINDOW=$(x11_wait "$HANG_MS" x11_title "$MAIN_TITLE") ||
        fail "no window titled \"$MAIN_TITLE\": the program hangs"
    CAME=$(($(now_ms) - LAUNCHED))
    echo "main window on screen $CAME ms after launch"
}
