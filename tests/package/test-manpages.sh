#!/usr/bin/env bash
# The manual pages against the programs: every option that `ombatch COMMAND --help` lists is in
# that command's part of ombatch(1), English and Japanese, and no other; the commands of
# `ombatch --help` are the parts of the page; and every page formats without a warning from man.
#   tests/package/test-manpages.sh OMBATCH
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
ombatch=$1
pages=$src/packaging/man
failures=0
fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}

options() { grep -oE -- '(^|[^-[:alnum:]])--?[a-z][a-z-]*' | sed -E 's/^[^-]+//' | sort -u; }

commands=$("$ombatch" --help | sed -n '/^Commands:/,/^$/p' | awk 'NF > 1 {print $1}' | sort)
for page in "$pages/ombatch.1" "$pages/ja/ombatch.1"; do
    parts=$(sed -n 's/^\.SS //p' "$page" | sort)
    [[ $parts == "$commands" ]] || fail "$page: parts '$(echo $parts)', commands '$(echo $commands)'"
    for command in $commands; do
        helped=$("$ombatch" "$command" --help | sed -n '/^  -/p' | options)
        # The command's part: from its .SS line to the next .SS or .SH.
        described=$(awk -v c="$command" '/^\.S[SH] /{on = ($0 == ".SS " c); next} on && /^\.TP/{getline; print}' "$page" |
            sed 's/\\-/-/g' | options)
        [[ $helped == "$described" ]] ||
            fail "$page, $command: --help lists '$(echo $helped)', the page '$(echo $described)'"
    done
done

for page in "$pages"/*.1 "$pages"/ja/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l "$page" 2>&1 >/dev/null |
        grep -vE "can(no|')t (adjust|break) line" || true)
    [[ -z $warnings ]] || fail "$page: $warnings"
    lines=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | wc -l)
    [[ $lines -gt 10 ]] || fail "$page formats to $lines lines"
done

[[ $failures -eq 0 ]] || exit 1
echo "manual pages: all checks passed"
