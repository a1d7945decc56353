#!/usr/bin/env bash
# Every manual page is well-formed for man, and documents every option its program's --help
# names, so that the pages follow when the command line changes.
#
# ManPagesTest.sh PROGRAM_DIR MAN_PAGE_DIR
set -euo pipefail
programs=$1 pages=$2
failures=0
for program in kelvry tessaly orvane; do
    page=$pages/$program.1
    warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1) || true
    if [[ -n $warnings ]]; then
        echo "FAIL: $program.1: $warnings" >&2
        failures=$((failures + 1))
    fi
    help=$("$programs/$program" --help 2>&1) || true
    options=$(grep -oE -- '(^|[][ |,])--?[a-z][a-z-]*[a-z]' <<<"$help" | sed -E 's/^[][ |,]//' |
        sort -u)
    [[ -n $options ]] || { echo "FAIL: $program --help names no option" >&2; exit 1; }
    for option in $options; do
        if ! grep -qF -- "${option//-/\\-}" "$page"; then
            echo "FAIL: $program.1 does not document $option" >&2
            failures=$((failures + 1))
        fi
    done
done
exit $((failures > 0))
