#!/usr/bin/env bash
# scripts/test.sh in a tree of its own, with stand-ins for need-packages, check-build-dir and
# cmake: where this system's apt cannot provide a leg's packages, the command names the leg with
# apt's reason, installs for and runs every other leg, and says at the end which leg did not run;
# where CI is set, it fails before building anything instead.
#
#   tests/scripts/test_command_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tree/scripts" "$scratch/bin"
cp "$1/scripts/test.sh" "$scratch/tree/scripts/"
log=$scratch/log
# need-packages: the leg named in UNAVAILABLE has no packages here; what is installed is logged.
cat >"$scratch/tree/scripts/need-packages" <<STAND_IN
#!/bin/sh
if [ "\$1" = --available ]; then
    [ "\$2" != "\$UNAVAILABLE" ] && exit 0
    echo " builddeps:/tree : Depends: wine64 but it is not installable" >&2
    exit 1
fi
echo "need-packages \$*" >>"$log"
STAND_IN
printf '#!/bin/sh\n' >"$scratch/tree/scripts/check-build-dir"
printf '#!/bin/sh\necho "cmake $*" >>"%s"\n' "$log" >"$scratch/bin/cmake"
chmod +x "$scratch/tree/scripts/need-packages" "$scratch/tree/scripts/check-build-dir" \
    "$scratch/bin/cmake"
run() {
    rm -f "$log"
    env -u CI PATH="$scratch/bin:$PATH" "$@" "$scratch/tree/scripts/test.sh" >"$scratch/out" 2>&1
}
presets() { sed -n 's/^cmake --workflow --preset //p' "$log" | tr '\n' ' '; }

run env UNAVAILABLE=none || fail "with every leg available: exit status $?: $(cat "$scratch/out")"
grep -qxF "need-packages test wayland pictures windows arm64 format" "$log" ||
    fail "with every leg available, installed: $(cat "$log")"
[ "$(presets)" = "release sanitize clang windows arm64 " ] || fail "with every leg, ran: $(presets)"
! grep -q "did not run" "$scratch/out" || fail "with every leg, said: $(cat "$scratch/out")"
echo "with every leg available, all five run"

run env UNAVAILABLE=windows || fail "without Wine: exit status $?: $(cat "$scratch/out")"
grep -qxF "need-packages test wayland pictures arm64 format" "$log" || fail "without Wine, installed: $(cat "$log")"
[ "$(presets)" = "release sanitize clang arm64 " ] || fail "without Wine, ran: $(presets)"
if ! grep -qF "The windows leg cannot run here" "$scratch/out" ||
    ! grep -qF "Depends: wine64 but it is not installable" "$scratch/out" ||
    ! tail -n 1 "$scratch/out" | grep -qF "did not run (see above for why): windows."; then
    fail "without Wine, the leg is not named with its reason: $(cat "$scratch/out")"
fi
echo "a leg this system cannot provide is named with apt's reason, and the others run"

run env UNAVAILABLE=format || fail "without clang-format-19: exit status $?: $(cat "$scratch/out")"
grep -qxF "need-packages test wayland pictures windows arm64" "$log" ||
    fail "without clang-format-19, installed: $(cat "$log")"
[ "$(presets)" = "release sanitize clang windows arm64 " ] ||
    fail "without clang-format-19, ran: $(presets)"
tail -n 1 "$scratch/out" | grep -qF "did not run (see above for why): format." ||
    fail "without clang-format-19, the format leg is not named: $(cat "$scratch/out")"
echo "the format leg has no build of its own: without it, every build runs"

status=0
run env UNAVAILABLE=windows CI=true || status=$?
[ "$status" -ne 0 ] || fail "in CI without Wine: exit status 0: $(cat "$scratch/out")"
[ ! -e "$log" ] || fail "in CI without Wine, it went on: $(cat "$log")"
grep -qF "In CI every leg must run: windows" "$scratch/out" || fail "in CI, it said: $(cat "$scratch/out")"
echo "in CI a leg that cannot run fails the command"
