#!/usr/bin/env bash
# The package can be rebuilt bit for bit. Built again from a copy of the same source, in a folder of
# another name and depth, with another umask, time zone and locale (and, where this user may,
# another host name), a while later, it has the same SHA-256. Every file in it carries one time:
# SOURCE_DATE_EPOCH when set, otherwise that of the last commit (of the changelog, without git).
# When the two packages differ, diffoscope says where, or failing that the members that differ.
#
#   tests/package/reproducible_test.sh SOURCE_DIR BUILD_DIR CMAKE_ARG...
#
# CMAKE_ARGs configure the second build as BUILD_DIR was configured.
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
source=$1
build=$2
shift 2
scratch=$(mktemp -d)
trap 'chmod -R u+rwX "$scratch"; rm -rf "$scratch"' EXIT

# package BUILD_DIR OUTPUT_DIR: makes the package of BUILD_DIR in OUTPUT_DIR and prints its path.
package() {
    (cd "$1" && cpack -G DEB -B "$2" >"$2.log" 2>&1) ||
        { cat "$2.log" >&2; fail "cpack could not package $1"; }
    echo "$2"/*.deb
}

# times DEB: the distinct modification times, in seconds since 1970, of the files in DEB.
times() {
    dpkg-deb --fsys-tarfile "$1" | TZ=UTC tar -tv --full-time --quoting-style=literal |
        awk '{ print $4 " " $5 }' | sort -u | while read -r stamp; do date -u -d "$stamp" +%s; done
}

first=$(package "$build" "$scratch/first")
echo "built $(basename "$first") in $build"

if [ -e "$source/.git" ]; then
    expected=$(git -C "$source" log -1 --format=%ct)
    from="the last commit"
else
    expected=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$source/data/changelog.in" | head -n 1)" +%s)
    from="the changelog"
fi
[ "$(times "$first")" = "$expected" ] ||
    fail "the package's files carry the times $(times "$first" | tr '\n' ' '), not $from's $expected"
echo "every file carries the time of $from"

pinned=$(SOURCE_DATE_EPOCH=1000000000 package "$build" "$scratch/pinned")
[ "$(times "$pinned")" = 1000000000 ] ||
    fail "with SOURCE_DATE_EPOCH=1000000000 the files carry $(times "$pinned" | tr '\n' ' ')"
echo "with SOURCE_DATE_EPOCH set, every file carries its time"

# The same source elsewhere, .git included for the commit's time.
copy=$scratch/somewhere/much/deeper/vespergild-copy
mkdir -p "$copy"
tar -C "$source" --exclude=./build -cf - . | tar -C "$copy" -xf -
again=$copy/out/of/tree
other_host=()
! unshare --uts true 2>/dev/null ||
    other_host=(unshare --uts sh -c 'echo another-host >/proc/sys/kernel/hostname && exec "$@"' sh)
(
    umask 077
    export TZ=Pacific/Kiritimati LC_ALL=C LANG=C
    "${other_host[@]}" cmake -S "$copy" -B "$again" "$@" -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF \
        >"$scratch/again.log" 2>&1 &&
        "${other_host[@]}" cmake --build "$again" >>"$scratch/again.log" 2>&1 &&
        "${other_host[@]}" bash -c "$(declare -f package fail); package '$again' '$scratch/second'" \
            >"$scratch/second.path"
) || { cat "$scratch/again.log"; fail "the second build failed"; }
second=$(cat "$scratch/second.path")
echo "built it again in $again, umask 077, TZ=Pacific/Kiritimati, LC_ALL=C${other_host:+, on another-host}"

if cmp -s "$first" "$second"; then
    echo "the two packages are the same: $(sha256sum <"$first" | cut -d' ' -f1)"
    exit 0
fi
if command -v diffoscope >/dev/null; then
    diffoscope --text - "$first" "$second" | head -n 200 || true
    fail "the two packages differ, where diffoscope shows above"
else
    for build_dir in first second; do
        mkdir "$scratch/$build_dir.members"
        (cd "$scratch/$build_dir.members" && ar x "${!build_dir}")
    done
    (cd "$scratch/first.members" && sha256sum -- *) >"$scratch/first.sums"
    (cd "$scratch/second.members" && sha256sum -- *) >"$scratch/second.sums"
    diff "$scratch/first.sums" "$scratch/second.sums" || true
    diff <(dpkg-deb --fsys-tarfile "$first" | tar -tv --full-time) \
        <(dpkg-deb --fsys-tarfile "$second" | tar -tv --full-time) || true
fi
fail "the two packages differ in the members above; diffoscope would show where"
