# shellcheck shell=bash
# The shell helpers that the test scripts and the developers' tools share. Source it first thing,
# before any cd, since it finds the calling script by its own path:
#
#   source "$(dirname "$0")/.../tests/support/lib.sh"

# The script that sourced this, and the folder of the test support.
SCRIPT=$(realpath "$0")
SUPPORT=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

# The clean-up at exit: this library's own (the launched program killed, its files removed) first,
# then each that the script sets with trap COMMAND EXIT, in the order set. Here that adds to the
# clean-up rather than replacing it, so that no later trap drops an earlier one, or this one.
exit_commands=("kill_launched")
trap() {
    if [ $# -eq 2 ] && [ "$2" = EXIT ]; then
        exit_commands+=("$1")
    else
        # shellcheck disable=SC2064 # passed on as the caller wrote it
        builtin trap "$@"
    fi
}
run_exit_commands() {
    local exit_command
    for exit_command in "${exit_commands[@]}"; do
        eval "$exit_command" || true
    done
}
builtin trap run_exit_commands EXIT

# fail MESSAGE...: says what went wrong and ends the script with status 1.
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A wait that catches only a hang: what the program does comes within it however busy the machine
# is, so a test judges what the program did and never how fast. How fast is bench/'s to measure. It
# stretches by SLOWDOWN, where an emulator runs the program.
HANG_MS=$((60000 * ${SLOWDOWN:-1}))

# now_ms: milliseconds, to the hundredth of a second, on the clock that the program's own timers
# and ctest's time limits run on, which counts since boot and which no setting of the wall clock
# moves. On a virtual machine the wall clock can be stepped by seconds at any moment.
now_ms() {
    local uptime
    read -r uptime _ </proc/uptime
    echo $((10#${uptime/./} * 10))
}

# poll TIMEOUT_MS COMMAND [ARG...]: runs COMMAND every 50 ms until it succeeds, and prints what
# that run printed; fails after TIMEOUT_MS.
poll() {
    local deadline output
    deadline=$(($(now_ms) + $1))
    shift
    until output=$("$@"); do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
    [ -z "$output" ] || echo "$output"
}

# ended PID: whether process PID has ended: gone, or a zombie that its parent has not waited for.
ended() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    [[ ${stat##*) } == Z* ]]
}

# The one way the tests, tools and benchmarks start the program, see it end and judge how it ended.
# One program at a time: PROGRAM_PID is its process and LAUNCHED when it was started (now_ms);
# once it has ended, PROGRAM_STATUS is its exit status. Where the caller's standard error is open,
# the program's goes there and into the file PROGRAM_STDERR too.
PROGRAM_PID=""
LAUNCHED=""
PROGRAM_STATUS=""
PROGRAM_STDERR=""
launched_job=""
copy_job=""
launch_folder=""

# launch [--at "YYYY-MM-DD HH:MM:SS"] [--peak FILE] COMMAND [ARG...]: starts COMMAND in the
# background: the program, or a command that becomes it (env, prlimit, setpriv). With --at, its
# clock starts at that UTC instant (at_time). With --peak, GNU time writes into FILE, once it has
# ended, the largest resident set in KiB that it or its picture reader had, as wait4() reports it.
# Redirect the call to redirect the program's streams. If the script ends first, it is killed.
launch() {
    local at="" peak="" measured=()
    [ "$1" != --at ] || { at=$2; shift 2; }
    [ "$1" != --peak ] || { peak=$2; shift 2; }
    [ -z "$launched_job" ] || fail "launch: the program launched before still runs"
    if [ -n "$peak" ]; then
        measured=("$(type -P time)" --format=%M --output="$peak")
        [ -n "${measured[0]}" ] || fail "GNU time is missing: scripts/need-packages test installs it"
    fi
    [ -n "$launch_folder" ] || launch_folder=$(mktemp -d)
    PROGRAM_STDERR=$launch_folder/stderr
    : >"$PROGRAM_STDERR"
    # shellcheck disable=SC2034 # for the caller
    LAUNCHED=$(now_ms)
    PROGRAM_STATUS=""
    # The shell's own standard error goes to the copy while the program starts, so that the
    # program's does: started as a simple command in the background, the program is the job, and
    # SIGINT is ignored there as in any script's background job.
    local saved=""
    if [ -e /dev/fd/2 ]; then
        rm -f "$launch_folder/errors"
        mkfifo "$launch_folder/errors"
        tee "$PROGRAM_STDERR" <"$launch_folder/errors" >&2 &
        copy_job=$!
        exec {saved}>&2 2>"$launch_folder/errors"
    fi
    if [ -n "$at" ]; then
        (at_time "$at" "${measured[@]}" "$@") &
    else
        "${measured[@]}" "$@" &
    fi
    launched_job=$!
    [ -z "$saved" ] || exec 2>&"$saved" {saved}>&-
    PROGRAM_PID=$launched_job
    if [ -n "$peak" ]; then
        PROGRAM_PID=$(poll "$HANG_MS" first_child "$launched_job") || fail "GNU time did not start the program"
    fi
}
kill_launched() {
    [ -z "$launched_job" ] || kill -KILL "$PROGRAM_PID" "$launched_job" 2>/dev/null || true
    [ -z "$launch_folder" ] || rm -rf "$launch_folder"
}

# program_copy [--link] FOLDER PROGRAM [PICTURE]: copies PROGRAM into FOLDER, made where missing,
# with PICTURE beside it as splash.png (with --link, a symbolic link to PICTURE, which may not be
# read), and prints the copy's path.
program_copy() {
    local link=""
    [ "$1" != --link ] || { link=1; shift; }
    mkdir -p "$1"
    cp "$2" "$1/"
    if [ $# -ge 3 ] && [ -n "$link" ]; then
        ln -s "$3" "$1/splash.png"
    elif [ $# -ge 3 ]; then
        cp "$3" "$1/splash.png"
    fi
    echo "$1/$(basename "$2")"
}

# first_child PID: the first child process of PID, once there is one.
first_child() {
    local children
    children=$(cat "/proc/$1/task/$1/children" 2>/dev/null) && [ -n "${children// /}" ] &&
        echo "${children%% *}"
}

# reap TIMEOUT_MS: waits until the launched program has ended, which it must within TIMEOUT_MS,
# and sets PROGRAM_STATUS.
reap() {
    poll "$1" ended "$PROGRAM_PID" || return 1
    PROGRAM_STATUS=0
    wait "$launched_job" || PROGRAM_STATUS=$?
    launched_job=""
    [ -z "$copy_job" ] || wait "$copy_job" || true
    copy_job=""
}

# stop: sends SIGTERM to the launched program and waits for it to end, saying how long it took;
# fails if it hangs.
stop() {
    local sent
    sent=$(now_ms)
    kill -TERM "$PROGRAM_PID"
    reap "$HANG_MS" || fail "the program did not end on SIGTERM: it hangs"
    echo "ended $(($(now_ms) - sent)) ms after SIGTERM"
}

# terminate: stop, and fail unless the program ended with status 0.
terminate() {
    stop
    [ "$PROGRAM_STATUS" -eq 0 ] || fail "the program exited with status $PROGRAM_STATUS on SIGTERM"
}

# closed: after its window was closed, waits for the launched program to end, and fails unless it
# ended with status 0.
closed() {
    reap "$HANG_MS" || fail "the program did not end after its window closed: it hangs"
    [ "$PROGRAM_STATUS" -eq 0 ] || fail "the program exited with status $PROGRAM_STATUS"
}

# system_name: this system's name and release, as /etc/os-release gives it.
system_name() { (. /etc/os-release && echo "$PRETTY_NAME"); }

# peak_mib FILE: the peak that launch --peak wrote into FILE, in MiB. GNU time writes a line on how
# the program ended before it when that was not with status 0.
peak_mib() { echo $(($(tail -n 1 "$1") / 1024)); }

# private_session_services: has the D-Bus session that the script runs in (dbus-run-session) start
# its services, the accessibility bus among them, on the script's X server and with a runtime
# folder of the script's own, made here and exported as XDG_RUNTIME_DIR. Else they keep the
# environment that dbus-run-session had, and every session's accessibility bus takes one socket,
# ~/.cache/at-spi/bus without XDG_RUNTIME_DIR, or the one in the desktop's runtime folder: the
# session that ends first removes the socket of one still running, or of the user's desktop.
private_session_services() {
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    # shellcheck disable=SC2064 # the folder made now
    trap "rm -rf '$XDG_RUNTIME_DIR'" EXIT
    dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR
}

# on_xvfb WIDTHxHEIGHT [ARG...]: unless it runs there already, runs the calling script again with
# ARGs on a virtual X server of its own (with-xvfb), in the tests' environment (the file
# environment) and the project's own fonts, and ends with its status. The fonts are those of the
# tests' fixture when a test runs the script, else written afresh by fonts-conf.
on_xvfb() {
    [ -z "${ON_PROJECT_XVFB:-}" ] || return 0
    local scratch fonts=${FONTCONFIG_FILE:-} environment status=0
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    if [ -z "$fonts" ] || ! grep -qs 'Written by tests/support/fonts-conf' "$fonts"; then
        fonts=$scratch/fonts.conf
        "$SUPPORT/fonts-conf" "$fonts"
    fi
    mapfile -t environment < <(grep -E '^[A-Z_]+=' "$SUPPORT/environment")
    env "${environment[@]}" ON_PROJECT_XVFB=1 FONTCONFIG_FILE="$fonts" \
        "$SUPPORT/with-xvfb" "$1" "$SCRIPT" "${@:2}" || status=$?
    exit "$status"
}

# at_time "YYYY-MM-DD HH:MM:SS" COMMAND [ARG...]: runs COMMAND in the place of the shell, with its
# clock starting at that UTC instant and its time zone UTC; start it in the background or a
# subshell. libfaketime is preloaded into the program itself: the faketime
# command would run it as a child and, ended from outside, leave its shared memory behind. The
# toolkit's timers keep the real monotonic clock. It comes ahead of any sanitizer runtime, which
# then need not be first. LIBFAKETIME is the library that CMake found; a tool run by hand asks dpkg
# for this machine's own copy (a multiarch machine may have another architecture's too).
#
# Where the array EMULATOR is set (qemu-user and its options), COMMAND is another architecture's
# program, run under it, and LIBFAKETIME that architecture's copy: it is preloaded into the program
# alone (qemu's -E). Given to the emulator's own environment, it would reach this machine's loader
# too, which refuses a library of another architecture aloud.
at_time() {
    local library=${LIBFAKETIME:-} preload
    [ -n "$library" ] || library=$(dpkg -L "libfaketime:$(dpkg --print-architecture)" 2>/dev/null |
        grep '/libfaketime\.so\.1$') ||
        fail "libfaketime.so.1 not found: scripts/need-packages pictures installs it"
    preload=(LD_PRELOAD="$library")
    [ -z "${EMULATOR[*]:-}" ] || preload=("${EMULATOR[@]}" -E LD_PRELOAD="$library")
    exec env TZ=UTC FAKETIME="@$1" FAKETIME_DONT_FAKE_MONOTONIC=1 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "${preload[@]}" "${@:2}"
}

# package_build_options ARCHITECTURE and package_build_settings ARCHITECTURE: dpkg-buildpackage's
# options and DEB_BUILD_OPTIONS for a build of the package for ARCHITECTURE. For this machine's
# own, without its tests (the nocheck option and profile), which the build tree has run already.
# For another, cross-built as Debian's build daemons do (-a, and the cross profile), with the tests
# asked for: debian/rules must leave them out itself, as the build cannot run the host's programs.
package_build_options() {
    if [ "$1" = "$(dpkg --print-architecture)" ]; then
        echo "-Pnocheck"
    else
        echo "-a $1 -Pcross"
    fi
}
package_build_settings() {
    if [ "$1" = "$(dpkg --print-architecture)" ]; then
        echo "nocheck parallel=$(nproc)"
    else
        echo "parallel=$(nproc)"
    fi
}

# project_files ROOT: the project's own files under ROOT, one path per line, relative to ROOT:
# those that git tracks or would track there, or in a tree without git every file outside the
# build folders: build/, and dpkg-buildpackage's obj-*/ and staging under debian/.
project_files() {
    if git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$1" ls-files --cached --others --exclude-standard |
            while read -r file; do [ ! -f "$1/$file" ] || echo "$file"; done
    else
        (cd "$1" && find . \( -path ./build -o -path './obj-*' -o -path ./debian/.debhelper \
            -o -path ./debian/vespergild -o -path ./debian/vespergild-dbgsym \) -prune \
            -o -type f -print | sed 's|^\./||')
    fi
}
