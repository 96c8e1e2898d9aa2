#!/usr/bin/env bash
# A splash.png that links onto a network mount whose server has gone: where its open never
# answers, and where even looking it up never answers, the picture reader waits there in the kernel
# and the program does not: its plain splash comes, then its main window on time, and a SIGTERM
# while the reader waits ends the program with status 0. On a mount that is slow but answers, each
# read or each lookup taking a good part of a second, the picture is on the splash before the main
# window comes. Skipped where FUSE cannot be had: no /dev/fuse, or one that this user may not open
# (a machine without udev leaves it to root alone).
#
# stalled_file_test.sh PROGRAM
# Run on an X server (tests/support/with-xvfb).
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
program=$1
[ -c /dev/fuse ] || { echo "Skipped: no /dev/fuse here, so no file system that stalls"; exit 0; }
if [ ! -r /dev/fuse ] || [ ! -w /dev/fuse ]; then
    echo "Skipped: this user may not open /dev/fuse, so no file system that stalls"
    exit 0
fi
scratch=$(mktemp -d)
server=""
unmount() {
    # Killing the server frees every request that waits on it.
    [ -z "$server" ] || { kill -KILL "$server" 2>/dev/null; wait "$server" 2>/dev/null; } || true
    server=""
    fusermount -u -z "$scratch/mount" 2>/dev/null || true
}
trap 'unmount; rm -rf "$scratch"' EXIT
mkdir "$scratch/mount"
copy=$(program_copy --link "$scratch/program" "$program" "$scratch/mount/splash.png")

# noise WIDTH HEIGHT: a PNG picture of noise, which no compression makes smaller, so that it takes
# several reads of the mount.
noise() {
    python3 -c 'import os, struct, sys, zlib
width, height = int(sys.argv[1]), int(sys.argv[2])
rows = b"".join(b"\0" + os.urandom(3 * width) for _ in range(height))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                        + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))' "$@"
}

# mount MODE [PICTURE]: serves PICTURE as splash.png on the mount, as MODE says (stalled_fs.py).
mount() {
    unmount
    rm -f "$scratch/asked"
    "$(dirname "$0")/stalled_fs.py" "$1" "$scratch/mount" "$scratch/asked" "${2:-/dev/null}" &
    server=$!
    poll "$HANG_MS" mountpoint -q "$scratch/mount" || fail "the $1 file system did not come up"
}

# The plain picture: nothing drawn where the generated one has its skull, and the noise is.
plain() { [ "$(x11_lightest "$SPLASH" 300x175+250+225)" -le 20 ]; }

for mode in stall-open stall-lookup; do
    mount "$mode"
    launch "$copy"
    x11_splash_came
    plain || fail "$mode: the splash is not the plain picture"
    # Whenever its start lets the reader get there.
    poll "$HANG_MS" test -e "$scratch/asked" || fail "$mode: the picture was never asked for"
    x11_main_window
    terminate
    echo "$mode: the plain splash came, then the main window"

    # A new mount: a second lookup of the name would wait behind the reader still waiting there.
    mount "$mode"
    launch "$copy"
    poll "$HANG_MS" test -e "$scratch/asked" || fail "$mode: the picture was never asked for"
    terminate
done

# Whichever comes first: the picture on the splash, or the main window.
picture_or_window() {
    [ -z "$(x11_title "$MAIN_TITLE")" ] || { echo window; return; }
    local splash
    splash=$(x11_splash)
    [ -n "$splash" ] && lightest=$(x11_lightest "$splash" 300x175+250+225 2>/dev/null) &&
        [ "$lightest" -gt 20 ] && echo picture
}
# A picture of 1.2 MB read at about 0.3 s for each read; a small one, read at once, that takes 2.5 s
# to come, with the reader at rest all the while; one whose lookup takes 0.4 s.
noise 800 500 >"$scratch/large.png"
noise 100 100 >"$scratch/small.png"
for mount in slow-read=0.3:large slow-read=2.5:small slow-lookup=0.4:large; do
    mode=${mount%:*}
    mount "$mode" "$scratch/${mount#*:}.png"
    launch "$copy"
    came=$(poll "$HANG_MS" picture_or_window) || fail "$mode: neither the picture nor the window came"
    [ "$came" = picture ] || fail "$mode: the main window came, and the picture never showed"
    echo "$mode: the picture showed $(($(now_ms) - LAUNCHED)) ms after the start"
    x11_main_window
    terminate
done
