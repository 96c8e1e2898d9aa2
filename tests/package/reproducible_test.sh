#!/usr/bin/env bash
# The package can be rebuilt bit for bit. Debian's reprotest builds it again from the source
# package (.dsc) that build_package.sh made, in a temporary copy, in a folder of another name,
# with another umask, time zone and locale, and, where this user may make a namespace of its own,
# on another host name; its .deb files must match those of the first build byte for byte. Both
# builds take their time from debian/changelog, so reprotest's faked clock is left out. When they
# differ, diffoscope's report says where. A package for another ARCHITECTURE is cross-built again
# as build_package.sh built it.
#
#   tests/package/reproducible_test.sh PACKAGE_DIR ARCHITECTURE
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
package=$1
options=$(package_build_options "$2")
scratch=$(mktemp -d)
trap 'chmod -R u+rwX "$scratch"; rm -rf "$scratch"' EXIT

dsc=$(echo "$package"/vespergild_*.dsc)
[ -f "$dsc" ] || fail "no source package in $package: see $package/build.log"
# The first build, laid out as reprotest keeps a build's files: under source-root/. Were that to
# change, the file lists would differ and the test fail, never pass.
mkdir -p "$scratch/first/source-root"
cp "$package"/*.*deb "$scratch/first/source-root/"

variations=build_path,umask,timezone,locales
varied="folder, umask, time zone, locale"
if unshare --user --map-root-user --uts true 2>/dev/null; then
    variations+=,domain_host
    varied+=", host name"
fi
build="DEB_BUILD_OPTIONS=\"$(package_build_settings "$2")\" dpkg-buildpackage $options"
status=0
(cd "$scratch" && reprotest --verbosity=1 --variations="$variations" --control-build "$scratch/first" \
    --auto-preset-expr "_.str_replace.build_command('dpkg-buildpackage', '$build')" \
    "$dsc" -- null) >"$scratch/reprotest.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    cat "$scratch/reprotest.log"
    fail "built again with another $varied, the package does not match: reprotest's log, with diffoscope's report where they differ, is above"
fi
grep -E ' variation: |^[0-9a-f]{64} ' "$scratch/reprotest.log" || true
echo "built again with another $varied: the same bytes"
