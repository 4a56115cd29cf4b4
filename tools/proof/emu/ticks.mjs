// The fade ticker's moments on the simulator and the frames of a span they may move: the
// emulator's ticks come up to about a millisecond away from the simulator's (docs/dev/emulator-proof.md:
// the CPU cost of each reload and resume differs a little), so a tick that falls that close to a
// vertical blank may land on the other side of it there, and the frame of that blank then shows
// the picture the simulator shows a blank earlier or later. Only such frames may differ.
import { blankAtOrAfter, blankTimeUs } from "./run.mjs";

// How close to a blank a tick may move a frame. The emulator's ticks run late by up to 1.3 ms
// after a reload or a resume (their file reads and parsing cost it more CPU time than the
// simulator charges), so a tick the simulator puts up to TICK_LATE_US before a blank may come
// after it there; and a tick the simulator puts while the frame of a blank is being drawn
// (200 to 470 us after it; the tick waits for the drawing) may come before the drawing there.
export const TICK_LATE_US = 1500;
export const TICK_EARLY_US = 500;

// The moments (microseconds of virtual time) of the ticker's steps in the simulator's trace
// (`--trace-steps`: each tick turns the frame and steps the fades), in order, each once.
export function tickMoments(trace) {
    const moments = new Set();
    for (const line of trace.split("\n")) {
        const m = /^\s*(\d+)\.(\d{6}) (spinner|text alpha|back alpha) \d+$/.exec(line);
        if (m) moments.add(Number(m[1]) * 1e6 + Number(m[2]));
    }
    return [...moments].sort((a, b) => a - b);
}

// The blanks from `first` on, `count` of them, whose frame a tick may move by a blank: those a
// tick lies within TICK_LATE_US before or TICK_EARLY_US after. Each entry: the blank and how far
// its tick lies from it (negative: before the blank).
export function blanksTicksMayShift(ticks, first, count) {
    const blanks = [];
    for (const us of ticks) {
        const next = blankAtOrAfter(us / 1e6);
        const before = us - blankTimeUs(next), after = us - blankTimeUs(next - 1);
        const near = -before <= TICK_LATE_US ? { blank: next, from_blank_us: before } :
                     after <= TICK_EARLY_US ? { blank: next - 1, from_blank_us: after } : null;
        if (near && near.blank >= first && near.blank < first + count) blanks.push(near);
    }
    return blanks;
}

// A span's differing frames (compareSpans' `frames`) against the blanks ticks may shift: the
// frames explained (one blank apart, at such a blank) and the rest.
export function judgeShifts(frames, mayShift) {
    const near = new Set(mayShift.map((b) => b.blank));
    const explained = frames.filter((f) => f.shifted && near.has(f.blank));
    const unexplained = frames.filter((f) => !(f.shifted && near.has(f.blank)));
    return { explained, unexplained };
}
