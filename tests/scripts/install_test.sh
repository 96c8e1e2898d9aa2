#!/usr/bin/env bash
# The README's install for oneself, its two lines as it gives them, with the build under test for
# build/app and a scratch home for ~: the install puts every file under ~/.local, the installed
# program starts (its splash on a virtual X server) and ends with status 0 on SIGTERM, the
# uninstall leaves no file there, and build/ stays fit for the set-up commands
# (scripts/check-build-dir passes). Run as the ordinary user whose test command runs it, it shows
# too that none of this needs root. A list of an earlier install in the build is kept.
#
#   tests/scripts/install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
on_xvfb 1280x1024 "$@"
source=$1
build=$2
manifest=$build/install_manifest.txt
home=$(mktemp -d)
if [ -e "$manifest" ]; then
    cp -p "$manifest" "$home/earlier-manifest"
    trap 'mv "$home/earlier-manifest" "$manifest"' EXIT
else
    trap 'rm -f "$manifest"' EXIT
fi
trap 'rm -rf "$home"' EXIT
prefix=$home/.local
install=$(grep -m 1 '^cmake --install build/app ' "$source/README.md") ||
    fail "the README gives no line cmake --install build/app ..."
uninstall=$(grep -m 1 '< build/app/install_manifest.txt$' "$source/README.md") ||
    fail "the README gives no line that removes what build/app/install_manifest.txt lists"
# readme LINE: runs the README's LINE here, as a shell would, for this build and home.
readme() { HOME=$home BUILD=$build bash -euo pipefail -c "${1//build\/app/\"\$BUILD\"}"; }

readme "$install" >"$home/install.log" || { cat "$home/install.log"; fail "$install failed"; }
[ -s "$manifest" ] || fail "the install wrote no list of its files into $manifest"
# One path a line, the last with no line end.
while read -r file || [ -n "$file" ]; do
    [[ $file == "$prefix"/* ]] || fail "the install put $file outside $prefix"
    [ -f "$file" ] || fail "the install listed $file, which is not there"
done <"$manifest"
for file in bin/vespergild share/man/man1/vespergild.1; do
    grep -qxF "$prefix/$file" "$manifest" || fail "the install did not put $file under the prefix"
done
echo "installed $(grep -c '' "$manifest") files under the prefix, as $(id -un)"

launch "$prefix/bin/vespergild"
x11_splash_came
terminate

readme "$uninstall" || fail "$uninstall failed"
left=$(find "$prefix" ! -type d)
[ -z "$left" ] || fail "the uninstall left: $left"
echo "uninstalled: no file left under the prefix"

"$source/scripts/check-build-dir" || fail "after the install, check-build-dir stops the set-up commands"
echo "build/ is still fit for the set-up commands"
