#!/usr/bin/env bash
# Every shell script of the project passes shellcheck, with the checks it makes by default,
# following what each script sources.
#
#   tests/lint/shellcheck_test.sh SOURCE_DIR SHELLCHECK
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
cd "$1"
scripts=()
while read -r file; do
    # A script by its name, its first line, or the directive that a sourced library carries.
    if [[ $file == *.sh ]] || head -n 1 "$file" | grep -qE '^#!.*\b(ba)?sh\b' ||
        head -n 1 "$file" | grep -q '^# shellcheck shell='; then
        scripts+=("$file")
    fi
done < <(project_files .)
[ ${#scripts[@]} -gt 0 ] || fail "no shell scripts under $1"
"$2" --external-sources --source-path=SCRIPTDIR "${scripts[@]}" ||
    fail "shellcheck finds the faults above"
echo "${#scripts[@]} shell scripts pass shellcheck"
