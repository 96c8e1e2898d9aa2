#!/usr/bin/env bash
# The project's C++ is in the form that the repository's .clang-format gives it. On failure,
# clang-format names each line that differs; "clang-format-19 -i FILE" puts it right.
#
#   tests/lint/format_test.sh SOURCE_DIR CLANG_FORMAT   (CLANG_FORMAT empty: skipped, status 77)
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
cd "$1"
if [ ! -x "$2" ]; then
    echo "clang-format-19 is not installed, so the format was not checked"
    exit 77
fi
mapfile -t files < <(project_files . | grep -E '\.(cpp|h)$')
[ ${#files[@]} -gt 0 ] || fail "no C++ files under $1"
"$2" --dry-run --Werror --style=file "${files[@]}" || fail "the C++ above is not formatted"
echo "${#files[@]} C++ files formatted as .clang-format says"
