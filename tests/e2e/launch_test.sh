#!/usr/bin/env bash
# Whatever the launcher left it, the program and its picture reader behave:
# - killed with SIGKILL while its reader reads a costly picture, it leaves no reader behind; the
#   reader shows in ps and top by its own name, and holds no descriptor of the launcher's;
# - started with SIGTERM and SIGINT blocked, a SIGTERM ends it with status 0 within 1 s;
# - started with a process limit that leaves no room for a thread, where the toolkit waits for
#   threads that never start, a SIGTERM ends it with status 0 within 1 s. The kernel does not apply
#   that limit to root: as root, the program runs as nobody.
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
pid=""
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

# reader_of PID: the picture reader that PID started, once there is one.
reader_of() {
    local children
    children=$(cat "/proc/$1/task/$1/children" 2>/dev/null) && [ -n "${children// /}" ] &&
        echo "${children%% *}"
}

# waits_for_thread PID: whether the main thread of PID waits on a futex, as on a thread.
waits_for_thread() { [[ $(cat "/proc/$1/wchan" 2>/dev/null) == futex* ]]; }

copy=$scratch/$(basename "$program")
cp "$program" "$copy"
cp "$picture" "$scratch/splash.png"
touch "$scratch/held"
"$copy" 5<"$scratch/held" &
pid=$!
reader=$(poll 5000 reader_of "$pid") || fail "no picture reader within 5 s"
poll 2000 grep -qx vespergild-read "/proc/$reader/comm" ||
    fail "the reader shows as $(cat "/proc/$reader/comm"), not vespergild-read"
held=$(find "/proc/$reader/fd" -lname "$scratch/held" 2>/dev/null || true)
[ -z "$held" ] || fail "the reader holds the launcher's descriptor: $held"
kill -KILL "$pid"
wait "$pid" || true
pid=""
poll 2000 ended "$reader" || fail "the reader still runs 2 s after its program was killed"
echo "no reader left after SIGKILL"

python3 -c 'import os, signal, sys
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})
os.execv(sys.argv[1], sys.argv[1:])' "$program" &
pid=$!
x11_wait 5000 x11_splash >/dev/null || fail "no splash within 5 s, started with the signals blocked"
terminate "$pid"
pid=""

# The copy in the scratch folder, which nobody may run, where the build may be out of its reach.
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
env -u XDG_RUNTIME_DIR "${as_user[@]}" prlimit --nproc=1 "$copy" 2>"$scratch/stderr" &
pid=$!
poll 5000 grep -q 'Thread creation error' "$scratch/stderr" ||
    fail "the program started a thread after all, under a limit of one process"
# Where the toolkit waits for such a thread (as Qt 6.4 does to reach the session bus, when the
# splash is shown), the signal comes while it waits; elsewhere a few seconds in.
poll 3000 waits_for_thread "$pid" || true
terminate "$pid"
pid=""
