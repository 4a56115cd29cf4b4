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
# A calendar, a scenario and an empty stick for the commands that read them.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/stick/seplugins/dayplate"
printf 'BEGIN:VCALENDAR\nBEGIN:VTODO\nEND:VTODO\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20270104\n%s\n%s\n' \
    'RRULE:FREQ=NEVER' 'SUMMARY:Pay' >"$work/odd.ics"
printf 'END:VEVENT\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20270105\nEND:VEVENT\nEND:VCALENDAR\n' >>"$work/odd.ics"
printf 'BEGIN:VCALENDAR\nBEGIN:VEVENT\nEND:VCALENDAR\n' >"$work/unclosed.ics"
printf 'NOT A CALENDAR\n' >"$work/text.ics"
printf '1.0 hold L+FOO\n' >"$work/button.txt"
printf '1.0 release now\n' >"$work/arguments.txt"
printf '2.0 release\n1.0 release\n' >"$work/order.txt"
printf '#dayplate import begun\n' >"$work/stick/seplugins/dayplate/msg01.txt"
mkdir -p "$work/marked/seplugins/dayplate"
printf '#dayplate import end\n' >"$work/marked/seplugins/dayplate/msg02.txt"
# Two English words side by side, once what a program reads is taken out: a diff's lines, quoted
# texts (the file's own words, a library's), [rules] and [OPTIONS], options with their values,
# names in capitals, paths and file names, the program's commands, the editions and the severity
# words.
english_left() {
    grep -vE '^(---|\+\+\+|@@|[-+ ])' <<<"$1" | perl -pe '
        s/"(?:[^"\\]|\\.)*"/ /g; s/\[[^\]]*\]/ /g; s/--[a-z-]+(?:[ =][A-Z]+)?/ /g;
        s/\b[A-Z][A-Za-z0-9_-]*[A-Z0-9]\b/ /g; s/\S*[\w~][.\/][\w.\/-]+/ /g;
        s/\bdayplate(?: [a-z]+)?\b|\b(?:standard|kanji)\b/ /g; s/\b(?:note|warning|error)://g' |
        grep -oE '[A-Za-z]{2,}[ ,;:'"'"'-]+[A-Za-z]{2,}' | head -3
}
for args in "check $stick" "agenda $stick --from 2024-12-24 --days 3" "check $stick --days 3" \
    "check --help" "help" "help preview" "help messages" "help import" "help holidays" \
    "preview --for 1x" "preview --fps 0" "preview --png" "preview --nope" "preview --to 1 --animate x.webp" \
    "preview --free-memory 0" "preview --at 2027-02-30" "preview --stick $work/none" \
    "preview --stick $work/odd.ics" "preview --stick $work/stick --for 4000" \
    "preview --stick $work/stick --scenario $work/button.txt" \
    "preview --stick $work/stick --scenario $work/arguments.txt" \
    "preview --stick $work/stick --scenario $work/order.txt" \
    "preview --stick $work/stick --scenario $work/none.txt" \
    "preview --stick $work/stick --png $work/stick" "preview --stick $work/stick --background $work/odd.ics" "preview --edition" "preview --edition odd" \
    "messages --nope" "messages --stick $work/none" \
    "import" "import --months 13 x.ics" "import --tz" "import --from 1800-01-01 x.ics" \
    "import $work/odd.ics $work/marked --dry-run --from 2027-01-01" \
    "import $work/odd.ics $work/stick --dry-run --from 2027-01-01" \
    "import $work/unclosed.ics $work/marked" "import $work/text.ics $work/marked" \
    "import $work/none.ics $work/marked" "import $work/stick $work/marked" "import $work/odd.ics $work/none" \
    "import $work/odd.ics $work/marked --plugin-folder ../up" \
    "import $work/odd.ics $work/marked --tz Nowhere/Else" "import $work/odd.ics --ages --age-template x" \
    "holidays" "holidays XX $work/marked" "holidays JP $work/marked --from 2100-01-01" \
    "holidays JP --months 0" "holidays JP $work/stick --dry-run --from 2027-01-01" \
    "doctor $stick" "doctor $work/stick" "doctor --help" "doctor --free-memory 0 x" \
    "install --help" "install --nope" "install $work/stick" "install $work/none" \
    "uninstall --help" "uninstall $work/marked" "uninstall $stick/no-such-folder"; do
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
        # The agenda prints the files' words and the days as scripts read them: the same in both.
        [ "${args%% *}" = agenda ] || [ "$out" != "$plain" ] || fail "$env $args: still in English: $out"
        left=$(english_left "$out")
        [ -z "$left" ] || fail "$env $args: English left: $left"
    done
done
# The summary and an error in Japanese.
run LANG=ja_JP.UTF-8 -- check "$stick"
grep -q '^警告 [0-9]* 件、注記 [0-9]* 件$' <<<"$out" || fail "no Japanese summary: $out"
run LANG=ja_JP.UTF-8 -- doctor "$stick"
grep -q '^警告 [0-9]* 件、注記 [0-9]* 件$' <<<"$out" || fail "no Japanese summary from doctor: $out"
run LANG=ja_JP.UTF-8 -- install "$stick/no-such-folder"
[ "$status" = 2 ] || fail "install: status $status for a missing folder"
grep -q ': error: メモリースティックのフォルダーがない \[not-a-stick\]$' <<<"$out" || fail "no Japanese error: $out"
run LANG=ja_JP.UTF-8 -- check "$stick/no-such-folder"
[ "$status" = 2 ] || fail "status $status for a missing folder"
grep -q 'error: メモリースティックのフォルダーがない$' <<<"$out" || fail "no Japanese error: $out"
echo ok
