#!/usr/bin/env bash
# One release in every place that names it: the newest entry of debian/changelog, the newest
# <release> of the AppStream metainfo and the manual page's title line give the project's version
# and the same date.
#
#   tests/package/release_test.sh SOURCE_DIR VERSION
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
cd "$1"
version=$2

changelog_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
[ "$changelog_version" = "$version" ] ||
    fail "debian/changelog's newest entry is $changelog_version, the project is $version"
date=$(date -u -d "@$(dpkg-parsechangelog -l debian/changelog -S Timestamp)" +%F)
echo "debian/changelog: $version of $date"

newest=$(grep -m 1 '<release ' data/vespergild.metainfo.xml.in)
[[ "$newest" == *"version=\"$version\""*"date=\"$date\""* ]] ||
    fail "the metainfo's newest release is \"$newest\", not $version of $date"
echo "the metainfo's newest release: $version of $date"

title=$(grep -m 1 '^\.TH ' data/vespergild.1)
[[ "$title" == *" $date \"Vespergild $version\""* ]] ||
    fail "the manual page's title line is \"$title\", not of $version and $date"
echo "the manual page: $version of $date"
