#!/usr/bin/env bash
# The Debian package of a build: Debian's checker lintian finds no error and no warning in it, its
# program is hardened as Debian's own are, its dependencies come from the binary (plus the
# toolkit's platform plugins), it names a maintainer, it installs into a scratch root with the program, its
# desktop entry, its AppStream metainfo and its icon in the standard places, and the program starts
# from its desktop entry and shows its window.
# package_test.sh BUILD_DIR X11_CLOSE HARDENED; run on an X server. HARDENED is "yes" for the
# optimised builds, "no" for the sanitizer's, whose instrumentation takes the hardening's place.
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
build=$1
x11_close=$2
hardened=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log") ||
    { cat "$scratch/cpack.log"; fail "cpack could not build the package"; }
deb=$(echo "$scratch"/package/*.deb)
[ -f "$deb" ] || fail "no .deb in $scratch/package"
echo "built $(basename "$deb")"

lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
if grep -E '^[EW]: ' "$scratch/lintian.log"; then
    fail "lintian reports the errors and warnings above"
fi
echo "lintian: no error, no warning"

dpkg-deb -x "$deb" "$scratch/files"
program=$scratch/files/usr/bin/vespergild
# Read whole before searching: grep -q leaving early would break readelf's pipe.
dynamic=$(readelf -W -d "$program")
sections=$(readelf -W -S "$program")
! grep -E 'RUNPATH|RPATH' <<<"$dynamic" || fail "the program carries a library search path"
! grep -q '\.comment' <<<"$sections" || fail "the program keeps its .comment section"
echo "the program has no RUNPATH and no .comment"
if [ "$hardened" = yes ]; then
    segments=$(readelf -W -l "$program")
    symbols=$(readelf -W --dyn-syms "$program")
    grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "the program is not position-independent"
    grep -q 'GNU_RELRO' <<<"$segments" || fail "the program has no read-only relocations"
    grep -q 'BIND_NOW' <<<"$dynamic" || fail "the program does not bind all symbols at start-up"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"
    echo "the program is PIE, RELRO, BIND_NOW and stack-protected"
fi

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
# Debian 13 renamed some libraries for 64-bit time, libqt6core6t64 among them.
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    [[ ", $depends," =~ ", $library"(t64)?[\ ,] ]] || fail "Depends lacks $library"
done
homepage=$(dpkg-deb --field "$deb" Homepage)
[ -n "$homepage" ] || fail "the package names no Homepage"
maintainer=$(dpkg-deb --field "$deb" Maintainer)
[[ "$maintainer" == *"<"*"@"*">" ]] || fail "Maintainer is \"$maintainer\", not Name <address>"

root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The scratch root has no other packages, so dependencies cannot be met there. dpkg wants
# ldconfig and start-stop-daemon on PATH, and an ordinary user's PATH lacks the sbin folders.
PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" dpkg --root="$root" --log="$scratch/dpkg.log" --force-depends --force-not-root -i "$deb" >/dev/null
status=$(dpkg --root="$root" --status vespergild | sed -n 's/^Status: //p')
[ "$status" = "install ok installed" ] || fail "dpkg status is \"$status\""

id=org.tarnwold.Vespergild
for file in usr/bin/vespergild \
    usr/share/doc/vespergild/copyright usr/share/doc/vespergild/changelog.gz \
    usr/share/man/man1/vespergild.1.gz \
    "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
    "usr/share/icons/hicolor/scalable/apps/$id.svg"; do
    [ -f "$root/$file" ] || fail "the package does not install /$file"
done
[ -x "$root/usr/bin/vespergild" ] || fail "/usr/bin/vespergild is not executable"
grep -qF "<url type=\"homepage\">$homepage</url>" \
    "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not name the package's home page, $homepage"
echo "installs the program, its licence, changelog, manual page, desktop entry, metainfo and icon"

# Started as a menu would: the desktop entry's Exec line, with the scratch root's programs first.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop")
PATH="$root/usr/bin:$PATH" $exec_line &
pid=$!
window=$(x11_wait 15000 x11_title "Astronomy Events") || fail "no main window within 15 s"
"$x11_close" "$window"
wait "$pid" || fail "the program from the package exited with status $?"
echo "starts from its desktop entry"
