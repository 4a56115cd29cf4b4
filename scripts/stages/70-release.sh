#!/usr/bin/env bash
# The release zip (scripts/release.sh): its modules must be byte for byte the ones the console
# and emulator stages proved in out/console/, its checksums must hold, its install guides (English
# and Japanese) must have CR LF line ends, and a stick installed from it must pass the doctor.
set -euo pipefail
cd "$(dirname "$0")/../.."
# The release needs the web page's build script and the kanji edition's module; until the
# project has both, say which is missing and check nothing more.
if [ ! -x scripts/web.sh ] || ! grep -q 'dayplate-kanji.prx' scripts/build-console.sh; then
    [ -x scripts/web.sh ] || echo "release stage skipped: scripts/web.sh does not exist yet"
    grep -q 'dayplate-kanji.prx' scripts/build-console.sh ||
        echo "release stage skipped: scripts/build-console.sh builds no kanji edition yet"
    exit 0
fi
failed=0
fail() { echo "FAILED: $*"; failed=1; }
proved=()
for module in out/console/dayplate.prx out/console/dayplate-kanji.prx; do
    [ -f "$module" ] || { echo "FAILED: $module missing: run the console stages first"; exit 1; }
    proved+=("$(sha256sum <"$module" | cut -d' ' -f1)")
done

scripts/release.sh
version=$(sed -n 's/^project(dayplate VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
zip=out/release/dayplate-$version.zip
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
root=$work/dayplate-$version
[ -d "$root" ] || { echo "FAILED: $zip holds no dayplate-$version/ folder"; exit 1; }

echo "--- modules: the ones the console stages proved"
i=0
for module in seplugins/dayplate.prx kanji-edition/dayplate.prx; do
    [ "$(sha256sum <"$root/$module" | cut -d' ' -f1)" = "${proved[$i]}" ] ||
        fail "$module in the zip differs from the proved out/console module"
    i=$((i + 1))
done
recorded=$(build/tools/buildtools/prx/prx_inspect "$root/seplugins/dayplate.prx" | sed -n 's/^version //p')
[ "$recorded" = "$version" ] ||
    fail "the module records version $recorded, the release is called $version"

echo "--- every entry 0644 (a file) or 0755 (a folder), whatever the umask"
modes=$(zipinfo -l "$zip" | awk 'length($1) == 10 && $1 ~ /^[-d][-rwx]+$/ {print $1}' | LC_ALL=C sort | uniq -c)
odd=$(zipinfo -l "$zip" | awk 'length($1) == 10 && $1 ~ /^[-d][-rwx]+$/ && $1 != "-rw-r--r--" && $1 != "drwxr-xr-x" {print $1, $NF}')
[ -z "$odd" ] || fail "entries of another mode: $odd"
echo "$modes"

echo "--- checksums, guide, licences, data and web page"
(cd "$root" && sha256sum --quiet -c SHA256SUMS.txt) || fail "SHA256SUMS.txt does not hold"
listed=$(wc -l <"$root/SHA256SUMS.txt")
files=$(find "$root" -type f ! -name SHA256SUMS.txt | wc -l)
[ "$listed" -eq "$files" ] || fail "SHA256SUMS.txt lists $listed of the $files files"
for guide in INSTALL.txt INSTALL.ja.txt; do
    [ -s "$root/$guide" ] && ! LC_ALL=C grep -q -v $'\r$' "$root/$guide" &&
        [ "$(tail -c 2 "$root/$guide" | od -An -c | tr -d ' ')" = '\r\n' ] ||
        fail "$guide has a line without CR LF"
    iconv -f UTF-8 -t UTF-8 "$root/$guide" >/dev/null 2>&1 || fail "$guide is not UTF-8"
done
# Both guides say the same steps: the same numbered steps, the same lines to add to a list.
for pattern in '^[0-9]\. ' 'ms0:/seplugins/dayplate.prx'; do
    [ "$(grep -c "$pattern" "$root/INSTALL.txt")" = "$(grep -c "$pattern" "$root/INSTALL.ja.txt")" ] ||
        fail "INSTALL.ja.txt and INSTALL.txt differ in their lines matching $pattern"
done
[ -s "$root/licences/font-data.txt" ] || fail "no font data licence"
diff -r examples/stick/seplugins/dayplate "$root/seplugins/dayplate" >/dev/null ||
    fail "seplugins/dayplate/ differs from the example"
cmp -s render/font/glyphs.fnt "$root/kanji-edition/dayplate/glyphs.fnt" ||
    fail "kanji-edition/dayplate/glyphs.fnt is not the kanji edition's glyph file"
grep -q "BSD-3-Clause" "$root/licences/font-data.txt" ||
    fail "the font data licence lacks efont's notice for the row 13 glyphs"
diff -r out/web "$root/web" >/dev/null || fail "web/ differs from out/web/"

echo "--- no path of the building machine in anything shipped"
# The checkout, the web cache (libical's sources and zone folder were once compiled in from
# there) and the home folder, in the files or in the page's base64 WebAssembly: the same zip
# comes from any of them.
cache=${DAYPLATE_WEB_CACHE:-$HOME/.cache/dayplate-web}
node scripts/no-build-paths.mjs "$root" "$PWD" "$cache" "$(cd "$cache" 2>/dev/null && pwd -P)" \
    "$HOME" || fail "the release holds a path of the building machine"

echo "--- a stick installed from the release passes the doctor"
mkdir -p "$work/stick/PSP" "$work/stick/seplugins"
printf 'ms0:/seplugins/other.prx 1\r\n' >"$work/stick/seplugins/vsh.txt"
build/tools/companion/command/dayplate install "$work/stick" --module "$root/seplugins/dayplate.prx" \
    --example "$root/seplugins/dayplate" || fail "install from the release"
build/tools/companion/command/dayplate doctor "$work/stick" || fail "doctor on the installed stick"
[ $failed -eq 0 ] || exit 1
echo "release: $zip checked"
