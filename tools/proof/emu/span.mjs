// Spans of frames (the format of tools/companion/preview/frame_span.h: per frame its blank, the count of
// words changed since the frame before, then (index, value) pairs) read back into whole frames,
// and two spans compared frame by frame over the visible screen.
import fs from "node:fs";
import { BUFFER_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH } from "./png.mjs";

const BUFFER_WORDS = BUFFER_WIDTH * SCREEN_HEIGHT;

// Calls visit(blank, frame) for each frame in order; the frame is reused from one call to the
// next, so a visitor that keeps one must copy it.
export function readSpan(file, visit) {
    const bytes = fs.readFileSync(file);
    if (bytes.length % 4 !== 0) throw new Error(`${file}: not a span of 32-bit words`);
    const words = new Uint32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
    const frame = new Uint32Array(BUFFER_WORDS);
    for (let at = 0; at < words.length;) {
        if (at + 2 > words.length) throw new Error(`${file}: cut off in a frame's header`);
        const blank = words[at], count = words[at + 1];
        at += 2;
        if (at + 2 * count > words.length) throw new Error(`${file}: cut off in the frame of blank ${blank}`);
        for (let i = 0; i < count; ++i, at += 2) {
            if (words[at] >= BUFFER_WORDS) throw new Error(`${file}: word index ${words[at]} outside the buffer`);
            frame[words[at]] = words[at + 1];
        }
        visit(blank, frame);
    }
}

// Differing words of the visible 480 x 272 pixels, and the box around them.
export function frameDifference(a, b) {
    let differing = 0;
    const box = { x0: SCREEN_WIDTH, y0: SCREEN_HEIGHT, x1: -1, y1: -1 };
    for (let y = 0; y < SCREEN_HEIGHT; ++y) {
        const row = y * BUFFER_WIDTH;
        for (let x = 0; x < SCREEN_WIDTH; ++x) {
            if (a[row + x] === b[row + x]) continue;
            ++differing;
            if (x < box.x0) box.x0 = x;
            if (x > box.x1) box.x1 = x;
            if (y < box.y0) box.y0 = y;
            if (y > box.y1) box.y1 = y;
        }
    }
    return { differing, box };
}

// Whether every visible pixel of `frame` is that of `a` or of `b`: a frame drawn while a step
// was half done (the ticker turns the frame, then steps the fades), some of it on each side.
export function mixOf(frame, a, b) {
    for (let y = 0; y < SCREEN_HEIGHT; ++y)
        for (let x = y * BUFFER_WIDTH, end = x + SCREEN_WIDTH; x < end; ++x)
            if (frame[x] !== a[x] && frame[x] !== b[x]) return false;
    return true;
}

// Both spans frame by frame, matched by blank. Returns the figures (`shifted`: differing frames
// that the simulator shows one blank earlier or later; `frames`: each differing frame's blank,
// whether it is such a one, `apart`, the offsets -1 or 1 of the simulator's blanks whose
// picture it shows, and `mixed`, those of which it shows some pixels and the same blank's the rest), the blanks at which each side's picture changed (`sim_changes`;
// `emu_changes`: each with the offsets -1, 0, 1 of the simulator's blanks whose picture the
// emulator's frame equals) and, for the first differing frame, both frames (copies) for pictures.
export function compareSpans(emuFile, simFile) {
    const sim = new Map();
    readSpan(simFile, (blank, frame) => sim.set(blank, Uint32Array.from(frame)));
    const result = { compared: 0, differing_frames: 0, differing_pixels: 0, worst: null, first: null,
                     shifted: 0, frames: [], missing: [], blanks: [Infinity, -Infinity],
                     sim_changes: [], emu_changes: new Map() };
    let before = null;
    for (const [blank, frame] of sim) {
        if (before && frameDifference(before, frame).differing > 0) result.sim_changes.push(blank);
        before = frame;
    }
    const sameAs = (frame, blank, offsets) => offsets.filter((d) => sim.has(blank + d) && frameDifference(frame, sim.get(blank + d)).differing === 0);
    let previous = null;
    readSpan(emuFile, (blank, frame) => {
        if (previous && frameDifference(previous, frame).differing > 0) result.emu_changes.set(blank, sameAs(frame, blank, [-1, 0, 1]));
        previous = previous || new Uint32Array(BUFFER_WORDS);
        previous.set(frame);
        const other = sim.get(blank);
        if (!other) {
            result.missing.push(blank);
            return;
        }
        result.compared++;
        result.blanks = [Math.min(result.blanks[0], blank), Math.max(result.blanks[1], blank)];
        const d = frameDifference(frame, other);
        if (d.differing === 0) return;
        result.differing_frames++;
        result.differing_pixels += d.differing;
        // A frame the other side shows one blank earlier or later: a change that came a frame apart.
        const apart = sameAs(frame, blank, [-1, 1]);
        if (apart.length) result.shifted++;
        const mixed = [-1, 1].filter((d) => sim.has(blank + d) && mixOf(frame, other, sim.get(blank + d)));
        result.frames.push({ blank, shifted: apart.length > 0, apart, mixed });
        if (!result.worst || d.differing > result.worst.differing) result.worst = { blank, ...d };
        if (!result.first) result.first = { blank, ...d, emu: Uint32Array.from(frame), sim: other };
    });
    return result;
}

// How far the emulator's picture changes (the fade ticker's steps, chords, reloads) lie from the
// simulator's over a span, in blanks: each emulator change matched with the nearest simulator
// change (compareSpans' `emu_changes` and `sim_changes`). Positive: the emulator is late.
export function changeOffsets(emuChanges, simChanges) {
    const emu = [...emuChanges.keys()], sim = simChanges;
    const offsets = emu.map((e) => {
        let best = null;
        for (const s of sim) if (best === null || Math.abs(e - s) < Math.abs(best)) best = e - s;
        return best;
    }).filter((o) => o !== null);
    const count = (pred) => offsets.filter(pred).length;
    return { changes: emu.length, simulator_changes: sim.length, same: count((o) => o === 0),
             late: count((o) => o > 0), early: count((o) => o < 0),
             mean: offsets.length ? offsets.reduce((a, b) => a + b, 0) / offsets.length : 0 };
}
