#!/usr/bin/env bash
# scripts/pack-zip.sh under two umasks, on files made with odd modes (group-writable, an
# executable .wasm): every entry comes out 0644 or 0755, and both zips are byte for byte one.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_tree() { # $1: where, made under the umask of the caller
    mkdir -p "$1/dayplate-1.0/web" "$1/dayplate-1.0/seplugins/dayplate"
    printf 'wasm' >"$1/dayplate-1.0/web/dayplate.wasm"
    chmod 0775 "$1/dayplate-1.0/web/dayplate.wasm"
    printf '<html>' >"$1/dayplate-1.0/web/index.html"
    printf '[01]\n*hello\n' >"$1/dayplate-1.0/seplugins/dayplate/msg01.txt"
    chmod 0600 "$1/dayplate-1.0/seplugins/dayplate/msg01.txt"
    sleep 1 # another time on the files, which the zip must not carry
}
(umask 002 && make_tree "$work/a" && "$source_dir/scripts/pack-zip.sh" "$work/a" dayplate-1.0 "$work/a.zip")
(umask 022 && make_tree "$work/b" && "$source_dir/scripts/pack-zip.sh" "$work/b" dayplate-1.0 "$work/b.zip")
status=0
odd=$(zipinfo -l "$work/a.zip" | awk 'length($1) == 10 && $1 ~ /^[-d][-rwx]+$/ && $1 != "-rw-r--r--" && $1 != "drwxr-xr-x" {print $1, $NF}')
if [ -n "$odd" ]; then
    echo "FAILED: entries of another mode under umask 002: $odd"
    status=1
fi
entries=$(zipinfo -1 "$work/a.zip" | wc -l)
plain=$(zipinfo -l "$work/a.zip" | awk '$1 == "-rw-r--r--"' | wc -l)
[ "$plain" -eq 3 ] || { echo "FAILED: $plain entries of mode 0644, not 3"; status=1; }
# No entries for folders (zip -D): the three files.
[ "$entries" -eq 3 ] || { echo "FAILED: $entries entries, not 3"; status=1; }
if ! cmp -s "$work/a.zip" "$work/b.zip"; then
    echo "FAILED: the same files under umask 002 and 022 give two different zips"
    status=1
fi
[ $status -eq 0 ] && echo "pack-zip: $entries entries, modes 0644/0755, the same zip under umask 002 and 022"
exit $status
