#!/usr/bin/env bash
# Whatever the launcher left it, the program and its picture reader behave:
# - killed with SIGKILL while its reader reads a costly picture, it leaves no reader behind; the
#   reader shows in ps and top by its own name, and holds no descriptor of the launcher's;
# - started with SIGTERM and SIGINT blocked, a SIGTERM ends it with status 0;
# - started with a process limit that leaves no room for a thread, where the toolkit waits for
#   threads that never start, a SIGTERM ends it with status 0. The kernel does not apply that limit
#   to root: as root, the program runs as nobody.
#
# launch_test.sh PROGRAM PICTURE
# PICTURE takes its reader seconds to read. Run on an X server (tests/support/with-xvfb), in a D-Bus
# session (dbus-run-session), which the toolkit reaches for with a thread of its own.
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
program=$1
picture=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

# waits_for_thread PID: whether the main thread of PID waits on a futex, as on a thread.
waits_for_thread() { [[ $(cat "/proc/$1/wchan" 2>/dev/null) == futex* ]]; }

copy=$scratch/$(basename "$program")
cp "$program" "$copy"
cp "$picture" "$scratch/splash.png"
touch "$scratch/held"
launch "$copy" 5<"$scratch/held"
reader=$(poll "$HANG_MS" first_child "$PROGRAM_PID") || fail "no picture reader: the program hangs"
poll "$HANG_MS" grep -qx vespergild-read "/proc/$reader/comm" ||
    fail "the reader shows as $(cat "/proc/$reader/comm"), not vespergild-read"
held=$(find "/proc/$reader/fd" -lname "$scratch/held" 2>/dev/null || true)
[ -z "$held" ] || fail "the reader holds the launcher's descriptor: $held"
kill -KILL "$PROGRAM_PID"
reap "$HANG_MS" || fail "the program did not end on SIGKILL"
poll "$HANG_MS" ended "$reader" || fail "the reader still runs after its program was killed"
echo "no reader left after SIGKILL"

launch python3 -c 'import os, signal, sys
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})
os.execv(sys.argv[1], sys.argv[1:])' "$program"
x11_wait "$HANG_MS" x11_splash >/dev/null || fail "no splash, started with the signals blocked"
terminate

# The copy in the scratch folder, which nobody may run, where the build may be out of its reach.
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
launch env -u XDG_RUNTIME_DIR "${as_user[@]}" prlimit --nproc=1 "$copy" 2>"$scratch/stderr"
poll "$HANG_MS" grep -q 'Thread creation error' "$scratch/stderr" ||
    fail "the program started a thread after all, under a limit of one process"
# Where the toolkit waits for such a thread (as Qt 6.4 does to reach the session bus, when the
# splash is shown), the signal comes while it waits; elsewhere a few seconds in.
poll 3000 waits_for_thread "$PROGRAM_PID" || true
terminate
