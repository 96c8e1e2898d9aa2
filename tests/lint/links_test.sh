#!/usr/bin/env bash
# Every link of the README, CONTRIBUTING.md and docs/ resolves: a relative one names a file of the
# tree, and its #anchor, or one within the page, a heading of that page, as GitHub makes anchors of
# headings (lower case, spaces to hyphens, other punctuation dropped). Links to the web are left
# alone: the tree has no address of its own yet.
#
#   tests/lint/links_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/lib.sh"
cd "$1"

# prose FILE: FILE without its code blocks and code spans, where brackets are no links.
# shellcheck disable=SC2016 # Markdown's backticks, not the shell's
prose() { sed '/^```/,/^```/d; s/`[^`]*`//g' "$1"; }
# anchors FILE: the anchors of FILE's headings, one a line.
anchors() {
    prose "$1" | sed -n 's/^#\{1,6\} \{1,\}//p' | tr '[:upper:]' '[:lower:]' |
        sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

links=0
faults=0
for page in README.md CONTRIBUTING.md docs/*.md; do
    while read -r target; do
        links=$((links + 1))
        case $target in http://* | https://* | mailto:*) continue ;; esac
        path=${target%%#*}
        anchor=""
        [[ $target != *#* ]] || anchor=${target#*#}
        file=$page
        if [ -n "$path" ]; then
            file=$(realpath -m --relative-to=. "$(dirname "$page")/$path")
            if [ ! -e "$file" ]; then
                echo "$page links to $target, but there is no $file" >&2
                faults=$((faults + 1))
                continue
            fi
        fi
        if [ -n "$anchor" ] && ! anchors "$file" | grep -qxF -- "$anchor"; then
            echo "$page links to $target, but $file has no heading of that anchor" >&2
            faults=$((faults + 1))
        fi
    done < <(prose "$page" | grep -o ']([^)]*)' | sed 's/^](\(.*\))$/\1/')
done
[ "$links" -gt 0 ] || fail "no links found: has the pages' format changed?"
[ "$faults" -eq 0 ] || fail "$faults of $links links lead nowhere, listed above"
echo "all $links links of README.md, CONTRIBUTING.md and docs/ resolve"
