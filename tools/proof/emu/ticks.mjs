// The fade ticker's steps on both consoles, and the frames of a span they may move. The
// simulator's trace gives the moment of each tick; the emulator's are seen in its pictures: a
// step shows first in the frame of the blank after its tick. A tick that one console puts before
// a blank and the other after it shows a blank apart on the two sides, and the frame of that
// blank then shows the picture the other side shows a blank earlier or later. Only such frames
// may differ (docs/dev/emulator-proof.md).
import { blankAtOrAfter, blankTimeUs } from "./run.mjs";

// The moments (microseconds of virtual time) of the steps of the picture in the simulator's
// trace (`--trace-steps`), in order, each once: the ticker's (each tick turns the frame and steps
// the fades) and the reloads of the day's list (the frame after one shows no overlay).
export function tickMoments(trace) {
    const moments = new Set();
    for (const line of trace.split("\n")) {
        const m = /^\s*(\d+)\.(\d{6}) (?:(?:spinner|text alpha|back alpha) \d+|reload \S+ count \d+)$/.exec(line);
        if (m) moments.add(Number(m[1]) * 1e6 + Number(m[2]));
    }
    return [...moments].sort((a, b) => a - b);
}

// Each simulator tick whose step a span shows, with the blank whose frame first shows it on
// each side. `simChanges`: the blanks at which the simulator's picture changed; `emuChanges`:
// a Map from each blank at which the emulator's picture changed to the offsets d (-1, 0, 1) for
// which its frame equals the simulator's of blank + d. The simulator's step shows at the first
// blank at or after its tick (or the next, had the tick come while that frame was drawn); the
// emulator's at whichever of its changes a blank either side, nearest first, shows the
// simulator's picture of that step (null if none: its tick is missing). The emulator's tick then
// lay after the blank before that one and by that blank: `late_us` bounds how much later than
// the simulator's it came.
export function tickSteps(ticks, first, count, simChanges, emuChanges) {
    const sim = new Set(simChanges);
    const steps = [];
    for (const tick_us of ticks) {
        const at = blankAtOrAfter(tick_us / 1e6);
        const sim_blank = [at, at + 1].find((b) => sim.has(b));
        if (sim_blank === undefined || sim_blank <= first || sim_blank >= first + count) continue;
        const emu_blank = [sim_blank, sim_blank - 1, sim_blank + 1].find(
            (e) => e > first && e < first + count && (emuChanges.get(e) || []).includes(sim_blank - e));
        const step = { tick_us, sim_blank, emu_blank: emu_blank === undefined ? null : emu_blank, late_us: null };
        if (step.emu_blank !== null)
            step.late_us = [blankTimeUs(step.emu_blank - 1) - tick_us, blankTimeUs(step.emu_blank) - tick_us];
        steps.push(step);
    }
    return steps;
}

// A span's differing frames (compareSpans' `frames`: each with `apart`, the offsets -1 or 1 of
// the simulator's blanks whose picture it shows, and `mixed`, those it shows in part) against the
// steps. A frame is explained by a step whose two ticks lie on the two sides of its blank, when
// it shows the picture of the side its own console's tick lies on: the emulator's tick after the
// blank and the simulator's before it (the frame is the simulator's of the blank before), or the
// other way round (the one after). A tick drawn while half done lies on both sides: the frame
// then shows that picture in part and the other side's in the rest.
export function judgeShifts(frames, steps) {
    const explained = [], unexplained = [];
    for (const f of frames) {
        const by = steps.find((s) => s.emu_blank !== null && (
            // the emulator's tick after the blank, or begun before it and done after it
            (s.emu_blank === s.sim_blank + 1 && f.blank === s.sim_blank && (f.apart.includes(-1) || f.mixed.includes(-1))) ||
            // the emulator's tick before the blank, whole or begun
            (s.emu_blank === s.sim_blank - 1 && f.blank === s.emu_blank && f.apart.includes(1)) ||
            (s.emu_blank === s.sim_blank && f.blank === s.sim_blank - 1 && f.mixed.includes(1))));
        if (by) explained.push({ ...f, by });
        else unexplained.push(f);
    }
    return { explained, unexplained };
}

// Figures of a span's steps: how many, how many a blank later or earlier on the emulator, how
// many missing there, and the bounds of the emulator's lateness (microseconds): the least lower
// bound, the mean of the midpoints and the greatest upper bound over all steps, and over the
// moved ones the range of their certain lateness (late: lower bounds; early: upper bounds).
export function stepFigures(steps) {
    const seen = steps.filter((s) => s.emu_blank !== null);
    const late = seen.filter((s) => s.emu_blank > s.sim_blank), early = seen.filter((s) => s.emu_blank < s.sim_blank);
    const range = (values) => values.length ? [Math.min(...values), Math.max(...values)] : null;
    return {
        steps: steps.length, late: late.length, early: early.length, missing: steps.length - seen.length,
        lateness_us: seen.length ? {
            min: Math.min(...seen.map((s) => s.late_us[0])),
            mean: seen.reduce((a, s) => a + (s.late_us[0] + s.late_us[1]) / 2, 0) / seen.length,
            max: Math.max(...seen.map((s) => s.late_us[1])),
        } : null,
        moved_late_at_least_us: range(late.map((s) => s.late_us[0])),
        moved_early_at_least_us: range(early.map((s) => -s.late_us[1])),
    };
}
