#!/usr/bin/env bash
# What may depend on what, as the table "Layout, and what may depend on what" of CONTRIBUTING.md
# says it: a file belongs to the row of the deepest folder that holds it, and its C++ includes and
# shell "source" lines reach only files of that row and of the folders that the row's last column
# names in backticks; only a row whose last column says Qt includes the toolkit's headers.
#
#   tests/lint/dependencies_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
cd "$1"

tick=$'\x60'
declare -A uses qt
while IFS='|' read -r _ folder _ may _; do
    folder=$(grep -o "${tick}[^${tick}]*/${tick}" <<<"$folder" | tr -d "$tick") || continue
    uses[$folder]=$(grep -oE "${tick}[a-z]+(/[a-z]+)*/${tick}" <<<"$may" | tr -d "$tick" | tr '\n' ' ') || true
    qt[$folder]=$(grep -ow Qt <<<"$may") || true
done < <(sed -n '/^## Layout, and what may depend on what/,/^## /p' CONTRIBUTING.md | grep "^| $tick")
[ ${#uses[@]} -gt 0 ] || fail "CONTRIBUTING.md has no table of what may depend on what"

# row FILE: the table's folder that holds FILE most closely, or nothing.
row() {
    local folder best=""
    for folder in "${!uses[@]}"; do
        [[ $1 != "$folder"* || ${#folder} -le ${#best} ]] || best=$folder
    done
    echo "$best"
}

mapfile -t files < <(project_files .)
declare -A by_name
for file in "${files[@]}"; do
    [[ $file != *.h ]] || by_name[$(basename "$file")]+="$file "
done

faults=0
# may FILE USED HOW: whether FILE's row may use USED; says which rule it breaks when not.
may() {
    local from to
    from=$(row "$1")
    to=$(row "$2")
    [ -n "$from" ] || return 0
    [[ $to == "$from" || " ${uses[$from]}" == *" $to "* ]] && return 0
    echo "$1 $3 $2, but $from may use only: ${uses[$from]:-nothing else}" >&2
    faults=$((faults + 1))
}

for file in "${files[@]}"; do
    case $file in
    *.cpp | *.h)
        while read -r header; do
            [[ $header != *.moc ]] || continue
            found=${by_name[$header]:-}
            [ -n "$found" ] || { echo "$file includes \"$header\", which is no file of the tree" >&2; faults=$((faults + 1)); continue; }
            [ "$(wc -w <<<"$found")" -eq 1 ] || fail "more than one $header in the tree: $found"
            may "$file" "${found% }" includes
        done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
        from=$(row "$file")
        if [ -n "$from" ] && [ -z "${qt[$from]}" ] && grep -q '^#include <Q' "$file"; then
            echo "$file includes the toolkit's headers, but $from may not use Qt" >&2
            faults=$((faults + 1))
        fi
        ;;
    esac
    while read -r sourced; do
        # shellcheck disable=SC2016 # the scripts' own words, matched as they are written
        case $sourced in
        '"$(dirname "$0")/'*) path=$(dirname "$file")/${sourced#\"\$(dirname \"\$0\")/} ;;
        '"$SUPPORT/'*) path=tests/support/${sourced#\"\$SUPPORT/} ;;
        *) fail "$file sources $sourced, a path this test cannot follow" ;;
        esac
        may "$file" "$(realpath -m --relative-to=. "${path%\"}")" sources
    done < <(sed -n 's/^ *source \(".*"\)$/\1/p' "$file")
done
[ "$faults" -eq 0 ] || fail "$faults uses that CONTRIBUTING.md's table does not allow, listed above"
echo "${#files[@]} files use only what CONTRIBUTING.md's table allows"
