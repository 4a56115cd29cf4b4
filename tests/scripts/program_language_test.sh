#!/usr/bin/env bash
# The program follows the locale as gettext programs do, with no locale generated for it: English
# under C and English locales, byte for byte the same; Japanese under a Japanese one, with what
# editors and scripts read (file:line:, severity word, rule name, exit status) unchanged.
set -uo pipefail
program=$1
stick=$2
fail() { echo "FAIL: $*"; exit 1; }
run() { # ENV... -- ARGS: stdout+stderr to $out, status to $status
    local vars=()
    while [ "$1" != -- ]; do vars+=("$1"); shift; done
    shift
    out=$(env -i PATH="$PATH" "${vars[@]}" "$program" "$@" 2>&1)
    status=$?
}
for args in "check $stick" "agenda $stick --from 2024-12-24 --days 3" "check $stick --days 3" \
    "check --help" "help"; do
    # shellcheck disable=SC2086
    run -- $args; plain=$out; plain_status=$status
    for env in LANG=C LC_ALL=C.UTF-8 LANG=en_US.UTF-8 "LANGUAGE=ja LANG=C" \
        "LC_ALL=C LANG=ja_JP.UTF-8" "LANGUAGE=en LANG=ja_JP.UTF-8"; do
        # shellcheck disable=SC2086
        run $env -- $args
        [ "$out" = "$plain" ] || fail "$env $args differs from the English"
        [ "$status" = "$plain_status" ] || fail "$env $args: status $status, not $plain_status"
    done
    for env in LANG=ja_JP.UTF-8 LC_MESSAGES=ja_JP.UTF-8 "LANGUAGE=ja LANG=en_US.UTF-8" \
        "LANG=ja_JP.eucJP"; do
        # shellcheck disable=SC2086
        run $env -- $args
        [ "$status" = "$plain_status" ] || fail "$env $args: status $status, not $plain_status"
        # What a program reads: the place, the severity word and the rule of every finding.
        places() { grep -oE '^[^ ]+: (note|warning|error):|\[[a-z0-9-]+\]$' <<<"$1"; }
        [ "$(places "$out")" = "$(places "$plain")" ] || fail "$env $args: places or rules differ"
    done
done
# The summary and an error in Japanese.
run LANG=ja_JP.UTF-8 -- check "$stick"
grep -q '^警告 [0-9]* 件、注記 [0-9]* 件$' <<<"$out" || fail "no Japanese summary: $out"
run LANG=ja_JP.UTF-8 -- check "$stick/no-such-folder"
[ "$status" = 2 ] || fail "status $status for a missing folder"
grep -q 'error: メモリースティックのフォルダーがない$' <<<"$out" || fail "no Japanese error: $out"
echo ok
