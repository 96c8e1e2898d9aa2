#!/usr/bin/env bash
# scripts/check-build-dir, in a scratch copy of the tree: a missing build/ and one that holds
# read-only files of this user's own (Wine's prefix has one) let the set-up commands go on; another
# user's files in build/ stop them with one line that names the least to remove and who may remove
# it, and once that is removed they go on. The read-only case bites only an ordinary user (root may
# write anything); the others need a second user, so they run only as root, checking as "nobody"
# what root left: all of build/; one file in nobody's build/, as sudo cmake --install leaves its
# install_manifest.txt; one folder; and files in four places.
#
#   tests/scripts/check_build_dir_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir "$scratch/scripts"
cp "$1/scripts/check-build-dir" "$scratch/scripts/"
check=$scratch/scripts/check-build-dir

"$check" || fail "no build/: exit status $?"
echo "no build/: goes on"

mkdir -p "$scratch/build/wine/prefix"
touch "$scratch/build/wine/prefix/wineserver"
chmod a-w "$scratch/build/wine/prefix/wineserver" "$scratch/build/wine/prefix"
"$check" || fail "read-only files of one's own: exit status $?"
echo "read-only files of one's own: goes on"

if [ "$(id -u)" -ne 0 ]; then
    echo "another user's build/: not checked, since only root can run the check as another user"
    exit 0
fi
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
# stops MESSAGE_PATTERN WHAT: the check, run as nobody, stops with a line that matches
# MESSAGE_PATTERN; prints the command in its parentheses, which the script then runs.
stops() {
    local status=0
    as_nobody "$check" 2>"$scratch/err" || status=$?
    [ "$status" -eq 1 ] || fail "$2: exit status $status, not 1"
    grep -qE "^$1$" "$scratch/err" || fail "$2: the check said: $(cat "$scratch/err")"
    sed -n 's/.*(\(rm -rf [^)]*\)).*/\1/p' "$scratch/err"
}

rm -rf "$scratch/build"
mkdir -p "$scratch/build/app/app"
removal=$(stops "build/ belongs to root and is not writable by nobody: remove it as root \(rm -rf build\) or run this as root\." "root's build/")
(cd "$scratch" && bash -c "$removal")
"$check" || fail "root's build/, removed as the check says: exit status $?"
echo "root's build/: stops, naming build/ and its owner, and goes on once root removed it"

mkdir -p "$scratch/build/app/CMakeFiles"
chown -R nobody:nogroup "$scratch/build"
touch "$scratch/build/app/install_manifest.txt"
removal=$(stops "build/app/install_manifest.txt belongs to root and is not writable by nobody: remove it \(rm -rf build/app/install_manifest.txt\) and run this again\." "root's file in nobody's build/")
(cd "$scratch" && as_nobody bash -c "$removal")
as_nobody "$check" || fail "root's file in nobody's build/, removed as the check says: exit status $?"
echo "root's file in nobody's build/: stops, naming that file alone, and goes on once nobody removed it"

mkdir -p "$scratch/build/app/CMakeFiles/vespergild.dir"
touch "$scratch/build/app/CMakeFiles/vespergild.dir/main.cpp.o"
removal=$(stops "build/app/CMakeFiles/vespergild.dir/ belongs to root and is not writable by nobody: remove it as root \(rm -rf build/app/CMakeFiles/vespergild.dir\) or run this as root\." "root's folder in nobody's build/")
(cd "$scratch" && bash -c "$removal")
as_nobody "$check" || fail "root's folder in nobody's build/, removed as the check says: exit status $?"
echo "root's folder in nobody's build/: stops, naming that folder, and goes on once root removed it"

# As a run of the start command through sudo leaves them: new files in nobody's folders.
mkdir -p "$scratch/build/app/ui" "$scratch/build/app/app"
chown nobody:nogroup "$scratch/build/app/ui" "$scratch/build/app/app"
touch "$scratch/build/app/"{ui/a.o,ui/b.o,app/c.o,d.txt}
removal=$(stops "build/app/ holds files of root's that nobody cannot write: remove it \(rm -rf build/app\) and run this again\." "root's files in four places")
(cd "$scratch" && as_nobody bash -c "$removal")
as_nobody "$check" || fail "root's files in four places, removed as the check says: exit status $?"
echo "root's files in four places: stops, naming the folder that holds them, which nobody may remove"
