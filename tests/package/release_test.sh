#!/usr/bin/env bash
# One release in every place that names it. The version is project()'s and the day RELEASE_DATE,
# both in CMakeLists.txt; Debian's format makes the newest entry of debian/changelog, where the
# tree has one, name them a second time, so they must agree. The manual page and the metainfo are configured from the two:
# their newest release must be this one, which it is not when a new entry went in with its version
# and date written out, or below the configured one.
#
#   tests/package/release_test.sh SOURCE_DIR DATA_BUILD_DIR VERSION DATE
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
source=$1
data=$2
version=$3
date=$4

# A distribution's changelog adds its own revision to the version (1.1.0-1, 1.1.0-1+rpi1), and may
# add an epoch: only the upstream part is the project's.
changelog=$source/debian/changelog
if [ -f "$changelog" ]; then
    changelog_version=$(dpkg-parsechangelog -l "$changelog" -S Version)
    upstream=${changelog_version#*:}
    [[ "$upstream" != *-* ]] || upstream=${upstream%-*}
    changelog_date=$(date -u -d "@$(dpkg-parsechangelog -l "$changelog" -S Timestamp)" +%F)
    [ "$upstream $changelog_date" = "$version $date" ] ||
        fail "debian/changelog's newest entry is $changelog_version of $changelog_date," \
            "the project's release is $version of $date (CMakeLists.txt)"
    echo "debian/changelog: $changelog_version of $date"
fi

newest=$(grep -m 1 '<release ' "$data"/*.metainfo.xml)
[[ "$newest" == *"version=\"$version\" date=\"$date\""* ]] ||
    fail "the metainfo's newest release is \"$newest\", not $version of $date"
echo "the metainfo's newest release: $version of $date"

title=$(grep -m 1 '^\.TH ' "$data/vespergild.1")
[[ "$title" == *" $date \"Vespergild $version\""* ]] ||
    fail "the manual page's title line is \"$title\", not of $version and $date"
history=$(grep -m 1 '^Version ' "$data/vespergild.1")
[ "$history" = "Version $version, $date:" ] ||
    fail "the manual page's newest history entry is \"$history\", not of $version and $date"
echo "the manual page: $version of $date"
