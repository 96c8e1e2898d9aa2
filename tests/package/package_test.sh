#!/usr/bin/env bash
# The Debian package that build_package.sh built: lintian --pedantic finds no error and no warning
# in the binary .changes nor in the source package; its program is hardened as the package asks
# (PIE, full RELRO and BIND_NOW, the strong stack protector, by hardening-check; and what this
# release's dpkg-buildflags gives ARCHITECTURE besides: stack-clash protection, on amd64 the CET
# branch markers and on arm64 pointer authentication and branch target identification), and says
# whether CET is switched on; its dependencies come from the binary; it names a maintainer and a
# home page that its metainfo names too; it installs into a scratch root with the program,
# its licence, changelog, manual page, desktop entry, AppStream metainfo and icon in the standard
# places; and, given X11_CLOSE, the program starts from its desktop entry and shows its window.
#
#   package_test.sh PACKAGE_DIR ARCHITECTURE OBJDUMP APP_ID [X11_CLOSE]
# OBJDUMP disassembles ARCHITECTURE's code; with X11_CLOSE, run on an X server.
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
# shellcheck source=../support/x11.sh
source "$SUPPORT/x11.sh"
package=$1
architecture=$2
objdump=$3
id=$4
x11_close=${5:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

deb=$(echo "$package"/vespergild_*_"$architecture".deb)
changes=$(echo "$package"/vespergild_*_"$architecture".changes)
dsc=$(echo "$package"/vespergild_*.dsc)
for file in "$deb" "$changes" "$dsc"; do
    [ -f "$file" ] || fail "$file is missing: see $package/build.log"
done

# Information tags are shown too, but only errors and warnings fail. The one warning allowed is an
# older lintian's (Debian 12's) on a Standards-Version newer than it knows.
for checked in "$changes" "$dsc"; do
    lintian --pedantic --display-info --tag-display-limit 0 "$checked" >"$scratch/lintian.log" 2>&1 || true
    cat "$scratch/lintian.log"
    ! grep -E '^[EW]: ' "$scratch/lintian.log" | grep -qv ': newer-standards-version ' ||
        fail "lintian reports errors or warnings on $(basename "$checked")"
    echo "lintian --pedantic on $(basename "$checked"): no error, no warning"
done

dpkg-deb -x "$deb" "$scratch/files"
program=$scratch/files/usr/bin/vespergild
# devscripts' hardening-check judges PIE, the stack protector, RELRO and BIND_NOW. Its fortify
# verdict is shown, not judged: the compiler keeps a plain call wherever it proves it safe at build
# time, or cannot see the size of the buffer, and the program's calls are all such. Its
# control-flow check misses the CET markers, and the
# branch-protection check of newer ones (Debian 13's) looks for arm64's even on amd64: the checks
# below count the markers of each architecture instead.
skipped=(--nofortify --nocfprotection)
options=$(hardening-check --help 2>&1 || true)
[[ $options != *--nobranchprotection* ]] || skipped+=(--nobranchprotection)
hardening-check "${skipped[@]}" "$program" || fail "hardening-check finds the program unhardened"
hardening-check --verbose "$program" | sed -n '/Fortify Source functions/,/Read-only relocations/p' | sed '$d' || true
# Read whole before searching: grep -q leaving early would break readelf's pipe.
dynamic=$(readelf -W -d "$program")
sections=$(readelf -W -S "$program")
! grep -E 'RUNPATH|RPATH' <<<"$dynamic" || fail "the program carries a library search path"
! grep -q '\.comment' <<<"$sections" || fail "the program keeps its .comment section"
# The compiler records its options in the debugging information, which the dbgsym package keeps.
dpkg-deb -x "$(echo "$package"/vespergild-dbgsym_*_"$architecture".*deb)" "$scratch/debug"
debug_info=$(find "$scratch/debug" -type f -name '*.debug' -exec readelf --debug-dump=info {} + 2>/dev/null) || true
producers=$(grep 'DW_AT_producer' <<<"$debug_info" | grep -v 'GNU AS' | sort -u) || true
[ -n "$producers" ] || fail "the dbgsym package names no compiler options"
# What the release's dpkg-buildflags gives the architecture, of the flags checked here.
given=$(DEB_HOST_ARCH=$architecture DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)
flags=(-fstack-protector-strong)
for flag in -fstack-clash-protection -fcf-protection -mbranch-protection=standard; do
    [[ " $given " != *" $flag "* ]] || flags+=("$flag")
done
for flag in "${flags[@]}"; do
    ! grep -v -e "$flag" <<<"$producers" >/dev/null ||
        fail "some of the program is compiled without $flag"
done
checks="${flags[*]} in every object"
if [[ " ${flags[*]} " == *" -fcf-protection "* ]]; then
    # With -fcf-protection every function that can be reached indirectly starts with endbr64:
    # hundreds here. Without it only the C library's start-up code brings its two.
    markers=$("$objdump" -d "$program" | grep -c 'endbr64') || true
    [ "$markers" -ge 50 ] || fail "the program has $markers endbr64 markers: built without -fcf-protection"
    checks+=", $markers CET branch markers (endbr64)"
    # The loader switches CET on only for a program whose ELF property marks IBT and SHSTK, which
    # the linker keeps only when every object linked has it, the C library's start files too.
    # Where they lack it (Debian 12's and 13's do) the markers are there but CET stays off.
    start_files=$(readelf -n "$(gcc -print-file-name=Scrt1.o)")
    if [[ $(readelf -n "$program") == *"x86 feature: IBT, SHSTK"* ]]; then
        checks+=", and CET is on (IBT and SHSTK marked)"
    elif [[ $start_files == *"x86 feature: IBT, SHSTK"* ]]; then
        fail "the C library's start files are marked for CET, but the program is not"
    else
        checks+=", but CET stays off: the C library's start files are not marked for it"
    fi
elif [[ " ${flags[*]} " == *" -mbranch-protection=standard "* ]]; then
    # With -mbranch-protection=standard every function that saves its return address signs it
    # first (paciasp), and every other that can be reached indirectly starts with a landing pad
    # (bti c): dozens of each here (GCC 12 marks fewer than 14). Without it there are none.
    code=$("$objdump" -d "$program")
    signed=$(grep -c $'\tpaciasp' <<<"$code") || true
    pads=$(grep -c $'\tbti\tc' <<<"$code") || true
    if [ "$signed" -lt 20 ] || [ "$pads" -lt 20 ]; then
        fail "the program has $signed paciasp and $pads bti c: built without -mbranch-protection=standard"
    fi
    checks+=", $signed return addresses signed (paciasp) and $pads branch targets (bti c)"
fi
echo "the program has no RUNPATH and no .comment; it has $checks"

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
# Debian 13 renamed some libraries for 64-bit time, libqt6core6t64 among them.
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ ", $depends," =~ ", $library"(t64)?[\ ,] ]] || fail "Depends lacks $library"
done
homepage=$(dpkg-deb --field "$deb" Homepage)
[ -n "$homepage" ] || fail "the package names no Homepage"
maintainer=$(dpkg-deb --field "$deb" Maintainer)
[[ "$maintainer" == *"<"*"@"*">" ]] || fail "Maintainer is \"$maintainer\", not Name <address>"

root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The scratch root has no other packages, so dependencies cannot be met there, and it takes
# another architecture's package as this machine's own. dpkg wants ldconfig and start-stop-daemon
# on PATH, and an ordinary user's PATH lacks the sbin folders.
PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" dpkg --root="$root" --log="$scratch/dpkg.log" \
    --force-depends --force-architecture --force-not-root -i "$deb" >/dev/null
status=$(dpkg --root="$root" --status vespergild | sed -n 's/^Status: //p')
[ "$status" = "install ok installed" ] || fail "dpkg status is \"$status\""

for file in usr/bin/vespergild \
    usr/share/doc/vespergild/copyright usr/share/doc/vespergild/changelog.Debian.gz \
    usr/share/man/man1/vespergild.1.gz \
    "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
    "usr/share/icons/hicolor/scalable/apps/$id.svg" "usr/share/icons/hicolor/16x16/apps/$id.png" \
    "usr/share/icons/hicolor/128x128/apps/$id.png"; do
    [ -f "$root/$file" ] || fail "the package does not install /$file"
done
[ -x "$root/usr/bin/vespergild" ] || fail "/usr/bin/vespergild is not executable"
grep -qF "<url type=\"homepage\">$homepage</url>" \
    "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not name the package's home page, $homepage"
echo "installs the program, its licence, changelog, manual page, desktop entry, metainfo and icons"

[ -n "$x11_close" ] || exit 0
# Started as a menu would: the desktop entry's Exec line, with the scratch root's programs first.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop")
# shellcheck disable=SC2086 # the Exec line's words
launch env PATH="$root/usr/bin:$PATH" $exec_line
x11_main_window 15000
"$x11_close" "$WINDOW"
closed
echo "starts from its desktop entry"
