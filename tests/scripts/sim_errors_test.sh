#!/usr/bin/env bash
# Every dayplate command reports a wrong command line or an unusable stick on stderr, with
# exit status 2 and nothing on stdout, so that stdout holds only what a command was asked for.
set -uo pipefail
sim=$1
file=$(mktemp)
trap 'rm -f "$file"' EXIT
status=0
while IFS= read -r line; do
    read -ra args <<<"$line"
    out=$("$sim" "${args[@]}" 2>/dev/null)
    code=$?
    err=$("$sim" "${args[@]}" 2>&1 >/dev/null)
    if [ "$code" -ne 2 ] || [ -n "$out" ] || [ -z "$err" ]; then
        echo "dayplate $line: exit $code, stdout \"$out\", stderr \"$err\""
        status=1
    fi
done <<LINES

help nosuch
nosuch
check /nonexistent/stick
check $file
check --bogus
agenda /nonexistent/stick
agenda --days 0
preview --stick /nonexistent/stick
preview --stick $file
messages --stick $file
messages --free-memory none
install /nonexistent/stick
install $file
install --bogus
uninstall /nonexistent/stick
uninstall $file
doctor /nonexistent/stick
doctor $file
doctor --free-memory none
LINES
exit $status
