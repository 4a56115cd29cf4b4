// Tests of the emulator runner's own logic: scenario checks, the pad timeline, the framebuffer
// comparison and the PNG encoding. Run with: node --test tools/proof/emu/
import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { compareBuffers, compareScreen, parseMask } from "./compare.mjs";
import { BUFFER_BYTES, BUFFER_WIDTH, decodePng, framebufferPng } from "./png.mjs";
import vm from "node:vm";
import { clockPrelude, consoleClockOffset, loadScenario, padSteps } from "./run.mjs";
import { judgeShifts, stepFigures, tickMoments, tickSteps } from "./ticks.mjs";

function scenarioFile(content) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "emu-test-"));
    fs.mkdirSync(path.join(dir, "stick"));
    const file = path.join(dir, "case.json");
    fs.writeFileSync(file, typeof content === "string" ? content : JSON.stringify(content));
    return file;
}

const good = { stick: "stick", time: "2026-03-05T10:00:00", pad: [], captures: [{ at: 4, name: "a" }] };

test("scenario errors name the file and the fault", () => {
    const cases = [
        ["not JSON", "{", /case\.json: .*JSON/],
        ["no stick folder", { ...good, stick: "missing" }, /no folder/],
        ["time with a zone", { ...good, time: "2026-03-05T10:00:00Z" }, /local date-time/],
        ["unknown button", { ...good, pad: [{ at: 1, for: 0.1, hold: ["x"] }] }, /unknown button "x"/],
        ["hold of no length", { ...good, pad: [{ at: 1, for: 0, hold: ["r"] }] }, /pad entry 1/],
        ["no captures", { ...good, captures: [] }, /at least one capture/],
        ["edition not known", { ...good, edition: "level2" }, /"edition" is "kanji"/],
        ["capture name with a slash", { ...good, captures: [{ at: 1, name: "../a" }] }, /plain "name"/],
    ];
    for (const [why, content, message] of cases) {
        const file = scenarioFile(content);
        assert.throws(() => loadScenario(file), (e) => e.message.startsWith(file) && message.test(e.message), why);
    }
    assert.equal(loadScenario(scenarioFile(good)).captures.length, 1);
});

test("pad holds become presses and releases in time order", () => {
    const steps = padSteps([{ at: 5, for: 1, hold: ["r", "stick_down"] }, { at: 3.5, for: 0.2, hold: ["cross", "r"] }]);
    assert.deepEqual(steps.map((s) => [s.at, s.set]), [
        [3.5, { cross: true, r: true }],
        [3.7, { cross: false, r: false }],
        [5, { r: true, stick_down: true }],
        [6, { r: false, stick_down: false }],
    ]);
});

test("comparison counts every differing word outside the masks, alpha byte included", () => {
    const a = Buffer.alloc(BUFFER_BYTES, 0x11);
    const b = Buffer.from(a);
    b.writeUInt32LE(0x22111111, (10 * BUFFER_WIDTH + 20) * 4);   // alpha only, at (20, 10)
    b.writeUInt32LE(0x11111112, (100 * BUFFER_WIDTH + 200) * 4); // red, at (200, 100)
    b.writeUInt32LE(0, (5 * BUFFER_WIDTH + 490) * 4);            // past the visible 480 columns
    const all = compareBuffers(a, b, []);
    assert.equal(all.differing, 2);
    assert.equal(all.compared, 480 * 272);
    assert.deepEqual(all.box, { x0: 20, y0: 10, x1: 200, y1: 100 });
    const masked = compareBuffers(a, b, [parseMask("190,95,20,10")]);
    assert.equal(masked.differing, 1);
    assert.equal(masked.compared, 480 * 272 - 200);
    assert.throws(() => parseMask("1,2,3"), /x,y,width,height/);
});

test("a framebuffer PNG holds the visible pixels in RGB order", () => {
    const raw = Buffer.alloc(BUFFER_BYTES);
    raw.writeUInt32LE(0xff332211, (1 * BUFFER_WIDTH + 2) * 4); // AABBGGRR at (2, 1)
    const png = framebufferPng(raw);
    assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    assert.equal(png.readUInt32BE(16), 480);
    assert.equal(png.readUInt32BE(20), 272);
    const idatLength = png.readUInt32BE(33);
    const rows = zlib.inflateSync(png.subarray(41, 41 + idatLength));
    const stride = 480 * 3 + 1;
    assert.equal(rows.length, stride * 272);
    assert.deepEqual([...rows.subarray(stride + 1 + 2 * 3, stride + 1 + 3 * 3)], [0x11, 0x22, 0x33]);
});

test("the simulator timeline takes the blanks and moments of the emulator run", async () => {
    const { simulatorTimeline } = await import("./prove.mjs");
    const scenario = { pad: [{ at: 5, for: 2, hold: ["r", "stick_down"] }, { at: 6, for: 0.5, hold: ["square", "r"] }] };
    const run = {
        applied: [{ kind: "pad", index: 0, blank: 301 }, { kind: "pad", index: 1, blank: 361 },
                  { kind: "power", flags: 0x10000, blank: 400, after_blank_us: 1 }],
        captures: [{ name: "x", blank: 361 }], spans: [{ name: "s", blank: 600, frames: 10 }],
    };
    const text = simulatorTimeline(scenario, run, (c, kind) => `${c.name}.${kind}`);
    assert.equal(text, [
        "5.021683 hold R", "5.021683 stick 128 255",          // blank 301, as the emulator read it
        "6.022683 hold R+SQUARE", "6.022683 stick 128 255",
        "6.039365 capture x.raw",                             // frame 361 as it stands at its end
        "6.506500 hold R", "6.506500 stick 128 255",          // no blank recorded: its own
        "6.673334 power 10000",                               // after the frame of blank 400
        "7.007000 release", "7.007000 stick 128 128",
        "10.010000 frames 10 s.span", ""].join("\n"));
});

test("every moment stands for the first blank at or after it", async () => {
    const { blankAtOrAfter, blankTimeUs, attemptSeconds, loadScenario } = await import("./run.mjs");
    assert.deepEqual([0, 0.016683, 0.016684, 3.0, 5.0].map(blankAtOrAfter), [0, 1, 2, 180, 300]);
    assert.deepEqual([1, 60, 180].map(blankTimeUs), [16683, 1001000, 3003000]);
    const short = loadScenario(scenarioFile(good));
    const long = loadScenario(scenarioFile({ ...good, captures: [{ at: 300, name: "end", frames: 600 }] }));
    assert.ok(attemptSeconds(long) > 310 * 1.4 && attemptSeconds(short) < 120, "the wall limit follows the case");
});

test("power events and spans are checked", async () => {
    const { loadScenario } = await import("./run.mjs");
    const cases = [
        ["unknown event", { ...good, power: [{ at: 4, event: "reboot" }] }, /power event 1 .*suspend, resume, both/],
        ["span of no frames", { ...good, captures: [{ at: 4, name: "a", frames: 0 }] }, /"frames" is a count/],
        ["an allowance given by hand", { ...good, captures: [{ at: 4, name: "a", frames: 60, allow_shifted_frames: 2 }] },
         /not given by hand/],
        ["two captures of one name", { ...good, captures: [{ at: 4, name: "a" }, { at: 5, name: "a" }] }, /names must differ/],
    ];
    for (const [why, content, message] of cases)
        assert.throws(() => loadScenario(scenarioFile(content)), message, why);
    const ok = loadScenario(scenarioFile({ ...good, power: [{ at: 5, event: "both" }, { at: 6, event: "none" }] }));
    assert.equal(ok.power.length, 2);
    // a span may run across midnight, and a capture lie near it: both sides start at the offset
    // the run measured, and prove.mjs judges each capture's blank against it
    const midnight = loadScenario(scenarioFile({ ...good, time: "2026-03-31T23:59:55",
        captures: [{ at: 2.5, name: "span", frames: 600 }, { at: 4.7, name: "before" }, { at: 5.1, name: "after" }] }));
    assert.equal(midnight.captures.length, 3);
});

test("a capture is judged by its blank's distance from a change of date on the console's clock", async () => {
    const { DATE_CHANGE_GUARD_US, microsecondsFromDateChange } = await import("./run.mjs");
    // blank 285 begins 4,754,750 us after the plugin's start, blank 286 4,771,433 us
    const cases = [
        // the emulated boot: midnight comes 4,767,158 us after the start
        ["blank 285, before midnight", "2026-03-31T23:59:55", 0.232842, 285, 12408, true],
        ["blank 286, after midnight", "2026-03-31T23:59:55", 0.232842, 286, 4275, true],
        ["a blank half a millisecond after midnight", "2026-03-31T23:59:55", 0.229067, 286, 500, false],
        ["a blank a millisecond before it", "2026-03-31T23:59:55", 0.227567, 286, 1000, false],
        ["noon, as far as a moment gets from a change of date", "2026-03-03T12:00:00", 0, 0, 43200e6, true],
    ];
    for (const [why, time, offset, blank, us, compared] of cases) {
        const got = microsecondsFromDateChange(time, offset, blank);
        assert.equal(got, us, why);
        assert.equal(got >= DATE_CHANGE_GUARD_US, compared, why);
    }
});

test("spans compare frame by frame and tell a picture one blank apart", async () => {
    const { compareSpans, readSpan } = await import("./span.mjs");
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "emu-span-"));
    // frames as [blank, changed (index, value) pairs]: the first from zeros
    const write = (file, frames) => {
        const words = frames.flatMap(([blank, pairs]) => [blank, pairs.length / 2, ...pairs]);
        fs.writeFileSync(path.join(dir, file), Buffer.from(new Uint32Array(words).buffer));
        return path.join(dir, file);
    };
    const at = (x, y) => y * BUFFER_WIDTH + x;
    const emu = write("emu.span", [[10, [at(1, 1), 5]], [11, [at(2, 2), 7]], [12, [at(3, 3), 9]], [13, [at(500, 3), 1]]]);
    const sim = write("sim.span", [[10, [at(1, 1), 5, at(2, 2), 7]], [11, []], [12, [at(3, 3), 8]], [13, [at(3, 3), 9]]]);
    const blanks = [];
    readSpan(emu, (blank, frame) => blanks.push([blank, frame[at(1, 1)], frame[at(2, 2)]]));
    assert.deepEqual(blanks, [[10, 5, 0], [11, 5, 7], [12, 5, 7], [13, 5, 7]]);
    const r = compareSpans(emu, sim);
    assert.equal(r.compared, 4);
    // blank 10: the emulator's change at (2, 2) came a blank later; blank 12 differs outright;
    // blank 13's change lies outside the visible 480 columns
    assert.equal(r.differing_frames, 2);
    assert.equal(r.shifted, 1);
    assert.equal(r.first.blank, 10);
    assert.deepEqual(r.first.box, { x0: 2, y0: 2, x1: 2, y1: 2 });
    fs.writeFileSync(path.join(dir, "cut.span"), Buffer.from(new Uint32Array([1, 2, 0, 1]).buffer));
    assert.throws(() => readSpan(path.join(dir, "cut.span"), () => {}), /cut off in the frame of blank 1/);
});

test("the screen output is compared on the 270 lines it shows, colour only", () => {
    const sim = Buffer.alloc(BUFFER_BYTES);
    for (let i = 0; i < BUFFER_BYTES; i += 4) sim.writeUInt32LE((0xbb000000 | (Math.imul(i, 2654435761) >>> 8)) >>> 0, i);
    const screen = decodePng(framebufferPng(sim));  // the same picture, alpha dropped
    assert.deepEqual(compareScreen(screen, sim, []), { compared: 480 * 270, differing: 0 });
    screen.rgb[(0 * 480 + 5) * 3] ^= 1;    // line 0 is not shown
    screen.rgb[(271 * 480 + 5) * 3] ^= 1;  // nor line 271
    screen.rgb[(1 * 480 + 5) * 3 + 2] ^= 1;
    assert.equal(compareScreen(screen, sim, []).differing, 1);
    assert.equal(compareScreen(screen, sim, [parseMask("5,1,1,1")]).differing, 0);
});

test("the console's clock offset counts from the scenario's local time", () => {
    const report = { start_date: 20260401, start_second: 2, start_microsecond: 44000 };
    assert.equal(consoleClockOffset("2026-03-31T23:59:55", report), 7.044);
});

test("the core's host clock stands at the case's time in every thread, however long the boot takes", async () => {
    const thread = { Date };
    thread.self = thread;
    vm.runInNewContext(clockPrelude("2026-03-31T23:59:55"), thread);
    const at = Date.parse("2026-03-31T23:59:55Z");
    const first = thread.self.Date.now();
    await new Promise((resolve) => setTimeout(resolve, 1100));  // a slow host's boot
    assert.deepEqual([first, thread.self.Date.now(), new thread.self.Date().getTime()], [at, at, at]);
    assert.equal(new thread.self.Date(0).getTime(), 0, "a given time is kept");
});

test("a differing frame is explained by a step whose two ticks lie on the two sides of its blank", () => {
    const trace = [
        "   3.000026 ready 1",
        "   3.134618 spinner 2",        // blank 188 begins at 3.136466
        "   3.134618 text alpha 191",
        "   3.237033 spinner 3",        // blank 194 at 3.236566: after it, so shown at 195
        "   3.440000 mode steady",      // not a step of its own
        "   4.792520 reload 2026-04-01 count 4",
    ].join("\n") + "\n";
    assert.deepEqual(tickMoments(trace), [3134618, 3237033, 4792520]);
    const ticks = tickMoments(trace).slice(0, 2);
    // Each row: the blank whose frame first shows the step on the emulator (its picture change
    // there equals the simulator's of blank 188), the differing frame with the simulator's blanks
    // it shows whole (apart) or in part (mixed), and whether it is explained.
    const rows = [
        ["emulator's tick after the blank", 189, { blank: 188, apart: [-1], mixed: [] }, true],
        ["emulator's tick begun before the blank, done after", 189, { blank: 188, apart: [], mixed: [-1] }, true],
        ["emulator's tick before the blank", 187, { blank: 187, apart: [1], mixed: [] }, true],
        ["emulator's tick begun before the simulator's blank", 188, { blank: 187, apart: [], mixed: [1] }, true],
        ["both ticks on the same side", 188, { blank: 188, apart: [-1], mixed: [] }, false],
        ["late, but the frame shows the later picture", 189, { blank: 188, apart: [1], mixed: [] }, false],
        ["late, at a blank the step does not straddle", 189, { blank: 189, apart: [-1], mixed: [] }, false],
        ["a picture neither side shows", 189, { blank: 188, apart: [], mixed: [] }, false],
        ["the emulator's tick missing", null, { blank: 188, apart: [-1], mixed: [] }, false],
    ];
    for (const [why, emuBlank, frame, explained] of rows) {
        const emuChanges = new Map([[195, [0]]]);
        if (emuBlank !== null) emuChanges.set(emuBlank, [188 - emuBlank]);
        const steps = tickSteps(ticks, 180, 600, [188, 195], emuChanges);
        assert.deepEqual(steps.map((s) => [s.sim_blank, s.emu_blank]), [[188, emuBlank], [195, 195]], why);
        const judged = judgeShifts([{ ...frame, shifted: frame.apart.length > 0 }], steps);
        assert.equal(judged.explained.length, explained ? 1 : 0, why);
        assert.equal(judged.unexplained.length, explained ? 0 : 1, why);
    }
    // the span's own blanks only: a step before it is not one of its steps
    assert.deepEqual(tickSteps(ticks, 190, 600, [188, 195], new Map([[195, [0]]])).map((s) => s.sim_blank), [195]);
    // the emulator's lateness, known to a blank: after blank 188 and by 189 for the first step
    const figures = stepFigures(tickSteps(ticks, 180, 600, [188, 195], new Map([[189, [-1]], [195, [0]]])));
    assert.deepEqual([figures.steps, figures.late, figures.early, figures.missing], [2, 1, 0, 0]);
    assert.deepEqual(figures.moved_late_at_least_us, [3136466 - 3134618, 3136466 - 3134618]);
});
