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
skipped=()
legs=(windows arm64 format)
[ -z "$arm64_program" ] || legs=(windows format)
for leg in "${legs[@]}"; do
    if reason=$(scripts/need-packages --available "$leg" 2>&1); then
        purposes+=("$leg")
        [ "$leg" = format ] || presets+=("$leg")
    else
        skipped+=("$leg")
        echo "The $leg leg cannot run here: this system's apt sources lack what it needs." >&2
        echo "  ${reason//$'\n'/$'\n'  }" >&2
    fi
done
if [ ${#skipped[@]} -gt 0 ] && [ -n "${CI:-}" ]; then
    echo "In CI every leg must run: ${skipped[*]} could not." >&2
    exit 1
fi
scripts/need-packages "${purposes[@]}"
scripts/check-build-dir

# Twice as many tests as processors: most of an end-to-end test's time is the program's own wait
# before its main window.
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(($(nproc) * 2))}"
for preset in "${presets[@]}"; do
    cmake --workflow --preset "$preset"
done
if [ -n "$arm64_program" ]; then
    started=$SECONDS
    scripts/need-packages -a arm64 arm64 arm64-program
    cmake --workflow --preset arm64-program
    echo "The arm64 program's leg passed in $((SECONDS - started)) s."
fi
if [ ${#skipped[@]} -gt 0 ]; then
    echo "Every test passed, but these legs did not run (see above for why): ${skipped[*]}."
fi
