#!/usr/bin/env bash
# scripts/upstream-names names exactly the Debian packages of debian/control's Build-Depends, every
# alternative included, in the same order, and build-essential first, which Build-Depends leaves
# unsaid.
#
#   tests/scripts/upstream_names_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
cd "$1"
# Every package name in the field: version, architecture and profile restrictions dropped.
build_depends=$(sed -n '/^Build-Depends:/,/^[^ ]/{s/^Build-Depends://;/^[^ ]/!p;}' debian/control |
    sed -e 's/[,|]/\n/g' -e 's/<[^>]*>//g' -e 's/\[[^]]*\]//g' -e 's/([^)]*)//g' -e 's/:[a-z]*//' |
    tr -d ' ' | grep -v '^$')
named=$(grep -v -e '^#' -e '^ *$' scripts/upstream-names | awk '{ print $1 }')
[ -n "$build_depends" ] || fail "no Build-Depends found in debian/control"
expected=$(printf 'build-essential\n%s' "$build_depends")
if [ "$named" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$named") >&2 || true
    fail "scripts/upstream-names (+) is out of step with debian/control (-)"
fi
echo "scripts/upstream-names names the $(wc -l <<<"$build_depends") packages of Build-Depends"
