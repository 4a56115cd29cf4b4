#!/usr/bin/env bash
# Frame cost in console instructions: one draw_overlay frame with a message that fills the line
# right of the frame and the background box on, built with the console's flags and counted
# under qemu-mipsel; per message the pixels blended and the instructions per blended pixel.
#
# qemu runs one instruction per block (-singlestep) and logs each block it enters. Some qemu
# versions keep a branch and its delay slot in one block: there the count adds the delay slot
# back (not for a branch-likely that falls through, whose delay slot is skipped). Others log the
# delay slot as a block of its own, seen as the next block starting right after the branch; it
# is then counted once, as itself, unless it is the slot of a branch-likely that falls through:
# that block is entered and logged, then goes on past the slot without running it, so a slot
# followed by the instruction after it, not by the branch's target, counts nothing. A frame is
# the difference between runs of 3 and 1 frames, halved; the functions where those instructions
# go follow.
# scripts/bench-console-frame.sh [console build folder]   (default build-console; the PC build
# with the scan-out model is HOST_BUILD, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
cross=${1:-build-console}
[ -x "$cross/frame_cost/frame_cost_ascii" ] || scripts/build-console.sh >/dev/null
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

# Per function: instructions executed, from the disassembly and qemu's execution log.
count() {
    local program=$1 frames=$2
    mipsel-linux-gnu-objdump -d --no-show-raw-insn "$program" > "$log/dis"
    # shellcheck disable=SC2046
    qemu-mipsel -singlestep -d exec,nochain -D "$log/trace" "$program" $(seq "$frames") \
        > "$log/printed"
    awk '
    function hex(s,   i, n) { n = 0; for (i = 1; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return n }
    FNR == NR {
        if ($1 ~ /^ *[0-9a-f]+:$/) {
            a = $1; gsub(/[ :]/, "", a); a = sprintf("%08s", a); gsub(/ /, "0", a)
            if ($2 ~ /^(beql|bnel|beqzl|bnezl|bgezl|bgtzl|blezl|bltzl|bgezall|bltzall|bc1tl|bc1fl)$/) {
                kind[a] = 2
                t = $3; sub(/ .*/, "", t); sub(/.*,/, "", t); target[a] = hex(t)
            }
            else if ($2 ~ /^(b|bal|beq|beqz|bne|bnez|bgez|bgtz|blez|bltz|bgezal|bltzal|bc1t|bc1f|j|jal|jr|jalr)$/) kind[a] = 1
        }
        next
    }
    /^Trace/ {
        split($4, f, "/"); pc = f[2]; name = $5
        if (prev != "") settle(pc)
        # whether this block is the delay slot of a branch-likely, logged on its own
        likely_slot = prev != "" && kind[prev] == 2 && hex(pc) == hex(prev) + 4
        likely_target = likely_slot ? target[prev] : -1
        prev = pc; prev_name = name
    }
    function settle(next_pc,   n) {
        n = 1
        # A delay slot not logged on its own is counted with its branch.
        if (kind[prev] && hex(next_pc) != hex(prev) + 4)
            if (kind[prev] == 1 || hex(next_pc) != hex(prev) + 8) n = 2
        # The slot of a branch-likely that fell through was logged but skipped.
        if (likely_slot && hex(next_pc) == hex(prev) + 4 && hex(next_pc) != likely_target) n = 0
        by[prev_name] += n; total += n
    }
    END {
        if (prev != "") { by[prev_name] += 1; total += 1 }
        for (k in by) print k, by[k]
        print "TOTAL", total
    }' FS='\t' "$log/dis" FS=' ' "$log/trace"
}

# The 64-byte lines of code that the second of the three frames ran, from the last count's
# disassembly and log: what the instruction cache holds for a frame, the scan-out model's
# assumption of one miss a line.
code_lines() {
    awk '
    function hex(s,   i, n) { n = 0; for (i = 1; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return n }
    FNR == NR { if ($2 == "<_Z12draw_overlayv>:") entry = $1; next }
    /^Trace/ {
        split($4, f, "/")
        if (f[2] == entry) frames++
        if (frames == 2 && !(int(hex(f[2]) / 64) in seen)) { seen[int(hex(f[2]) / 64)] = 1; lines++ }
    }
    END { print lines + 0 }' FS=' ' "$log/dis" "$log/trace"
}

highest_per_pixel=0
most_code_lines=0
# The messages of tests/console/frame_cost/frame_cost_scene.h, in its order.
for kind in ascii kana kanji narrow mixed words last symbols; do
    program=$cross/frame_cost/frame_cost_$kind
    count "$program" 1 | sort > "$log/one"
    count "$program" 3 | sort > "$log/three"
    per_frame=$(join "$log/one" "$log/three" | awk '$1 == "TOTAL" { print ($3 - $2) / 2 }')
    lines=$(code_lines)
    if [ "$lines" -gt "$most_code_lines" ]; then most_code_lines=$lines; fi
    blended=$(awk '$1 == "blended" { print $2 }' "$log/printed")
    edition=standard
    [ "$kind" = kanji ] || [ "$kind" = symbols ] && edition=kanji
    highest_per_pixel=$(awk -v i="$per_frame" -v p="$blended" -v h="$highest_per_pixel" \
        'BEGIN { x = i / p; print (x > h ? x : h) }')
    echo "draw_overlay, $kind message, background on, $edition edition: $per_frame console" \
        "instructions a frame, $blended pixels blended," \
        "$(awk -v i="$per_frame" -v p="$blended" 'BEGIN { printf "%.2f", i / p }') a blended pixel," \
        "code in $lines lines of 64 bytes ($((lines * 64)) bytes)"
    join -a 2 -e 0 -o 0,1.2,2.2 "$log/one" "$log/three" |
        awk '$1 != "TOTAL" && $3 > $2 { printf "    %-28s %8d\n", $1, ($3 - $2) / 2 }' | sort -k2 -nr | head -${TOP_FUNCTIONS:-8}
done

# The kanji edition's reload: finding and reading a full day's glyphs (as many as a day keeps,
# spread over the whole glyph file), per reload, from runs of 3 and 1 reloads.
program=$cross/frame_cost/frame_cost_reload
count "$program" 1 | sort > "$log/one"
reads_one=$(awk '$1 == "reads" { print $2 }' "$log/printed")
seeks_one=$(awk '$1 == "seeks" { print $2 }' "$log/printed")
count "$program" 3 | sort > "$log/three"
reads=$(awk -v r="$reads_one" '$1 == "reads" { print ($2 - r) / 2 }' "$log/printed")
seeks=$(awk -v s="$seeks_one" '$1 == "seeks" { print ($2 - s) / 2 }' "$log/printed")
glyphs=$(awk '$1 == "glyphs" { print $2 }' "$log/printed")
per_reload=$(join "$log/one" "$log/three" | awk '$1 == "TOTAL" { print ($3 - $2) / 2 }')
echo "reload of a day's glyphs, kanji edition: $per_reload console instructions, $reads reads" \
    "and $seeks seeks of the glyph file, for $glyphs glyphs (a full day's)"
join -a 2 -e 0 -o 0,1.2,2.2 "$log/one" "$log/three" |
    awk '$1 != "TOTAL" && $3 > $2 { printf "    %-28s %8d\n", $1, ($3 - $2) / 2 }' | sort -k2 -nr | head -5

# The scan-out model of the simulated console (platform/host/scanout.h) at the highest of those
# costs and the most code a frame ran, over the plugin's recorded writes of a frame for each
# message it draws.
scanout=${HOST_BUILD:-build}/tests/render/scanout_bench
if [ -x "$scanout" ]; then
    "$scanout" "$highest_per_pixel" "$most_code_lines"
else
    echo "$scanout not built: no scan-out figures"
fi
