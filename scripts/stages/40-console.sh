#!/usr/bin/env bash
# The console module: builds out/console/dayplate.prx and dayplate-kanji.prx with the cross
# toolchain and checks each edition — it relocates like the same objects linked statically,
# imports exactly the declared services under their libraries and NIDs, has no undefined
# symbol, no instruction the console's CPU or its emulator cannot run, a correct information
# record, and every thread's stack in budget. scripts/stages/40-console.sh [standard|kanji]
# checks one edition without building; with no argument it builds and checks both.
set -euo pipefail
cd "$(dirname "$0")/../.."
host=build
cross=build-console
tools=$host/tools
edition=${1:-}
if [ -z "$edition" ]; then
    HOST_BUILD=$host CONSOLE_BUILD=$cross scripts/build-console.sh
    status=0
    "$0" standard || status=1
    "$0" kanji || status=1
    exit $status
fi
case $edition in
standard) name=dayplate prx=out/console/dayplate.prx other_font=dayplate_font_kanji other_blend=dayplate_bit_glyph_blend ;;
kanji) name=dayplate_kanji prx=out/console/dayplate-kanji.prx other_font=dayplate_font_standard other_blend=dayplate_no_bit_glyph_blend ;;
*) echo "usage: $0 [standard|kanji]" >&2; exit 2 ;;
esac
echo "=== the $edition edition: $prx"
module=$cross/platform/psp/${name}_module.elf
failed=0
fail() { echo "FAILED: $*"; failed=1; }

echo "--- relocation: module placed at 0x08804000 against the static link there"
"$tools/buildtools/prx/prx_check" "$prx" "$cross/platform/psp/${name}_static.elf" 0x08804000 || fail "relocation"

echo "--- information record and imports"
inspected=$("$tools/buildtools/prx/prx_inspect" "$prx") || fail "module tables"
# Expected NIDs computed here independently of the build's own tool: SHA-1, first 4 bytes LE.
nid() { printf '%s' "$1" | sha1sum | sed -E 's/^(..)(..)(..)(..).*/0x\4\3\2\1/' | tr a-f A-F; }
expected=$(printf 'name dayplate\nattributes 0x0000\nversion 1.0\ninfo_aligned yes\n'
    printf 'export syslib function %s\nexport syslib variable %s\n' "$(nid module_start)" "$(nid module_info)"
    library=""
    sed 's/#.*//' platform/psp/imports.txt | while read -r first second; do
        [ -z "$first" ] && continue
        if [ "$first" = library ]; then library=$second; continue; fi
        echo "import $library 0x40010000 $(nid "$first")"
    done)
if diff <(echo "$expected") <(echo "$inspected") >/dev/null; then
    echo "$inspected" | grep -c '^import' | xargs echo "imports:"
else
    diff <(echo "$expected") <(echo "$inspected") || true
    fail "module record or imports differ from the declared services"
fi
# ...and each one is called from the module's code: nothing imported that the plugin never uses.
code=$(mipsel-linux-gnu-objdump -d --no-show-raw-insn -j .text "$module")
for service in $(sed 's/#.*//' platform/psp/imports.txt | awk 'NF == 1 { print $1 }'); do
    grep -q "<$service>" <<<"$code" || fail "$service is imported but never called"
done
# One segment holds code and writable data: the module must carry the linked segment's flags.
load_flags() { mipsel-linux-gnu-readelf -lW "$1" | awk '$1 == "LOAD" { f = ""; for (i = 7; i < NF; i++) f = f $i; print f }'; }
[ "$(load_flags "$prx")" = "$(load_flags "$module")" ] ||
    fail "program header flags $(load_flags "$prx") differ from the linked segment's $(load_flags "$module")"
info_size=$(mipsel-linux-gnu-nm -S "$module" | awk '$4 == "module_info" { print $2 }')
[ "$info_size" = 00000034 ] || fail "module_info is 0x$info_size bytes, not 52"
sections() { mipsel-linux-gnu-readelf -SW "$module" | sed -E 's/^ *\[ *([0-9]+)\]/[\1]/'; }
address() { sections | awk -v n="$1" '$2 == n { print $4 }'; }
info_at=$(address .rodata.sceModuleInfo)
rodata_at=$(address .rodata)
[ -n "$info_at" ] && [ $((16#$info_at)) -lt $((16#${rodata_at:-0})) ] ||
    fail "module information is not in a section of its own before .rodata"
init=$(sections | awk '$2 == ".init_array" { print $6 }')
[ -z "$init" ] || [ "$init" = 000000 ] || fail "static constructors present; the loader runs none"

echo "--- symbols and instructions"
undefined=$(mipsel-linux-gnu-nm -u "$module")
[ -z "$undefined" ] || fail "undefined symbols: $undefined"
# MIPS32 encodings the console reads differently, traps the emulator does not run, 64-bit FPU
# loads and double-precision arithmetic (the FPU is single precision).
forbidden='^(mul|clz|clo|madd|maddu|msub|msubu|max|min|teq|teqi|tge|tgei|tgeu|tgeiu|tlt|tlti|tltu|tltiu|tne|tnei|ldc1|sdc1|ldxc1|sdxc1|[a-z.]+\.d|cvt\.d\..*)$'
bad=$(mipsel-linux-gnu-objdump -d --no-show-raw-insn -j .text -j .sceStub.text "$module" |
    awk -F'\t' -v re="$forbidden" '$1 ~ /^ *[0-9a-f]+:$/ && $2 ~ re')
[ -z "$bad" ] || fail "instructions the console cannot run:"$'\n'"$bad"
for lib in __udivdi3 __umoddi3 __divdi3 __moddi3; do
    mipsel-linux-gnu-nm "$module" | grep -qw "$lib" && fail "64-bit division helper $lib linked"
done

echo "--- stack budgets"
# The module's objects only: not the frame-cost program's stand-in services, nor the other
# edition's font and its glyphs' blending.
mapfile -t graphs < <(find "$cross" \( -path "$cross/frame_cost" -o -name "$other_font.dir" -o -name "$other_blend.dir" \) -prune \
    -o -name '*.ci' -print | sort)
stacks=$("$tools/buildtools/stack_budget/stack_budget" platform/psp/stack_budgets.txt platform/psp/imports.txt \
    "${graphs[@]}") || fail "stack budget"
echo "$stacks"

size=$(stat -c %s "$prx")
memory=$(($(mipsel-linux-gnu-readelf -lW "$prx" | awk '$1 == "LOAD" { print $6 }')))
echo "--- module size: $size bytes in the file, $memory bytes in the console's memory"
# The standard module's room beside the home menu.
if [ "$edition" = standard ] && [ "$memory" -gt 88000 ]; then
    fail "the standard module needs $memory bytes in the console's memory, over 88,000"
fi
peak_line=""
if [ "$edition" = kanji ]; then
    # The kanji edition's peak: the module and the one block it takes for a day's glyphs (the
    # record's size as the console build lays it out, and the block's header word). Its goal is
    # what the module alone needed when it carried its kanji: 195,504 bytes, beside the home menu.
    glyph_record=$(mipsel-linux-gnu-readelf --debug-dump=info "$module" 2>/dev/null |
        awk '/DW_AT_name.*: DayGlyphs$/ { found = 1; next }
             found && /DW_AT_byte_size/ && !size { size = $NF } END { print size }')
    if [ -z "$glyph_record" ]; then
        fail "no DayGlyphs record in the module's debugging information"
        glyph_record=0
    fi
    block=$((glyph_record + 4))
    peak=$((memory + block))
    peak_line="peak: $peak bytes in the console's memory (module $memory, the day's glyphs $block)"
    echo "--- $peak_line"
    [ "$peak" -le 195504 ] || fail "the kanji edition needs $peak bytes at its peak, over 195,504"
fi
{
    echo "module: $size bytes in the file, $memory bytes in the console's memory"
    [ -z "$peak_line" ] || echo "$peak_line"
    echo "stacks, the deepest use of each thread:"
    grep -E '^[a-z_]+ +[0-9]+ of' <<<"$stacks" || true
} | scripts/figures.sh "40-console-$edition" "The console module, $edition edition (scripts/stages/40-console.sh)"
[ $failed -eq 0 ] || exit 1
