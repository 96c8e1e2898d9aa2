#!/usr/bin/env bash
# Builds the Debian package as a packager would, from a copy of the project's files (no build
# folders): their upstream tarball without debian/, as git archive makes one of a release, the source package with
# dpkg-source, then the binary packages with dpkg-buildpackage, without running the tests again
# (the nocheck option and profile). The package tests read what
# lands in OUTPUT_DIR: the .dsc and its tarball, the .deb files, the .buildinfo and the binary
# .changes. For another ARCHITECTURE than this machine's it is cross-built as Debian's build
# daemons do (-a, and the cross profile, tests asked for and left out by debian/rules), with that
# architecture's libraries installed beside this machine's.
#
#   tests/package/build_package.sh SOURCE_DIR OUTPUT_DIR ARCHITECTURE
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
source=$1
out=$2
read -r -a options <<<"$(package_build_options "$3")"

rm -rf "$out"
mkdir -p "$out/vespergild"
project_files "$source" | tar -C "$source" -cf - -T - | tar -C "$out/vespergild" -xf -
cd "$out"
version=$(dpkg-parsechangelog -l vespergild/debian/changelog -S Version)
upstream=${version#*:}
upstream=${upstream%-*}
tar --exclude=./debian --transform "s|^\.|vespergild-$upstream|" -C vespergild \
    -czf "vespergild_$upstream.orig.tar.gz" .
dpkg-source -b vespergild >source.log 2>&1 || { cat source.log; fail "dpkg-source could not build the source package"; }
echo "built $(basename ./*.dsc)"
(cd vespergild && DEB_BUILD_OPTIONS="$(package_build_settings "$3")" dpkg-buildpackage -us -uc -b "${options[@]}") \
    >build.log 2>&1 || { tail -n 60 build.log; fail "dpkg-buildpackage failed; the whole log is $out/build.log"; }
echo "built $(cd "$out" && echo ./*.deb ./*.changes | sed 's|\./||g')"
