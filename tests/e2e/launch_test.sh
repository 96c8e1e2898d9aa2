#!/usr/bin/env bash
# Whatever the launcher left it, the program and its picture reader behave:
# - killed with SIGKILL, or ended with SIGTERM (status 0), while its reader reads a costly
#   picture, it leaves no reader behind; the reader shows in ps and top by its own name, and holds
#   no descriptor of the launcher's;
# - a SIGTERM ends it with status 0 however it was started: with SIGTERM and SIGINT blocked; with
#   SIGALRM blocked, while its X server does not answer; with standard error a pipe that is full,
#   so that a thread waits to write the toolkit's logging; with no signal left to queue (a pending-signal
#   limit of 0); with a process limit of 1 or 2, which leaves no room for the toolkit's threads
#   (the kernel does not apply that limit to root: as root, the program runs as nobody);
# - SIGALRM keeps its meaning: an alarm that the launcher set before it started, or a SIGALRM sent
#   to it, ends it as it ends any program (status 142);
# - in a folder whose name is not UTF-8, it shows its splash.png.
#
# launch_test.sh PROGRAM COSTLY_PICTURE PICTURE
# COSTLY_PICTURE takes its reader seconds to read; PICTURE shows 800 by 400. Run on an X server
# (tests/support/with-xvfb), in a D-Bus session (dbus-run-session), which the toolkit reaches for
# with a thread of its own.
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
program=$1
costly=$2
picture=$3
scratch=$(mktemp -d)
trap 'kill -CONT "$XVFB_PID"; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

copy=$(program_copy "$scratch" "$program" "$costly")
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

launch "$copy"
reader=$(poll "$HANG_MS" first_child "$PROGRAM_PID") || fail "no picture reader: the program hangs"
terminate
poll "$HANG_MS" ended "$reader" || fail "the reader still runs after its program ended on SIGTERM"
echo "no reader left after SIGTERM"

# With python3 -c "$blocking" "SIGNAL..." PROGRAM, the program starts with the signals named
# blocked.
blocking='import os, signal, sys
signal.pthread_sigmask(signal.SIG_BLOCK, {getattr(signal, name) for name in sys.argv[1].split()})
os.execv(sys.argv[2], sys.argv[2:])'

launch python3 -c "$blocking" "SIGTERM SIGINT" "$program"
x11_splash_came
terminate

launch python3 -c "$blocking" SIGALRM "$program"
x11_main_window
kill -STOP "$XVFB_PID"
terminate
kill -CONT "$XVFB_PID"

# Standard error a pipe that nobody reads, filled before the program starts; the program holds its
# read end, so that a write waits rather than fails.
full_stderr='import os, sys
read_end, write_end = os.pipe()
os.set_blocking(write_end, False)
try:
    while True:
        os.write(write_end, b"." * 4096)
except BlockingIOError:
    pass
os.set_blocking(write_end, True)
os.set_inheritable(read_end, True)
os.dup2(write_end, 2)
os.execv(sys.argv[1], sys.argv[1:])'
# Every category of the toolkit's logging on, so that some thread soon waits to write.
launch env QT_LOGGING_RULES='*.debug=true' python3 -c "$full_stderr" "$program"
writing() { grep -qs pipe_write "/proc/$PROGRAM_PID"/task/*/wchan; }
poll "$HANG_MS" writing || fail "the program never waited to write its standard error"
terminate

launch prlimit --sigpending=0 "$program"
x11_splash_came
terminate

launch perl -e 'alarm 2; exec @ARGV' "$program"
reap "$HANG_MS" || fail "an alarm set before the program started did not end it"
[ "$PROGRAM_STATUS" -eq 142 ] || fail "an alarm ended the program with status $PROGRAM_STATUS, not 142"
echo "an alarm set before it started ended it with 142"

launch "$program"
x11_splash_came
kill -ALRM "$PROGRAM_PID"
reap "$HANG_MS" || fail "SIGALRM did not end the program"
[ "$PROGRAM_STATUS" -eq 142 ] || fail "SIGALRM ended the program with status $PROGRAM_STATUS, not 142"
echo "SIGALRM ended it with 142"

# The copy in the scratch folder, which nobody may run, where the build may be out of its reach.
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
for limit in 1 2; do
    launch env -u XDG_RUNTIME_DIR "${as_user[@]}" prlimit --nproc="$limit" "$copy"
    poll "$HANG_MS" grep -q 'Thread creation error' "$PROGRAM_STDERR" ||
        fail "under a limit of $limit processes the toolkit started every thread it wanted"
    terminate
    echo "under a limit of $limit processes SIGTERM ended it with 0"
done

launch "$(program_copy "$scratch/caf"$'\xe9' "$program" "$picture")"
x11_splash_came
x11_splash_sized "800 400"
echo "in a folder whose name is not UTF-8 its picture shows"
terminate
