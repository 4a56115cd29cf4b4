// Runs one scenario in the emulator: boots the test loader (which starts the plugin from the
// memory stick) at a chosen local date-time, plays a pad timeline and power events and writes,
// for each capture, the framebuffer on show as raw 512x272 AABBGGRR words (NAME.raw) and the
// emulator's own screen output (NAME.screen.png); for each span of frames NAME.span (the format
// of tools/companion/preview/frame_span.h); and DIR/run.json: the blanks each step and capture took, when each
// power event was delivered, and the loader's timings of the console's file services.
//
//   node tools/proof/emu/run.mjs --scenario S.json --loader loader.elf --plugin dayplate.prx --out DIR
//
// Scenario file: { "stick": folder (relative to the scenario file), "time": "YYYY-MM-DDTHH:MM:SS",
//   "pad": [{ "at": seconds, "hold": ["cross", "r", "stick_up", ...], "for": seconds }],
//   "power": [{ "at": seconds, "event": "suspend" | "resume" | "both" | "none" }],
//   "captures": [{ "at": seconds, "name": "...", "screen": true|false, "frames": N }],
//   "menu": "half-rate" }.
// Times count from the plugin's start, on the console's clock. The one rule for every moment: a
// time t stands for the first vertical blank at or after t (blank k begins k * 1001000 / 60 us,
// rounded down, after the blank the plugin was started at). A capture takes the frame of that
// blank as the plugin left it; "frames": N takes that frame and the N - 1 after it; a pad step
// is read by the pad reads of that blank; a power event reaches the plugin's callback right
// after the frame of that blank is drawn. A "screen" capture waits for a blank that shows the
// same picture again. Exit status: 0 done; 1 the emulator or the loader failed, after one retry;
// 2 bad arguments or scenario.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";

const here = path.dirname(fileURLToPath(import.meta.url));
// Wall-clock bound of one attempt: the boot, then the case's console time at up to a third
// slower than real time (emulation runs at about real time).
const BOOT_SECONDS = 90;
const SLOWEST_EMULATION = 1.5;
const LATE_CAPTURE_BLANKS = 6;  // a capture may come this many blanks after its own (screen ones)
const MAX_SPAN_FRAMES = 36000;
// The console's clock at the plugin's start is the scenario's time plus the emulated boot (0.233 s,
// the same on any host: clockPrelude); a run whose clock started further off fails.
const CLOCK_TOLERANCE_SECONDS = 0.5;
const PROBE_PATH = "emu_read_probe.txt";
const PROBE_TEXT = "dayplate read probe 0123456789\n";  // as tools/proof/psp_loader/loader.cpp expects
export const POWER_EVENTS = { none: 0, suspend: 0x10000, resume: 0x40000, both: 0x50000 };
const BUTTONS = ["cross", "square", "circle", "triangle", "l", "r", "start", "select",
                 "up", "down", "left", "right", "stick_up", "stick_down", "stick_left", "stick_right"];

class UsageError extends Error {}

// Vertical blank k begins k * 1001000 / 60 us after the plugin's start, rounded down (the
// simulated console's timing, platform/host/scheduler.cpp).
export function blankTimeUs(k) {
    return Math.floor((k * 1001000) / 60);
}
export function blankAtOrAfter(seconds) {
    const us = Math.round(seconds * 1e6);
    return Math.floor((us * 60 + 1001000 - 1) / 1001000);
}

function parseArgs(argv) {
    const args = {};
    for (let i = 0; i < argv.length; i += 2) {
        if (!argv[i].startsWith("--") || i + 1 >= argv.length)
            throw new UsageError(`expected --name value pairs, got "${argv[i]}"`);
        args[argv[i].slice(2)] = argv[i + 1];
    }
    for (const need of ["scenario", "loader", "plugin", "out"])
        if (!args[need]) throw new UsageError(`missing --${need}`);
    return args;
}

function listFiles(root) {
    const files = [];
    const walk = (dir) => {
        for (const entry of fs.readdirSync(path.join(root, dir), { withFileTypes: true })) {
            const rel = dir ? `${dir}/${entry.name}` : entry.name;
            if (entry.isDirectory()) walk(rel);
            else if (entry.isFile()) files.push(rel);
        }
    };
    walk("");
    return files;
}

export function loadScenario(file) {
    let s;
    try {
        s = JSON.parse(fs.readFileSync(file, "utf8"));
    } catch (e) {
        throw new UsageError(`${file}: ${e.message}`);
    }
    const bad = (what) => { throw new UsageError(`${file}: ${what}`); };
    if (typeof s.stick !== "string") bad('"stick" must name a folder');
    s.stick = path.resolve(path.dirname(file), s.stick);
    if (!fs.existsSync(s.stick) || !fs.statSync(s.stick).isDirectory()) bad(`no folder ${s.stick}`);
    if (!/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$/.test(s.time || "") || isNaN(Date.parse(s.time + "Z")))
        bad('"time" must be a local date-time YYYY-MM-DDTHH:MM:SS');
    s.pad = s.pad || [];
    s.pad.forEach((p, i) => {
        if (typeof p.at !== "number" || typeof p.for !== "number" || p.for <= 0 || !Array.isArray(p.hold))
            bad(`pad entry ${i + 1} needs "at", "for" (seconds) and "hold" (buttons)`);
        for (const b of p.hold) if (!BUTTONS.includes(b)) bad(`pad entry ${i + 1}: unknown button "${b}"`);
    });
    s.power = s.power || [];
    s.power.forEach((p, i) => {
        if (typeof p.at !== "number" || !(p.event in POWER_EVENTS))
            bad(`power event ${i + 1} needs "at" (seconds) and an "event": ${Object.keys(POWER_EVENTS).join(", ")}`);
    });
    if (s.menu !== undefined && s.menu !== "half-rate") bad('"menu" is "half-rate" or left out');
    if (s.edition !== undefined && s.edition !== "kanji") bad('"edition" is "kanji" or left out');
    s.edition = s.edition || "standard";
    if (!Array.isArray(s.captures) || s.captures.length === 0) bad('"captures" must list at least one capture');
    s.captures.forEach((c, i) => {
        if (typeof c.at !== "number" || !/^[a-z0-9_-]+$/.test(c.name || ""))
            bad(`capture ${i + 1} needs "at" (seconds) and a plain "name"`);
        if (c.screen && s.menu !== "half-rate")
            bad(`capture ${i + 1}: the screen output shows the overlay only with "menu": "half-rate"`);
        if (c.frames !== undefined && (!Number.isInteger(c.frames) || c.frames < 1 || c.frames > MAX_SPAN_FRAMES))
            bad(`capture ${i + 1}: "frames" is a count from 1 to ${MAX_SPAN_FRAMES}`);
        if (c.frames !== undefined && c.screen) bad(`capture ${i + 1}: a span of frames has no screen output`);
        if (c.allow_shifted_frames !== undefined)
            bad(`capture ${i + 1}: "allow_shifted_frames" is not given by hand: the frames a tick may move ` +
                "follow from the simulator's ticks");
    });
    if (new Set(s.captures.map((c) => c.name)).size !== s.captures.length) bad("capture names must differ");
    return s;
}

// A frame reads the console's clock while it is drawn, within a millisecond after its blank on
// both sides (frames take 190 to 470 us to draw; a tick may hold the CPU up to 1.5 ms later),
// and shows the date it read. Both sides start the console's clock at the offset the run
// measured, so a single capture is sound unless a change of date lies this close to its blank.
export const DATE_CHANGE_GUARD_US = 2000;

// The microseconds from a capture's blank to the nearest change of date on the console's clock,
// which stood clockOffset seconds past the case's time at the plugin's start.
export function microsecondsFromDateChange(time, clockOffset, blank) {
    const dayUs = 86400e6;
    const at = Date.parse(time + "Z") * 1000 + Math.round(clockOffset * 1e6) + blankTimeUs(blank);
    const intoDay = ((at % dayUs) + dayUs) % dayUs;
    return Math.min(intoDay, dayUs - intoDay);
}

// The pad timeline as ordered state changes: presses at "at", releases at "at" + "for".
export function padSteps(pad) {
    const steps = [];
    for (const p of pad) {
        steps.push({ at: p.at, set: Object.fromEntries(p.hold.map((b) => [b, true])) });
        steps.push({ at: p.at + p.for, set: Object.fromEntries(p.hold.map((b) => [b, false])) });
    }
    return steps.sort((a, b) => a.at - b.at);
}

// Files the loader times the console's file services on: ms0:/emu_io/<size>.bin
// (tools/proof/psp_loader/loader.cpp).
export const TIMED_FILE_SIZES = [64, 16384, 32768, 65536, 1048576];
const timedFile = (size) => `emu_io/${size}.bin`;
const timedFileText = (size) => Buffer.alloc(size, "# dayplate timing line\n");

// The last blank the case needs, and so how long its attempt may take.
export function lastBlank(s) {
    const ends = [...s.pad.map((p) => blankAtOrAfter(p.at + p.for)), ...s.power.map((p) => blankAtOrAfter(p.at)),
                  ...s.captures.map((c) => blankAtOrAfter(c.at) + (c.frames || 1) - 1)];
    return Math.max(...ends) + 1;
}
export function attemptSeconds(s) {
    return BOOT_SECONDS + SLOWEST_EMULATION * blankTimeUs(lastBlank(s)) / 1e6;
}

function makePlan(s) {
    const stick = listFiles(s.stick).filter((f) => f !== "seplugins/dayplate.prx");
    const sorted = (list) => [...list].sort((a, b) => a.blank - b.blank);
    const withBlank = (c) => ({ ...c, blank: blankAtOrAfter(c.at) });
    return {
        stick: [...stick, "seplugins/dayplate.prx", PROBE_PATH, ...TIMED_FILE_SIZES.map(timedFile)],
        pad: padSteps(s.pad).map((p, index) => ({ ...p, index, blank: blankAtOrAfter(p.at) })),
        power: sorted(s.power.map((p) => ({ ...withBlank(p), flags: POWER_EVENTS[p.event] }))),
        captures: sorted(s.captures.filter((c) => c.frames === undefined).map(withBlank)),
        spans: s.captures.filter((c) => c.frames !== undefined).map(withBlank),
        last_blank: lastBlank(s),
        boot_seconds: BOOT_SECONDS,
        core_options: {
            ppsspp_cpu_core: "IR JIT",
            ppsspp_frameskip: "0",
            ppsspp_internal_resolution: "480x272",
            ppsspp_enable_upnp: "disabled",
            // Only the PSP-1000's 32 MB keeps console memory inside the block that this build of
            // the emulator reserves; with more, thread stacks overwrite the emulator's own memory.
            ppsspp_psp_model: "psp_1000",
        },
        retroarch_config: [
            'system_directory = "/system"', 'savefile_directory = "/ms"', 'savestate_directory = "/states"',
            'screenshot_directory = "/shots"', 'audio_driver = "null"', 'video_vsync = "true"',
            'video_smooth = "false"', 'autosave_interval = "0"', 'menu_driver = "null"',
            'config_save_on_exit = "false"', 'video_font_enable = "false"',
            'sort_savefiles_enable = "false"', 'sort_savestates_enable = "false"',
            'sort_savefiles_by_content_enable = "false"', 'sort_savestates_by_content_enable = "false"',
            'notification_show_autoconfig = "false"'],
    };
}

// The emulator takes the console's clock from the host's once, in whole seconds (its RTC base,
// read by the thread that boots the console), and moves it on with emulated time from there. So
// the host's clock, as the core's script sees it in every thread (its workers load this prelude
// too), stands still at the scenario's time: the console then starts at that time plus the
// emulated boot, however long the boot takes in real time. A clock that ran on from each thread's
// start was read by the booting thread over a second after its worker started on a slow host,
// and the whole seconds moved the console's clock. The core paces itself and times its waits
// with the monotonic clock, which is left alone.
export function clockPrelude(time) {
    const start = Date.parse(time + "Z");
    return `(function () {
  const Real = Date;
  class ScenarioDate extends Real {
    constructor(...a) { if (a.length === 0) super(${start}); else super(...a); }
    static now() { return ${start}; }
  }
  self.Date = ScenarioDate;
})();\n`;
}

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".json": "application/json", ".txt": "text/plain" };

function serve(routes) {
    const server = http.createServer((req, res) => {
        const url = decodeURIComponent(new URL(req.url, "http://x").pathname);
        const body = routes(url);
        if (body === null) {
            res.writeHead(404);
            return res.end();
        }
        // cross-origin isolation: the core's threads need SharedArrayBuffer
        res.writeHead(200, { "Content-Type": TYPES[path.extname(url)] || "application/octet-stream",
            "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp",
            "Cross-Origin-Resource-Policy": "same-origin", "Cache-Control": "no-store" });
        res.end(body);
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function insideOf(root, rel) {
    const file = path.join(root, rel);
    return file.startsWith(root + path.sep) && fs.existsSync(file) && fs.statSync(file).isFile() ? file : null;
}

class EmulatorFailure extends Error {}

async function attempt(chromium, cache, s, args, logFile) {
    const plan = makePlan(s);
    const coreScript = Buffer.concat([Buffer.from(clockPrelude(s.time)),
        fs.readFileSync(path.join(cache, "core/ppsspp_libretro.js"))]);
    const server = await serve((url) => {
        if (url === "/" || url === "/index.html") return fs.readFileSync(path.join(here, "www/index.html"));
        if (url === "/emu.js") return fs.readFileSync(path.join(here, "www/emu.js"));
        if (url === "/plan.json") return JSON.stringify(plan);
        if (url === "/program.elf") return fs.readFileSync(args.loader);
        if (url === "/core/ppsspp_libretro.js") return coreScript;
        if (url === "/stick/seplugins/dayplate.prx") return fs.readFileSync(args.plugin);
        if (url === "/stick/" + PROBE_PATH) return PROBE_TEXT;
        for (const size of TIMED_FILE_SIZES) if (url === "/stick/" + timedFile(size)) return timedFileText(size);
        if (url.startsWith("/stick/")) { const f = insideOf(s.stick, url.slice(7)); return f && fs.readFileSync(f); }
        if (url.startsWith("/core/")) { const f = insideOf(path.join(cache, "core"), url.slice(6)); return f && fs.readFileSync(f); }
        return null;
    });
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "dayplate-emu-"));
    const log = fs.createWriteStream(logFile);
    let browser;
    try {
        browser = await chromium.launchPersistentContext(profile, {
            executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
            headless: true, viewport: { width: 480, height: 272 }, deviceScaleFactor: 1,
            env: { ...process.env, TZ: "UTC" },  // console local time = the scenario's time
            args: ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                   "--ignore-gpu-blocklist", "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync"],
        });
        const page = browser.pages()[0] || (await browser.newPage());
        page.on("console", (m) => log.write(m.text() + "\n"));
        page.on("pageerror", (e) => log.write("PAGE ERROR " + e.message + "\n"));
        page.on("crash", () => log.write("PAGE CRASHED\n"));
        await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
        const runSeconds = attemptSeconds(s);
        const deadline = Date.now() + runSeconds * 1000;
        const shots = [];
        // From the loader's report, which holds the console's clock at the plugin's start from
        // then on: the first capture's, or the end's in a case of spans alone.
        const clockAtStart = (report) => {
            const offset = consoleClockOffset(s.time, report);
            if (Math.abs(offset) > CLOCK_TOLERANCE_SECONDS)
                throw new EmulatorFailure(`the console's clock started ${offset} s away from ${s.time}`);
            return offset;
        };
        let clockOffset = null;
        for (;;) {
            const left = deadline - Date.now();
            if (left <= 0) throw new EmulatorFailure(`no result within ${runSeconds.toFixed(0)} s`);
            await page.waitForFunction(() => ["paused", "done", "failed"].includes(window.emu.state),
                null, { timeout: left, polling: 50 }).catch(() => {});
            const st = await page.evaluate(() => ({ state: emu.state, error: emu.error, report: emu.report,
                capture: emu.capture, t: emu.t }));
            if (st.state === "failed") throw new EmulatorFailure(st.error);
            if (st.state === "done") {
                const end = await page.evaluate(() => ({ applied: emu.applied, report: emu.report, boot: emu.boot,
                    spans: Object.fromEntries(Object.entries(emu.spans).map(([k, v]) => [k, { seen: v.seen, woke: v.woke }])) }));
                checkReport(end.report);
                clockOffset = clockAtStart(end.report);
                const spans = [];
                for (const span of plan.spans) {
                    const data = await page.evaluate((n) => emu.spanBase64(n), span.name);
                    fs.writeFileSync(path.join(args.out, `${span.name}.span`), Buffer.from(data, "base64"));
                    const { seen, woke } = end.spans[span.name] || { seen: [], woke: [] };
                    // microseconds from each blank to the loader's wake after it (the frame's drawing)
                    const after = seen.map((b, i) => woke[i] - blankTimeUs(b));
                    spans.push({ name: span.name, blank: span.blank, frames: span.frames, seen: seen.length,
                                 missed: span.frames - seen.length, wake_after_blank_us: after });
                }
                return { shots, spans, clockOffset, applied: end.applied, report: end.report, boot: end.boot };
            }
            if (st.state !== "paused") continue;
            checkReport(st.capture.report);
            clockOffset = clockAtStart(st.capture.report);
            if (st.capture.taken_blank > st.capture.blank + LATE_CAPTURE_BLANKS)
                throw new EmulatorFailure(`capture ${st.capture.name} came at blank ${st.capture.taken_blank}, not ${st.capture.blank}`);
            const name = st.capture.name;
            // What the emulator put on its screen at that blank (see docs/dev/emulator-proof.md: it shows the frame as it
            // stood when the blank began, before the plugin drew into it).
            await page.locator("canvas").screenshot({ path: path.join(args.out, `${name}.screen.png`) });
            const raw = await page.evaluate((a) => emu.readBufferBase64(a), st.capture.report.shown);
            fs.writeFileSync(path.join(args.out, `${name}.raw`), Buffer.from(raw, "base64"));
            shots.push({ name, t: st.capture.t, blank: st.capture.taken_blank, wanted_blank: st.capture.blank });
            await page.evaluate(() => emu.resume());
        }
    } finally {
        if (browser) await browser.close().catch(() => {});
        server.close();
        log.end();
        fs.rmSync(profile, { recursive: true, force: true });
    }
}

// Seconds by which the console's clock at the plugin's start was ahead of the scenario's time.
export function consoleClockOffset(time, r) {
    const date = String(r.start_date).padStart(8, "0");
    const at = Date.UTC(+date.slice(0, 4), +date.slice(4, 6) - 1, +date.slice(6, 8)) +
               r.start_second * 1000 + r.start_microsecond / 1000;
    return (at - Date.parse(time + "Z")) / 1000;
}

function checkReport(r) {
    const hex = (v) => "0x" + (v >>> 0).toString(16);
    if (r.read_probe !== 1)
        throw new EmulatorFailure(`the emulator's file read returned garbage (probe result ${r.read_probe})`);
    if (r.load_result < 0) throw new EmulatorFailure(`loading the plugin failed: ${hex(r.load_result)}`);
    if (r.start_result < 0) throw new EmulatorFailure(`starting the plugin failed: ${hex(r.start_result)}`);
}

// The loader's timings of the console's services, in microseconds of the console's clock.
export function serviceTimings(r) {
    const calls = ["open", "seek_end", "seek_start", "read", "close"];
    const files = TIMED_FILE_SIZES.map((size, i) => ({ size,
        ...Object.fromEntries(calls.map((c, k) => [c, r.io_us[i * calls.length + k]])) }));
    return { files, missing_open: r.missing_open_us, delay_102400: r.long_delay_us, delay_5000: r.short_delay_us,
             alloc: r.alloc_us, head_address: r.head_us, free: r.free_us, clock_pair: r.clock_us };
}

async function main() {
    let args, s;
    try {
        args = parseArgs(process.argv.slice(2));
        s = loadScenario(args.scenario);
        for (const f of [args.loader, args.plugin]) if (!fs.existsSync(f)) throw new UsageError(`no file ${f}`);
    } catch (e) {
        if (!(e instanceof UsageError)) throw e;
        console.error(`emu run: ${e.message}`);
        process.exit(2);
    }
    const cache = execFileSync(path.join(here, "setup.sh"), { encoding: "utf8" }).trim();
    const { chromium } = createRequire(path.join(cache, "node/"))("playwright-core");
    fs.mkdirSync(args.out, { recursive: true });
    const label = path.basename(args.scenario, ".json");
    const failedAttempts = [];  // why each attempt before the last failed: run.json keeps them
    for (let tries = 1; ; ++tries) {
        const logFile = path.join(args.out, `${label}-attempt${tries}.log`);
        const started = Date.now();
        try {
            const { shots, spans, clockOffset, applied, report, boot } = await attempt(chromium, cache, s, args, logFile);
            console.log(`emu ${label}: the loader reported ${boot.seconds.toFixed(1)} s after the core's start ` +
                        `(${boot.frames} main-loop frames)`);
            console.log(`emu ${label}: the console's clock was ${clockOffset.toFixed(3)} s ahead of ${s.time} at the plugin's start`);
            for (const shot of shots)
                console.log(`emu ${label}: captured ${shot.name} at blank ${shot.blank} (${shot.t.toFixed(3)} s)`);
            for (const span of spans)
                console.log(`emu ${label}: recorded ${span.name}: ${span.seen} frames from blank ${span.blank}` +
                            (span.missed ? `, ${span.missed} blanks missed` : ""));
            const timings = serviceTimings(report);
            fs.writeFileSync(path.join(args.out, "run.json"), JSON.stringify(
                { clock_offset: clockOffset, captures: shots, spans, applied, timings,
                  power_callback: report.power_callback, boot, failed_attempts: failedAttempts }, null, 1));
            console.log(`emu ${label}: done in ${((Date.now() - started) / 1000).toFixed(1)} s`);
            return;
        } catch (e) {
            if (!(e instanceof EmulatorFailure) && !/Target (page|closed)|crash/i.test(String(e))) throw e;
            console.error(`emu ${label}: EMULATOR FAILURE (attempt ${tries}): ${e.message} (log: ${logFile})`);
            failedAttempts.push({ attempt: tries, error: e.message, log: path.basename(logFile) });
            if (tries === 2) process.exit(1);
        }
    }
}

if (path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
