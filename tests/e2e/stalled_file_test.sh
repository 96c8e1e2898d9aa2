#!/usr/bin/env bash
# A splash.png on a file system that never answers its open, as a stalled network mount does: the
# picture reader waits there in the kernel, where not even SIGKILL ends it, and the program gives
# it up and goes on without it: its splash comes, plain, then its main window. A SIGTERM while the
# open stalls ends the program with status 0. Skipped where FUSE cannot be had: no /dev/fuse, or
# one that this user may not open (a machine without udev leaves it to root alone).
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
cleanup() {
    # Killing the server frees every open that waits on it.
    [ -z "$server" ] || { kill -KILL "$server" 2>/dev/null; wait "$server" 2>/dev/null; } || true
    fusermount -u -z "$scratch/mount" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

mkdir "$scratch/mount"
"$(dirname "$0")/stalled_fs.py" "$scratch/mount" "$scratch/opened" &
server=$!
poll "$HANG_MS" test -e "$scratch/mount/splash.png" || fail "the stalled file system did not come up"
copy=$(program_copy --link "$scratch/program" "$program" "$scratch/mount/splash.png")

launch "$copy"
x11_splash_came
[ -e "$scratch/opened" ] || fail "the splash came before its picture was opened: nothing stalled"
# The plain picture: nothing drawn where the generated one has its skull.
[ "$(x11_lightest "$SPLASH" 300x175+250+225)" -le 20 ] || fail "the splash is not the plain picture"
x11_main_window
terminate

rm "$scratch/opened"
launch "$copy"
poll "$HANG_MS" test -e "$scratch/opened" || fail "the picture was never opened"
terminate
