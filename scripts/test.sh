#!/usr/bin/env bash
# Builds everything and runs every test: in the optimised build, then in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the test that made it;
# then the unit and widget tests once more, built with clang++; then the calculations' unit tests
# cross-built for Windows x86-64, run under Wine, and for Linux on 64-bit ARM, run under qemu-user.
# Each test runs in the one leg where it means something: those that do not depend on the build
# (the tree's habits, the set-up commands, the data files) in the optimised build alone. The
# Debian package's own tests are CI's (ctest --preset package; CONTRIBUTING.md says how).
#
# A leg whose packages this Debian release does not have (Wine and clang-format-19, in Debian
# testing today) is named with apt's reason and left out, and the rest runs; where CI is set,
# that is a failure instead. The format leg is the format test, which is then skipped.
#
# A leg that fails does not stop the others. The command ends with two lines: each leg with its
# tests' counts, or why it did not run; then the totals over all legs, "N passed, N failed,
# N skipped". It fails when any test or leg did.
#
#   scripts/test.sh [--arm64-program]
#
# --arm64-program adds the whole program for 64-bit ARM: built against Debian's arm64 toolkit, its
# unit, widget and end-to-end tests run under qemu-user, and its Debian package cross-built and
# checked. It takes the place of the calculations' own arm64 leg, whose tests it runs too. That
# toolkit is installed beside this machine's own, which needs arm64 added to dpkg's architectures:
# as root, and told so, this command adds it. Do that in a throwaway root, as CI does (.ci/run),
# unless this system should keep arm64 for good.
set -euo pipefail
cd "$(dirname "$0")/.."
arm64_program=""
case ${1:-} in
"") ;;
--arm64-program) arm64_program=1 ;;
*) echo "usage: scripts/test.sh [--arm64-program]" >&2; exit 2 ;;
esac
if [ -n "$arm64_program" ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "--arm64-program needs arm64 among dpkg's architectures. As root: dpkg --add-architecture arm64" >&2
        exit 1
    fi
    echo "Adding arm64 to dpkg's architectures, as --arm64-program asks"
    dpkg --add-architecture arm64
fi

purposes=(test wayland pictures)
presets=(release sanitize clang)
unavailable=()
legs=(windows arm64 format)
[ -z "$arm64_program" ] || legs=(windows format)
for leg in "${legs[@]}"; do
    if reason=$(scripts/need-packages --available "$leg" 2>&1); then
        purposes+=("$leg")
        [ "$leg" = format ] || presets+=("$leg")
    else
        unavailable+=("$leg")
        echo "The $leg leg cannot run here: this system's apt sources lack what it needs." >&2
        echo "  ${reason//$'\n'/$'\n'  }" >&2
    fi
done
if [ ${#unavailable[@]} -gt 0 ] && [ -n "${CI:-}" ]; then
    echo "In CI every leg must run: ${unavailable[*]} could not." >&2
    exit 1
fi
scripts/need-packages "${purposes[@]}"
scripts/check-build-dir

# Twice as many tests as processors: most of an end-to-end test's time is the program's own wait
# before its main window.
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(($(nproc) * 2))}"
# Every leg runs whatever another did, and their counts are added up. Ctrl+C ends the command, not
# only the leg it stops: cmake and ctest exit on it with a status, after which bash would go on.
trap 'exit 130' INT
passed=0 failed=0 skipped=0 outcomes=()

# junit_counts FILE: "PASSED FAILED SKIPPED" of the tests in ctest's JUnit file FILE, as ctest
# itself counts them: a test that did not run is skipped where it asked to be (SKIP_RETURN_CODE,
# SKIP_REGULAR_EXPRESSION) or was disabled, and failed where it could not run (its program missing,
# its fixture failed).
junit_counts() {
    awk '/<testcase / {
            status = $0; sub(/.* status="/, "", status); sub(/".*/, "", status)
            if (status == "run") passed++
            else if (status == "disabled") skipped++
            else if (status == "notrun") notrun = 1
            else failed++
        }
        notrun && /<skipped message="SKIP_/ { skipped++; notrun = 0 }
        /<\/testcase>/ { if (notrun) failed++; notrun = 0 }
        END { print passed + 0, failed + 0, skipped + 0 }' "$1"
}

# run_leg PRESET [COMMAND...]: runs COMMAND, if any, then the workflow PRESET, and adds its tests
# to the totals. ctest writes their results into the leg's build folder (outputJUnitFile in the
# test presets, which share their workflow's name). A leg that fails without a failed test, having
# stopped before its tests or found none, counts as one failure.
run_leg() {
    local junit=build/$1/ctest-$1.xml status=0 counts=(0 0 0)
    rm -f "$junit"
    { [ $# -eq 1 ] || "${@:2}"; } && cmake --workflow --preset "$1" || status=$?
    [ ! -f "$junit" ] || read -r -a counts < <(junit_counts "$junit")
    if [ "$status" -ne 0 ] && [ "${counts[1]}" -eq 0 ]; then
        counts[1]=1
        outcomes+=("$1 ended with status $status and no failed test (counted as 1 failed)")
    elif [ ! -f "$junit" ]; then
        counts[1]=1
        outcomes+=("$1 left no test results (counted as 1 failed)")
    else
        outcomes+=("$1 ${counts[0]} passed, ${counts[1]} failed, ${counts[2]} skipped")
    fi
    passed=$((passed + counts[0])) failed=$((failed + counts[1])) skipped=$((skipped + counts[2]))
}

for preset in "${presets[@]}"; do
    run_leg "$preset"
done
[ -z "$arm64_program" ] || run_leg arm64-program scripts/need-packages -a arm64 arm64 arm64-program
for leg in "${unavailable[@]}"; do
    outcomes+=("$leg not run: this system's apt sources lack what it needs (see above)")
done
# The legs, then the verdict over them all, alone on the last line.
line=$(printf '; %s' "${outcomes[@]}")
echo "Legs: ${line#; }"
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] || exit 1
