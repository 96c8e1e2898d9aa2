#!/usr/bin/env bash
# scripts/need-packages, with stand-ins for the system's tools: on a system without apt it names
# what a purpose needs by the usual upstream names and lets the command go on; with apt, an
# ordinary user gets one apt-get line for everything missing and the command stops; a purpose that
# scripts/packages does not list is refused.
#
#   tests/scripts/need_packages_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
need_packages=$1/scripts/need-packages
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A PATH of the basic tools alone, plus whatever stand-ins a case writes into it.
bin=$scratch/bin
mkdir "$bin"
for tool in bash dirname grep; do ln -s "$(command -v "$tool")" "$bin/"; done
stand_in() { printf '#!/bin/sh\n%s\n' "$2" >"$bin/$1" && chmod +x "$bin/$1"; }
stand_in id 'echo 1000'
run() { PATH=$bin bash "$need_packages" "$@" >"$scratch/out" 2>&1; }

run build pictures test || fail "without apt: exit status $?: $(cat "$scratch/out")"
for name in "CMake 3.25 or newer" "Qt 6.4 or newer" "GoogleTest" "Google Benchmark" "Xvfb"; do
    grep -qF "$name" "$scratch/out" || fail "without apt, $name is not named: $(cat "$scratch/out")"
done
! grep -q "apt-get" "$scratch/out" || fail "without apt, apt-get is offered: $(cat "$scratch/out")"
echo "without apt: names what to install and goes on"

stand_in dpkg 'echo amd64'
stand_in dpkg-query 'exit 1'
stand_in apt-get 'echo "apt-get must not run for an ordinary user"; exit 1'
status=0
run build fonts || status=$?
[ "$status" -eq 1 ] || fail "an ordinary user missing packages: exit status $status, not 1"
line="apt-get install -y --no-install-recommends cmake ninja-build g++ qt6-base-dev fonts-dejavu-core fonts-liberation2"
grep -qxF "  $line" "$scratch/out" || fail "no line \"$line\" in: $(cat "$scratch/out")"
echo "an ordinary user gets one apt-get line and the command stops"

# A package installed for a second architecture as well counts as installed; one installed for
# another architecture alone does not.
stand_in dpkg-query 'printf "install ok installed amd64\ninstall ok installed arm64\n"'
run build fonts || fail "with every package installed twice: exit status $?: $(cat "$scratch/out")"
stand_in dpkg-query 'printf "install ok installed arm64\n"'
status=0
run build fonts || status=$?
if [ "$status" -ne 1 ] || ! grep -qF "$line" "$scratch/out"; then
    fail "with every package installed for arm64 alone: exit status $status: $(cat "$scratch/out")"
fi
stand_in dpkg-query 'echo "install ok installed all"'
run fonts || fail "with packages for all architectures: exit status $?: $(cat "$scratch/out")"
echo "a package installed for this machine's architecture counts, also beside another's copy"

status=0
run build nonsense || status=$?
if [ "$status" -ne 2 ] || ! grep -q 'no purpose "nonsense"' "$scratch/out"; then
    fail "an unknown purpose: exit status $status: $(cat "$scratch/out")"
fi
echo "an unknown purpose is refused"
