#!/usr/bin/env bash
# scripts/need-packages on a small tree of its own, whose debian/control names the package build's
# needs and whose scripts/packages lists a package for one purpose and one with alternatives for
# another, checked by dpkg against a dpkg database of the case's own (DPKG_ADMINDIR), with
# stand-ins for id and apt-get:
# - a package installed for this machine's architecture counts, also beside another
#   architecture's copy; one installed for another architecture alone does not;
# - for another architecture (-a), a library counts when installed for that one, and a tool
#   (Multi-Arch: foreign) for this machine's;
# - either of two alternatives counts;
# - a package that the package build needs counts as the listed ones do;
# - an ordinary user missing a package gets one line to run as root, with the command's absolute
#   path as a shell reads it, and the command stops; root gets apt-get build-dep and satisfy run;
# - --available passes on apt's reason when a package has no candidate;
# - a purpose that the list does not name is refused.
#
#   tests/scripts/need_packages_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

tree="$scratch/a tree"
mkdir -p "$tree/scripts" "$tree/debian"
cp "$1/scripts/need-packages" "$tree/scripts/"
cat >"$tree/debian/control" <<'EOF'
Source: demo
Build-Depends:
 cmake,
 tzdata <!nocheck>,

Package: demo
Architecture: any
Description: a package to try need-packages on
 Nothing more.
EOF
printf '%s\n' "# the demo's tools" "libfaketime                   @clock" \
    "qemu-user-static | qemu-user  @emulator @clock-free" >"$tree/scripts/packages"

native=$(dpkg --print-architecture)
foreign=arm64
[ "$native" != arm64 ] || foreign=amd64
# database PACKAGE:ARCHITECTURE[:MULTI_ARCH]...: a dpkg database in which exactly those are
# installed; a library (Multi-Arch: same) unless said otherwise, as a tool is (foreign).
database() {
    export DPKG_ADMINDIR=$scratch/dpkg
    rm -rf "$DPKG_ADMINDIR" && mkdir -p "$DPKG_ADMINDIR/info" "$DPKG_ADMINDIR/updates"
    local entry fields
    for entry in "$@"; do
        IFS=: read -r -a fields <<<"$entry"
        printf 'Package: %s\nStatus: install ok installed\nArchitecture: %s\nMulti-Arch: %s\nVersion: 1\n\n' \
            "${fields[0]}" "${fields[1]}" "${fields[2]:-same}"
    done >"$DPKG_ADMINDIR/status"
}
# The system's tools, but id and apt-get as a case writes them.
bin=$scratch/bin
mkdir "$bin"
stand_in() { printf '#!/bin/sh\n%s\n' "$2" >"$bin/$1" && chmod +x "$bin/$1"; }
stand_in apt-get "echo \"apt-get \$*\" >>'$scratch/apt-get'; exit 1"
run() { PATH=$bin:$PATH "$tree/scripts/need-packages" "$@" >"$scratch/out" 2>&1; }
ordinary_user() { stand_in id 'echo 1000'; }
ordinary_user
base=("build-essential:$native" "cmake:$native:foreign" "tzdata:all:foreign")

database "${base[@]}" "libfaketime:$native" "libfaketime:$foreign"
run clock || fail "with libfaketime for $native and $foreign: exit status $?: $(cat "$scratch/out")"
database "${base[@]}" "libfaketime:$foreign"
status=0
run clock || status=$?
line="$(printf %q "$tree/scripts/need-packages") clock"
if [ "$status" -ne 1 ] || ! grep -qxF "  $line" "$scratch/out"; then
    fail "with libfaketime for $foreign alone: exit status $status, not 1 with \"$line\": $(cat "$scratch/out")"
fi
[ ! -e "$scratch/apt-get" ] || fail "apt-get ran for an ordinary user: $(cat "$scratch/apt-get")"
echo "a package counts when installed for $native, beside $foreign or alone, not for $foreign alone"

run -a "$foreign" clock || fail "-a $foreign with libfaketime for $foreign: exit status $?: $(cat "$scratch/out")"
database "${base[@]}" "libfaketime:$native"
status=0
run -a "$foreign" clock || status=$?
line="$(printf %q "$tree/scripts/need-packages") -a $foreign clock"
if [ "$status" -ne 1 ] || ! grep -qxF "  $line" "$scratch/out"; then
    fail "-a $foreign with libfaketime for $native alone: exit status $status, not 1 with \"$line\": $(cat "$scratch/out")"
fi
echo "with -a $foreign, a library counts when installed for $foreign, and this machine's tools do"

database "${base[@]}" "qemu-user:$native"
run emulator || fail "with the second alternative installed: exit status $?: $(cat "$scratch/out")"
echo "either alternative counts"

database "build-essential:$native" "tzdata:all:foreign" "libfaketime:$native"
status=0
run clock || status=$?
grep -qxF "  $(printf %q "$tree/scripts/need-packages") clock" "$scratch/out" ||
    fail "without cmake, which the package build needs: exit status $status: $(cat "$scratch/out")"
echo "a package that the package build needs counts too"

database "${base[@]}"
stand_in id 'echo 0'
stand_in apt-get "echo \"apt-get \$*\" >>'$scratch/apt-get'"
run clock emulator || fail "as root: exit status $?: $(cat "$scratch/out")"
expected="apt-get update
apt-get -y build-dep --no-install-recommends $tree
apt-get -y satisfy --no-install-recommends libfaketime, qemu-user-static | qemu-user"
[ "$(cat "$scratch/apt-get")" = "$expected" ] || fail "as root, apt-get ran as: $(cat "$scratch/apt-get")"
echo "an ordinary user gets one line to run as root, with the command's path; root gets apt run"

rm -f "$scratch/apt-get"
stand_in apt-get 'echo "Reading package lists..."
echo " builddeps:/tree : Depends: qemu-user-static but it is not installable or"
echo "                   qemu-user but it is not installable"
echo "E: Unable to correct problems, you have held broken packages."
exit 100'
ordinary_user
status=0
run --available emulator || status=$?
if [ "$status" -ne 1 ] || ! grep -qF "Depends: qemu-user-static but it is not installable" "$scratch/out"; then
    fail "--available with no candidate: exit status $status: $(cat "$scratch/out")"
fi
database "${base[@]}" "qemu-user-static:$native"
run --available emulator || fail "--available when installed: exit status $?: $(cat "$scratch/out")"
echo "--available passes apt's reason on when a package has no candidate"

status=0
run clock nonsense || status=$?
if [ "$status" -ne 2 ] || ! grep -qF "scripts/packages lists nothing for nonsense" "$scratch/out"; then
    fail "an unknown purpose: exit status $status: $(cat "$scratch/out")"
fi
echo "an unknown purpose is refused"
