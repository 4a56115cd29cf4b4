// The emulator proof: each case runs once in the emulator (the console build started by the test
// loader) and once per capture on the simulator, from the same memory stick, date-time, pad
// timeline and wallpaper; the two framebuffers are compared word for word.
//
//   node tools/emu/prove.mjs --loader L.elf --loader-half-rate H.elf --plugin P.prx --sim SIM
//                            [--plugin-kanji K.prx] --wallpaper W.png --out DIR
//                            [--require-match yes|no] CASE.json...
//
// A case with "menu": "half-rate" runs on the loader that keeps each picture for two blanks; its
// captures with "screen": true also compare the emulator's own screen output. A case with
// "edition": "kanji" runs the --plugin-kanji module, and the simulator with --edition kanji.
//
// Writes DIR/<case>-<capture>-{emu,sim,diff}.png and prints one difference figure per capture.
// Exit status: 1 if an emulator run failed (after its retry) or the simulator failed, or, with
// --require-match yes, if any capture differs; 2 for bad arguments.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { spawnSync } from "node:child_process";
import { loadScenario } from "./run.mjs";
import { parseMask } from "./compare.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const SIM_SECONDS = 120;  // bound of one simulator run

function parseArgs(argv) {
    const args = { cases: [], "require-match": "no" };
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

// The case as a simulator timeline: the whole pad state at every change, and the captures.
export function simulatorTimeline(scenario, rawFor) {
    const changes = [...new Set(scenario.pad.flatMap((p) => [p.at, p.at + p.for]))].sort((a, b) => a - b);
    const lines = [];
    for (const t of changes) {
        const held = scenario.pad.filter((p) => p.at <= t && t < p.at + p.for).flatMap((p) => p.hold);
        const buttons = [...new Set(held.filter((b) => SIM_BUTTONS[b]).map((b) => SIM_BUTTONS[b]))];
        const stick = held.find((b) => STICK_AXES[b]);
        lines.push({ at: t, text: buttons.length ? `hold ${buttons.join("+")}` : "release" });
        if (stick) lines.push({ at: t, text: `stick ${STICK_AXES[stick].join(" ")}` });
        else if (buttons.length) lines.push({ at: t, text: "stick 128 128" });
    }
    for (const c of scenario.captures) lines.push({ at: c.at, text: `capture ${rawFor(c)}` });
    // stable: a capture at the same moment as a pad change comes after it
    lines.sort((a, b) => a.at - b.at);
    return lines.map((l) => `${l.at.toFixed(6)} ${l.text}`).join("\n") + "\n";
}

// The simulator's pictures of the same moments: the plugin booted at the case's date-time over
// the same wallpaper, with the same pad timeline.
function simulate(args, scenario, timelineFile, rawFor) {
    fs.writeFileSync(timelineFile, simulatorTimeline(scenario, rawFor));
    const simArgs = ["preview", "--edition", scenario.edition, "--stick", scenario.stick, "--at", scenario.time.replace("T", "@"),
                     "--background", args.wallpaper, "--scenario", timelineFile,
                     // its picture at the end, which it would otherwise write into the current folder
                     "--png", timelineFile.replace(/\.txt$/, ".end.png")];
    const run = spawnSync(args.sim, simArgs, { encoding: "utf8", timeout: SIM_SECONDS * 1000 });
    const missing = scenario.captures.map(rawFor).filter((f) => !fs.existsSync(f));
    if (run.status !== 0 || missing.length)
        throw new Error(`simulator failed (${run.error ? run.error.message : "status " + run.status}): ` +
                        `${args.sim} ${simArgs.join(" ")}\n${run.stderr}`);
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
    const rows = [];
    let failed = false;
    for (const caseFile of args.cases) {
        const name = path.basename(caseFile, ".json");
        const scenario = loadScenario(caseFile);
        const runDir = path.join(args.out, "runs", name);
        fs.rmSync(runDir, { recursive: true, force: true });
        if (!emulate(args, caseFile, scenario, runDir)) {
            rows.push(`${name}: EMULATOR FAILURE`);
            failed = true;
            continue;
        }
        const simRaw = (capture) => path.join(runDir, `${capture.name}.sim.raw`);
        try {
            simulate(args, scenario, path.join(runDir, "timeline.txt"), simRaw);
        } catch (e) {
            console.error(e.message);
            rows.push(`${name}: SIMULATOR FAILURE`);
            failed = true;
            continue;
        }
        for (const capture of scenario.captures) {
            const label = `${name}-${capture.name}`;
            const figures = compare(path.join(runDir, `${capture.name}.raw`), simRaw(capture),
                                    path.join(args.out, label), capture.masks || [],
                                    capture.screen ? path.join(runDir, `${capture.name}.screen.png`) : null);
            const masked = (capture.masks || []).length ? ` (masked: ${capture.why || capture.masks.join(" ")})` : "";
            for (const f of figures) {
                rows.push(f.line + masked);
                if (f.differing !== 0 && args["require-match"] === "yes") failed = true;
            }
        }
    }
    console.log("\n=== emulator against simulator, pixel differences per capture");
    for (const row of rows) console.log(row);
    return failed ? 1 : 0;
}

if (path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) process.exitCode = main();
