#!/usr/bin/env bash
# The message catalogue: po/dayplate.pot extracted from the sources, po/ja.po translated from it.
#   scripts/catalogue.sh update   re-extract the template and merge it into po/ja.po (new texts
#                                 come in untranslated, changed ones fuzzy: translate them)
#   scripts/catalogue.sh check    what CI runs: the template is current, and po/ja.po translates
#                                 every text of it, none fuzzy, with the same placeholders
set -euo pipefail
cd "$(dirname "$0")/.."

# The words users read: C++ marked with tr/trn/trc/N_, the page's JavaScript marked with tr/trn.
extract() {
    local out=$1 cxx js
    cxx=$(git ls-files 'tools/companion/*.cpp' 'tools/companion/*.h' 'web/*.cpp' 'web/*.h' | sort)
    js=$(git ls-files 'web/*.js' 'web/**/*.js' | sort -u)
    # No locations: line numbers would change the template with every edit of a source.
    local common=(--from-code=UTF-8 --no-location --sort-output --no-wrap --package-name=dayplate -k)
    # shellcheck disable=SC2086
    xgettext "${common[@]}" -L C++ -ktr:1 -ktrn:1,2 -ktrc:1c,2 -kN_:1 -o "$out.cxx" $cxx
    # shellcheck disable=SC2086
    xgettext "${common[@]}" -L JavaScript -ktr:1 -ktrn:1,2 -ktrc:1c,2 -o "$out.js" $js
    # xgettext names no charset for a template of ASCII texts only, and msgcat then refuses to
    # join it to the UTF-8 one (which would leave the page's texts out).
    sed -i 's/charset=CHARSET/charset=UTF-8/' "$out.cxx" "$out.js"
    msgcat --use-first --no-wrap --sort-output "$out.cxx" "$out.js" -o "$out"
    rm -f "$out.cxx" "$out.js"
    # Nor a date: every helper's update would then conflict with every other's.
    sed -i '/^"POT-Creation-Date:/d' "$out"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
case ${1:-check} in
update)
    extract po/dayplate.pot
    msgmerge --quiet --no-wrap --sort-output --no-fuzzy-matching --update --backup=none \
        po/ja.po po/dayplate.pot
    msgattrib --no-wrap --sort-output --no-obsolete -o po/ja.po po/ja.po
    ;;
check)
    extract "$tmp/fresh.pot"
    if ! diff -u po/dayplate.pot "$tmp/fresh.pot"; then
        echo "po/dayplate.pot is not what the sources mark: run scripts/catalogue.sh update" >&2
        exit 1
    fi
    msgfmt --check --statistics -o /dev/null po/ja.po
    python3 scripts/catalogue_check.py po/dayplate.pot po/ja.po
    ;;
*)
    echo "usage: scripts/catalogue.sh update|check" >&2
    exit 2
    ;;
esac
