#!/usr/bin/env bash
# scripts/check-build-dir, in a scratch copy of the tree: a missing build/ and one that holds
# read-only files of this user's own (Wine's prefix has one) let the set-up commands go on; a
# build/ of another user's stops them with one line naming that user. The read-only case bites only
# an ordinary user (root may write anything); the last case needs a second user, so it runs only as
# root, checking as "nobody" a build/ that root made.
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
status=0
setpriv --reuid=nobody --regid=nogroup --clear-groups "$check" 2>"$scratch/err" || status=$?
[ "$status" -eq 1 ] || fail "another user's build/: exit status $status, not 1"
grep -q "^build/ belongs to root .* not writable by nobody" "$scratch/err" ||
    fail "another user's build/: the message does not name both users: $(cat "$scratch/err")"
echo "another user's build/: stops, naming its owner"
