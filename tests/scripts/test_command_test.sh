#!/usr/bin/env bash
# scripts/test.sh in a tree of its own, with stand-ins for need-packages, check-build-dir and
# cmake: where this system's apt cannot provide a leg's packages, the command names the leg with
# apt's reason, installs for and runs every other leg, and says at the end which leg did not run;
# where CI is set, it fails before building anything instead. Told --arm64-program, it adds arm64
# to dpkg's architectures as root (an ordinary user is told how, and nothing runs) and runs the
# arm64 program's leg last, with that leg's packages for arm64, in place of the calculations' arm64
# leg; untold, it never touches dpkg. Every leg runs whatever another did, and the command ends with
# a line of the legs and the totals over them on the last, from what the real ctest said of a few
# tests standing in for each leg's; it fails when any test or leg did.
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
# cmake --workflow --preset LEG: the leg named in BROKEN fails before its tests, the one in FAILING
# has a test fail and another that cannot run, and the others pass, with a test skipped in each.
# The real ctest runs these tests and writes its results where the presets have it.
mkdir "$scratch/leg"
cat >"$scratch/leg/CTestTestfile.cmake" <<'TESTS'
add_test(passes true)
add_test(skips sh -c "exit 77")
set_tests_properties(skips PROPERTIES SKIP_RETURN_CODE 77)
add_test(fails false)
add_test(cannot_run /nonexistent/program)
set_tests_properties(fails cannot_run PROPERTIES LABELS failing)
TESTS
cat >"$scratch/bin/cmake" <<STAND_IN
#!/bin/sh
echo "cmake \$*" >>"$log"
leg=\$3
[ "\$leg" != "\$BROKEN" ] || exit 1
mkdir -p "build/\$leg"
set -- --test-dir "$scratch/leg" --output-junit "\$PWD/build/\$leg/ctest-\$leg.xml"
[ "\$leg" = "\$FAILING" ] || set -- "\$@" -LE failing
exec "$(command -v ctest)" "\$@"
STAND_IN
# dpkg knows the architectures in FOREIGN, and logs any it is asked to add; id says USER_ID.
cat >"$scratch/bin/dpkg" <<STAND_IN
#!/bin/sh
case "\$1" in
--print-foreign-architectures) [ -z "\$FOREIGN" ] || echo "\$FOREIGN" ;;
*) echo "dpkg \$*" >>"$log" ;;
esac
STAND_IN
# shellcheck disable=SC2016 # expanded by the stand-in
printf '#!/bin/sh\necho "${USER_ID:-1000}"\n' >"$scratch/bin/id"
chmod +x "$scratch/tree/scripts/need-packages" "$scratch/tree/scripts/check-build-dir" \
    "$scratch/bin/cmake" "$scratch/bin/dpkg" "$scratch/bin/id"
# run [VARIABLE=VALUE...] [-- TEST_SH_ARGUMENT...]
run() {
    local settings=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do settings+=("$1") && shift; done
    [ $# -eq 0 ] || shift
    rm -f "$log"
    env -u CI PATH="$scratch/bin:$PATH" UNAVAILABLE=none FOREIGN= BROKEN= FAILING= "${settings[@]}" \
        "$scratch/tree/scripts/test.sh" "$@" >"$scratch/out" 2>&1
}
presets() { sed -n 's/^cmake --workflow --preset //p' "$log" | tr '\n' ' '; }
legs_line() { tail -n 2 "$scratch/out" | head -n 1; }

run UNAVAILABLE=none || fail "with every leg available: exit status $?: $(cat "$scratch/out")"
grep -qxF "need-packages test wayland pictures windows arm64 format" "$log" ||
    fail "with every leg available, installed: $(cat "$log")"
[ "$(presets)" = "release sanitize clang windows arm64 " ] || fail "with every leg, ran: $(presets)"
[[ $(legs_line) != *"not run"* ]] || fail "with every leg, said: $(legs_line)"
! grep -q "^dpkg" "$log" || fail "untold, it changed dpkg: $(cat "$log")"
echo "with every leg available, all five run, and dpkg's architectures stay as they were"

status=0
run -- --arm64-program || status=$?
[ "$status" -eq 1 ] || fail "--arm64-program as a user without arm64: exit status $status"
[ ! -e "$log" ] || fail "--arm64-program as a user without arm64, it went on: $(cat "$log")"
grep -qF "As root: dpkg --add-architecture arm64" "$scratch/out" ||
    fail "--arm64-program as a user without arm64, it said: $(cat "$scratch/out")"
echo "told --arm64-program, an ordinary user is told how to add arm64, and nothing runs"

run USER_ID=0 -- --arm64-program || fail "--arm64-program as root: exit status $?: $(cat "$scratch/out")"
[ "$(sed -n 1p "$log")" = "dpkg --add-architecture arm64" ] ||
    fail "--arm64-program as root, did first: $(cat "$log")"
grep -qxF "need-packages -a arm64 arm64 arm64-program" "$log" ||
    fail "--arm64-program as root, installed: $(cat "$log")"
grep -qxF "need-packages test wayland pictures windows format" "$log" ||
    fail "--arm64-program as root, installed for this machine: $(cat "$log")"
[ "$(presets)" = "release sanitize clang windows arm64-program " ] ||
    fail "--arm64-program as root, ran: $(presets)"
run FOREIGN=arm64 -- --arm64-program || fail "--arm64-program with arm64: exit status $?"
! grep -q "^dpkg" "$log" || fail "--arm64-program with arm64 there, changed dpkg: $(cat "$log")"
[ "$(presets)" = "release sanitize clang windows arm64-program " ] ||
    fail "--arm64-program with arm64 there, ran: $(presets)"
echo "told --arm64-program, root adds arm64 once, and the arm64 program's leg runs last, in place of arm64's"

status=0
run -- --arm64 || status=$?
if [ "$status" -ne 2 ] || [ -e "$log" ]; then fail "an unknown option: exit status $status"; fi
echo "an unknown option is refused"

run UNAVAILABLE=windows || fail "without Wine: exit status $?: $(cat "$scratch/out")"
grep -qxF "need-packages test wayland pictures arm64 format" "$log" || fail "without Wine, installed: $(cat "$log")"
[ "$(presets)" = "release sanitize clang arm64 " ] || fail "without Wine, ran: $(presets)"
if ! grep -qF "The windows leg cannot run here" "$scratch/out" ||
    ! grep -qF "Depends: wine64 but it is not installable" "$scratch/out" ||
    [[ $(legs_line) != *"; windows not run: this system's apt sources lack what it needs (see above)" ]]; then
    fail "without Wine, the leg is not named with its reason: $(cat "$scratch/out")"
fi
echo "a leg this system cannot provide is named with apt's reason, and the others run"

run UNAVAILABLE=format || fail "without clang-format-19: exit status $?: $(cat "$scratch/out")"
grep -qxF "need-packages test wayland pictures windows arm64" "$log" ||
    fail "without clang-format-19, installed: $(cat "$log")"
[ "$(presets)" = "release sanitize clang windows arm64 " ] ||
    fail "without clang-format-19, ran: $(presets)"
[[ $(legs_line) == *"; format not run: "* ]] ||
    fail "without clang-format-19, the format leg is not named: $(cat "$scratch/out")"
echo "the format leg has no build of its own: without it, every build runs"

status=0
run UNAVAILABLE=windows CI=true || status=$?
[ "$status" -ne 0 ] || fail "in CI without Wine: exit status 0: $(cat "$scratch/out")"
[ ! -e "$log" ] || fail "in CI without Wine, it went on: $(cat "$log")"
grep -qF "In CI every leg must run: windows" "$scratch/out" || fail "in CI, it said: $(cat "$scratch/out")"
echo "in CI a leg that cannot run fails the command"

# The closing lines, whether every leg passes, one fails a test or one stops before its tests: each
# leg runs, with its counts in the legs' line, and the verdict counts the failures. A test that
# cannot run fails; one that asks to be skipped is skipped.
while IFS='|' read -r setting status leg verdict; do
    actual=0
    run ${setting:+"$setting"} || actual=$?
    case=${setting:-every leg passing}
    [ "$actual" -eq "$status" ] || fail "with $case: exit status $actual: $(cat "$scratch/out")"
    [ "$(presets)" = "release sanitize clang windows arm64 " ] || fail "with $case, ran: $(presets)"
    [[ $(legs_line) == "Legs: "*"$leg"* ]] || fail "with $case, the legs: $(legs_line)"
    [ "$(tail -n 1 "$scratch/out")" = "$verdict" ] ||
        fail "with $case, the verdict: $(tail -n 1 "$scratch/out")"
done <<'CASES'
|0|release 1 passed, 0 failed, 1 skipped; sanitize 1 passed|5 passed, 0 failed, 5 skipped
FAILING=sanitize|1|; sanitize 1 passed, 2 failed, 1 skipped; clang 1 passed|5 passed, 2 failed, 5 skipped
BROKEN=release|1|release ended with status 1 and no failed test (counted as 1 failed); sanitize|4 passed, 1 failed, 4 skipped
CASES
echo "every leg runs, and the command ends with the legs and the verdict over them, failing with a leg"
