#!/usr/bin/env bash
# Builds everything and runs every test: in the optimised build, then in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the test that made it;
# then the unit and widget tests once more, built with clang++; then the calculations' unit tests
# cross-built for Windows x86-64, run under Wine, and for Linux on 64-bit ARM, run under qemu-user.
#
# A leg whose packages this Debian release does not have (Wine and clang-format-19, in Debian
# testing today) is named with apt's reason and left out, and the rest runs; where CI is set,
# that is a failure instead. The format leg is the format test, which is then skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

purposes=(test wayland pictures)
presets=(release sanitize clang)
skipped=()
for leg in windows arm64 format; do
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

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
for preset in "${presets[@]}"; do
    cmake --workflow --preset "$preset"
done
if [ ${#skipped[@]} -gt 0 ]; then
    echo "Every test passed, but these legs did not run (see above for why): ${skipped[*]}."
fi
