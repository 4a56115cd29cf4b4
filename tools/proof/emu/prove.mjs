// The emulator proof: each case runs once in the emulator (the console build started by the test
// loader) and once per capture on the simulator, from the same memory stick, date-time, pad
// timeline and wallpaper; the two framebuffers are compared word for word.
//
//   node tools/proof/emu/prove.mjs --loader L.elf --loader-half-rate H.elf --plugin P.prx --sim SIM
//                            [--plugin-kanji K.prx] --wallpaper W.png --out DIR
//                            [--require-match yes|no] CASE.json...
//
// A case with "menu": "half-rate" runs on the loader that keeps each picture for two blanks; its
// captures with "screen": true also compare the emulator's own screen output. A case with
// "edition": "kanji" runs the --plugin-kanji module, and the simulator with --edition kanji.
//
// Writes DIR/<case>-<capture>-{emu,sim,diff}.png and prints one difference figure per capture;
// for a span of frames, how many of its frames differ (pictures of the first that does), and
// how far the emulator's picture changes lie from the simulator's (the drift between the two
// consoles' clocks of the plugin's threads), with how long the emulator's frames took to draw;
// and the console's service timings the loader measured.
// --reuse yes compares the emulator runs already in DIR/runs again (for work on the simulator).
// Exit status: 1 if an emulator run failed (after its retry) or the simulator failed, or, with
// --require-match yes, if any capture differs, or a span has a differing frame other than one at a
// blank that the two sides' ticks of one step lie either side of, showing the picture of its own
// tick's side (tools/proof/emu/ticks.mjs); 2 for bad arguments. Prints each case's drift: the
// console's clock at the plugin's start and, for each span, the frames a tick moved, the steps a
// blank apart and the emulator's ticks against the simulator's; writes each span's steps to
// DIR/runs/<case>/<span>.ticks.txt.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { spawnSync } from "node:child_process";
import { DATE_CHANGE_GUARD_US, blankAtOrAfter, blankTimeUs, loadScenario, microsecondsFromDateChange,
         padSteps } from "./run.mjs";
import { changeOffsets, compareSpans } from "./span.mjs";
import { judgeShifts, stepFigures, tickMoments, tickSteps } from "./ticks.mjs";
import { encodePng, framebufferPng } from "./png.mjs";
import { compareBuffers } from "./compare.mjs";
import { parseMask } from "./compare.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const SIM_SECONDS = 120;  // bound of one simulator run

function parseArgs(argv) {
    const args = { cases: [], "require-match": "no", reuse: "no" };
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i].startsWith("--")) {
            if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
            args[argv[i].slice(2)] = argv[++i];
        } else {
            args.cases.push(argv[i]);
        }
    }
    for (const need of ["loader", "loader-half-rate", "plugin", "sim", "wallpaper", "out"])
        if (!args[need]) throw new Error(`missing --${need}`);
    if (args.cases.length === 0) throw new Error("no case files given");
    return args;
}

const SIM_BUTTONS = { cross: "CROSS", square: "SQUARE", circle: "CIRCLE", triangle: "TRIANGLE",
                      l: "L", r: "R", start: "START", select: "SELECT", up: "UP", down: "DOWN",
                      left: "LEFT", right: "RIGHT" };
const STICK_AXES = { stick_up: [128, 0], stick_down: [128, 255], stick_left: [0, 128], stick_right: [255, 128] };

// The case as a simulator timeline, from what the emulator run did (run.json): each pad step at
// the blank whose pad reads saw it (the whole pad state), each power event when the loader
// delivered it, each capture and span at the blank the emulator took it at. Files come from
// fileFor(capture, "raw" | "span").
export function simulatorTimeline(scenario, run, fileFor) {
    const lines = [];
    const at = (us, text) => lines.push({ us, text });
    const applied = (kind) => run.applied.filter((a) => a.kind === kind);
    const padBlank = new Map(applied("pad").map((a) => [a.index, a.blank]));
    padSteps(scenario.pad).forEach((step, index) => {
        // the whole pad state from this step on: every hold that covers its moment
        const down = scenario.pad.filter((p) => p.at <= step.at && step.at < p.at + p.for).flatMap((p) => p.hold);
        const buttons = [...new Set(down.filter((b) => SIM_BUTTONS[b]).map((b) => SIM_BUTTONS[b]))].sort();
        const stick = down.find((b) => STICK_AXES[b]);
        const us = blankTimeUs(padBlank.has(index) ? padBlank.get(index) : blankAtOrAfter(step.at));
        at(us, buttons.length ? `hold ${buttons.join("+")}` : "release");
        at(us, `stick ${(stick ? STICK_AXES[stick] : [128, 128]).join(" ")}`);
    });
    // after the frame of its blank was drawn, as in the emulator (at least 1 us after the blank)
    for (const p of applied("power"))
        at(blankTimeUs(p.blank) + Math.max(1, p.after_blank_us), `power ${p.flags.toString(16)}`);
    // a frame as it stands at its end: the moment before the next blank
    for (const c of run.captures) at(blankTimeUs(c.blank + 1) - 1, `capture ${fileFor(c, "raw")}`);
    for (const span of run.spans) at(blankTimeUs(span.blank), `frames ${span.frames} ${fileFor(span, "span")}`);
    // stable: a capture at the same moment as a pad change comes after it
    lines.sort((a, b) => a.us - b.us);
    const seconds = (us) => `${Math.floor(us / 1e6)}.${String(us % 1e6).padStart(6, "0")}`;
    return lines.map((l) => `${seconds(l.us)} ${l.text}`).join("\n") + "\n";
}

// The console's local clock at the plugin's start as the simulator's --at: the case's time
// plus the emulated boot, to the microsecond.
export function simulatorStart(time, clockOffsetSeconds) {
    const ms = Date.parse(time + "Z") + Math.round(clockOffsetSeconds * 1e6) / 1e3;
    const d = new Date(Math.floor(ms));
    const us = Math.round((ms - Math.floor(ms / 1000) * 1000) * 1000);
    const p2 = (v) => String(v).padStart(2, "0");
    return `${d.getUTCFullYear()}-${p2(d.getUTCMonth() + 1)}-${p2(d.getUTCDate())}@` +
           `${p2(d.getUTCHours())}:${p2(d.getUTCMinutes())}:${p2(d.getUTCSeconds())}.${String(us).padStart(6, "0")}`;
}

// The simulator's pictures of the same moments: the plugin booted at the case's date-time over
// the same wallpaper, with the same pad timeline. Returns the moments of its ticks (its trace,
// written beside the timeline).
function simulate(args, scenario, run, timelineFile, fileFor) {
    fs.writeFileSync(timelineFile, simulatorTimeline(scenario, run, fileFor));
    const simArgs = ["preview", "--edition", scenario.edition, "--stick", scenario.stick, "--at", simulatorStart(scenario.time, run.clock_offset),
                     "--background", args.wallpaper, "--scenario", timelineFile, "--trace-steps",
                     // its picture at the end, which it would otherwise write into the current folder
                     "--png", timelineFile.replace(/\.txt$/, ".end.png")];
    const run_ = spawnSync(args.sim, simArgs, { encoding: "utf8", timeout: SIM_SECONDS * 1000,
                                                maxBuffer: 256 * 1024 * 1024 });
    const wanted = [...run.captures.map((c) => fileFor(c, "raw")), ...run.spans.map((c) => fileFor(c, "span"))];
    const missing = wanted.filter((f) => !fs.existsSync(f));
    if (run_.status !== 0 || missing.length)
        throw new Error(`simulator failed (${run_.error ? run_.error.message : "status " + run_.status}): ` +
                        `${args.sim} ${simArgs.join(" ")}\n${run_.stderr}`);
    fs.writeFileSync(timelineFile.replace(/\.txt$/, ".trace.txt"), run_.stdout);
    return tickMoments(run_.stdout);
}

// A span's steps, one a line: the simulator's tick, the blank that first shows it on each side,
// the bounds of the emulator's tick against the simulator's, and the frame it explains.
function stepsText(steps, judged) {
    const seconds = (us) => `${Math.floor(us / 1e6)}.${String(us % 1e6).padStart(6, "0")}`;
    const lines = steps.map((s) => {
        const f = judged.explained.find((e) => e.by === s);
        return `${seconds(s.tick_us)} simulator blank ${s.sim_blank} emulator ` +
               (s.emu_blank === null ? "none" : `${s.emu_blank} late ${s.late_us[0]} to ${s.late_us[1]} us`) +
               (f ? ` explains blank ${f.blank}` : "");
    });
    return "# simulator tick (s from the start), the blank that first shows its step on each side\n" + lines.join("\n") + "\n";
}

// One line for a span; pictures of its first differing frame.
function compareSpan(emuFile, simFile, prefix) {
    const r = compareSpans(emuFile, simFile);
    const name = path.basename(prefix);
    let line = `${name}: ${r.differing_frames} of ${r.compared} frames differ (blanks ${r.blanks[0]}-${r.blanks[1]})`;
    if (r.differing_frames) {
        line += `, ${r.differing_pixels} differing pixels in all; first at blank ${r.first.blank}: ${r.first.differing} ` +
                `(within x ${r.first.box.x0}-${r.first.box.x1}, y ${r.first.box.y0}-${r.first.box.y1}); ` +
                `most at blank ${r.worst.blank}: ${r.worst.differing}`;
        const emu = Buffer.from(r.first.emu.buffer), sim = Buffer.from(r.first.sim.buffer);
        fs.writeFileSync(`${prefix}-emu.png`, framebufferPng(emu));
        fs.writeFileSync(`${prefix}-sim.png`, framebufferPng(sim));
        fs.writeFileSync(`${prefix}-diff.png`, encodePng(480, 272, compareBuffers(emu, sim, []).marks));
    }
    if (r.differing_frames) line += `; ${r.shifted} of them one blank apart from the simulator's same picture`;
    if (r.missing.length) line += `; ${r.missing.length} emulator frames have no simulator frame`;
    return { line, differing: r.differing_frames + r.missing.length, shifted: r.shifted, frames: r.frames,
             missing: r.missing.length, offsets: changeOffsets(r.emu_changes, r.sim_changes), emu_changes: r.emu_changes, sim_changes: r.sim_changes };
}

function emulate(args, caseFile, scenario, outDir) {
    const loader = scenario.menu === "half-rate" ? args["loader-half-rate"] : args.loader;
    const plugin = scenario.edition === "kanji" ? args["plugin-kanji"] : args.plugin;
    const run = spawnSync(process.execPath, [path.join(here, "run.mjs"), "--scenario", caseFile,
        "--loader", loader, "--plugin", plugin, "--out", outDir], { encoding: "utf8" });
    process.stdout.write(run.stdout);
    process.stderr.write(run.stderr);
    return run.status === 0;
}

// One line per figure: the framebuffer, and the emulator's screen output when asked for.
function compare(emuRaw, simRaw, prefix, masks, screenPng) {
    const list = [path.join(here, "compare.mjs"), "--emu", emuRaw, "--sim", simRaw, "--out", prefix];
    for (const m of masks) list.push("--mask", m);
    if (screenPng) list.push("--screen", screenPng);
    const run = spawnSync(process.execPath, list, { encoding: "utf8" });
    if (run.status === 2) throw new Error(run.stderr.trim());
    return run.stdout.trim().split("\n").map((line) => ({ line, differing: Number(/: (\d+) differing/.exec(line)[1]) }));
}

function main() {
    let args;
    try {
        args = parseArgs(process.argv.slice(2));
        for (const m of args.cases.flatMap((c) => (loadScenario(c).captures.flatMap((k) => k.masks || []))))
            parseMask(m);
        if (!args["plugin-kanji"] && args.cases.some((c) => loadScenario(c).edition === "kanji"))
            throw new Error("a kanji edition case needs --plugin-kanji");
    } catch (e) {
        console.error(`emu prove: ${e.message}`);
        return 2;
    }
    fs.mkdirSync(args.out, { recursive: true });
    const rows = [], drift = [], timings = [], caseDrift = [], retries = [], boots = [];
    let failed = false;
    for (const caseFile of args.cases) {
        const name = path.basename(caseFile, ".json");
        const scenario = loadScenario(caseFile);
        const runDir = path.join(args.out, "runs", name);
        const reuse = args.reuse === "yes" && fs.existsSync(path.join(runDir, "run.json"));
        if (!reuse) fs.rmSync(runDir, { recursive: true, force: true });
        if (!reuse && !emulate(args, caseFile, scenario, runDir)) {
            rows.push(`${name}: EMULATOR FAILURE`);
            retries.push(`${name}: failed after its retry`);
            failed = true;
            continue;
        }
        const run = JSON.parse(fs.readFileSync(path.join(runDir, "run.json"), "utf8"));
        for (const f of run.failed_attempts || []) retries.push(`${name}: attempt ${f.attempt} failed: ${f.error} (${f.log})`);
        if (run.boot) boots.push(run.boot.seconds);
        const fileFor = (capture, kind) => path.join(runDir, `${capture.name}.sim.${kind}`);
        let ticks;
        try {
            ticks = simulate(args, scenario, run, path.join(runDir, "timeline.txt"), fileFor);
        } catch (e) {
            console.error(e.message);
            rows.push(`${name}: SIMULATOR FAILURE`);
            failed = true;
            continue;
        }
        timings.push({ name, ...run.timings });
        const spanDrift = [];
        for (const capture of scenario.captures.filter((c) => c.frames === undefined)) {
            const label = `${name}-${capture.name}`;
            const taken = run.captures.find((c) => c.name === capture.name);
            const fromDateChange = microsecondsFromDateChange(scenario.time, run.clock_offset, taken.blank);
            if (fromDateChange < DATE_CHANGE_GUARD_US) {
                // The two sides' clock readings of that frame may fall on either side of it.
                rows.push(`${label}: NOT COMPARED: its blank lies ${fromDateChange} us from a change of date on the ` +
                          `console's clock, under ${DATE_CHANGE_GUARD_US} us`);
                failed = true;
                continue;
            }
            const figures = compare(path.join(runDir, `${capture.name}.raw`), fileFor(capture, "raw"),
                                    path.join(args.out, label), capture.masks || [],
                                    capture.screen ? path.join(runDir, `${capture.name}.screen.png`) : null);
            const masked = (capture.masks || []).length ? ` (masked: ${capture.why || capture.masks.join(" ")})` : "";
            for (const f of figures) {
                rows.push(f.line + masked);
                if (f.differing !== 0 && args["require-match"] === "yes") failed = true;
            }
        }
        for (const span of run.spans) {
            const label = `${name}-${span.name}`;
            const r = compareSpan(path.join(runDir, `${span.name}.span`), fileFor(span, "span"), path.join(args.out, label));
            // Only the frame of a blank that the two consoles' ticks of one step lie either side
            // of may differ, and only by showing the picture of the side its own tick lies on
            // (tools/proof/emu/ticks.mjs, docs/dev/emulator-proof.md); any other difference fails.
            const steps = tickSteps(ticks, span.blank, span.frames, r.sim_changes, r.emu_changes);
            const judged = judgeShifts(r.frames, steps);
            const unexplained = judged.unexplained.length + r.missing;
            fs.writeFileSync(path.join(runDir, `${span.name}.ticks.txt`), stepsText(steps, judged));
            const by = (late) => judged.explained.filter((f) => (f.by.emu_blank > f.by.sim_blank) === late).length;
            rows.push(r.line + (span.missed ? ` (${span.missed} blanks missed by the emulator run)` : "") +
                      (r.differing ? `; ${judged.explained.length} explained by a step's ticks on the two sides of ` +
                       `their blank (${by(true)} the emulator's after it, ${by(false)} before it)` : "") +
                      (judged.unexplained.length ? `; NOT EXPLAINED at blanks ${judged.unexplained.map((f) => f.blank).join(", ")}` : ""));
            const o = r.offsets;
            const drawn = (span.wake_after_blank_us || []).filter((us) => us > 50);  // frames with an overlay
            const drawing = drawn.length ? `; its frames took ${Math.min(...drawn)} to ${Math.max(...drawn)} us ` +
                `to draw (mean ${Math.round(drawn.reduce((a, b) => a + b, 0) / drawn.length)})` : "";
            drift.push(`${label}: of ${o.changes} picture changes, ${o.same} on the simulator's blank, ` +
                       `${o.late} later, ${o.early} earlier (mean ${(o.mean * 1001 / 60).toFixed(1)} ms)${drawing}`);
            const g = stepFigures(steps);
            const ms = (us) => (us / 1000).toFixed(2);
            const moved = (label, range) => range ? `, the ${label} ones by at least ${ms(range[0])} to ${ms(range[1])} ms` : "";
            spanDrift.push(`${span.name}: ${judged.explained.length} of ${span.frames} frames one blank apart, ` +
                           `${judged.unexplained.length + r.missing} not explained; ${g.steps} steps (ticks and reloads), ${g.late} a blank ` +
                           `later on the emulator, ${g.early} earlier, ${g.missing} not seen there` +
                           (g.lateness_us ? `; the emulator's ticks against the simulator's (each known to a blank): ` +
                            `${ms(g.lateness_us.min)} / ${ms(g.lateness_us.mean)} / ${ms(g.lateness_us.max)} ms ` +
                            `(least / mean / most)` + moved("later", g.moved_late_at_least_us) +
                            moved("earlier", g.moved_early_at_least_us) : "") +
                           `; picture changes ${Math.abs(o.mean * 1001 / 60).toFixed(1)} ms ${o.mean < 0 ? "early" : "late"} on average`);
            if ((unexplained !== 0 || span.missed) && args["require-match"] === "yes") failed = true;
        }
        caseDrift.push(`${name}: the console's clock ${run.clock_offset.toFixed(6)} s ahead of ${scenario.time} at the ` +
                       `plugin's start; ` + (spanDrift.length ? spanDrift.join("; ") : "captures only, each compared word for word"));
    }
    console.log("\n=== the console's services as the loader timed them (microseconds of the console's clock)");
    for (const t of timings.slice(0, 1)) {
        for (const f of t.files)
            console.log(`${String(f.size).padStart(8)} bytes: open ${f.open}, seek to the end ${f.seek_end}, ` +
                        `to the start ${f.seek_start}, read ${f.read}, close ${f.close}`);
        console.log(`missing file: open ${t.missing_open}; delays of 102400 and 5000: ${t.delay_102400} and ` +
                    `${t.delay_5000}; block alloc ${t.alloc}, head ${t.head_address}, free ${t.free}; ` +
                    `two clock reads ${t.clock_pair}`);
    }
    console.log("\n=== where the picture changes, emulator against simulator (a blank is 16.7 ms)");
    for (const row of drift) console.log(row);
    console.log("\n=== each case's drift: the clock at the start, and over each span the frames a step moved");
    for (const row of caseDrift) console.log(row);
    console.log("\n=== emulator against simulator, pixel differences per capture");
    for (const row of rows) console.log(row);
    // A retry hides nothing: a run that needed one is printed, cause and log, for fixing.
    console.log(`\n=== retries: ${retries.length} (emulator runs of the ${args.cases.length} cases that failed and were run again)` +
                (boots.length ? `; the loader reported ${Math.min(...boots).toFixed(1)} to ` +
                 `${Math.max(...boots).toFixed(1)} s after the core's start` : ""));
    for (const row of retries) console.log(row);
    return failed ? 1 : 0;
}

if (path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) process.exitCode = main();
