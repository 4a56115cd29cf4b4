// Runs one scenario in the emulator: boots the test loader (which starts the plugin from the
// memory stick) at a chosen local date-time, plays a pad timeline and writes, for each capture,
// the framebuffer on show as raw 512x272 AABBGGRR words (NAME.raw) and the emulator's own
// screen output (NAME.screen.png).
//
//   node tools/emu/run.mjs --scenario S.json --loader loader.elf --plugin dayplate.prx --out DIR
//
// Scenario file: { "stick": folder (relative to the scenario file), "time": "YYYY-MM-DDTHH:MM:SS",
//   "pad": [{ "at": seconds, "hold": ["cross", "r", "stick_up", ...], "for": seconds }],
//   "captures": [{ "at": seconds, "name": "...", "screen": true|false }], "menu": "half-rate" };
// times count from the plugin's start, on the console's clock; a "screen" capture waits for a
// blank that shows the same picture again. Exit status: 0 done; 1 the emulator or the loader
// failed, after one retry; 2 bad arguments or scenario.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";

const here = path.dirname(fileURLToPath(import.meta.url));
const RUN_SECONDS = 120;      // wall-clock bound of one attempt
const LATE_CAPTURE_SECONDS = 0.1;  // a capture comes at the first blank after its time
// The console's clock at the plugin's start is the scenario's time plus the emulated boot (tens
// of milliseconds); cases keep their captures seconds away from a change of date.
const CLOCK_TOLERANCE_SECONDS = 0.5;
const PROBE_PATH = "emu_read_probe.txt";
const PROBE_TEXT = "dayplate read probe 0123456789\n";  // as tools/psp_loader/loader.cpp expects
const BUTTONS = ["cross", "square", "circle", "triangle", "l", "r", "start", "select",
                 "up", "down", "left", "right", "stick_up", "stick_down", "stick_left", "stick_right"];

class UsageError extends Error {}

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
    if (s.menu !== undefined && s.menu !== "half-rate") bad('"menu" is "half-rate" or left out');
    if (s.edition !== undefined && s.edition !== "kanji") bad('"edition" is "kanji" or left out');
    s.edition = s.edition || "standard";
    if (!Array.isArray(s.captures) || s.captures.length === 0) bad('"captures" must list at least one capture');
    s.captures.forEach((c, i) => {
        if (typeof c.at !== "number" || !/^[a-z0-9_-]+$/.test(c.name || ""))
            bad(`capture ${i + 1} needs "at" (seconds) and a plain "name"`);
        if (c.screen && s.menu !== "half-rate")
            bad(`capture ${i + 1}: the screen output shows the overlay only with "menu": "half-rate"`);
    });
    return s;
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

function makePlan(s) {
    const stick = listFiles(s.stick).filter((f) => f !== "seplugins/dayplate.prx");
    return {
        stick: [...stick, "seplugins/dayplate.prx", PROBE_PATH],
        pad: padSteps(s.pad),
        captures: [...s.captures].sort((a, b) => a.at - b.at),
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

// The core reads the host clock for the console's clock; this prelude, put before the core's
// script (which its worker threads load too), starts that clock at the scenario's time.
// The page restarts it from that time just before the core boots (startScenarioClock).
function clockPrelude(time) {
    const start = Date.parse(time + "Z");
    return `(function () {
  const Real = Date;
  let offset = ${start} - Real.now();
  class ScenarioDate extends Real {
    constructor(...a) { if (a.length === 0) super(Real.now() + offset); else super(...a); }
    static now() { return Real.now() + offset; }
  }
  self.Date = ScenarioDate;
  self.startScenarioClock = () => { offset = ${start} - Real.now(); };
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
        const deadline = Date.now() + RUN_SECONDS * 1000;
        const shots = [];
        let clockOffset = 0;
        for (;;) {
            const left = deadline - Date.now();
            if (left <= 0) throw new EmulatorFailure(`no result within ${RUN_SECONDS} s`);
            await page.waitForFunction(() => ["paused", "done", "failed"].includes(window.emu.state),
                null, { timeout: left, polling: 50 }).catch(() => {});
            const st = await page.evaluate(() => ({ state: emu.state, error: emu.error, report: emu.report,
                capture: emu.capture, t: emu.t }));
            if (st.state === "failed") throw new EmulatorFailure(st.error);
            if (st.state === "done") break;
            if (st.state !== "paused") continue;
            checkReport(st.capture.report);
            clockOffset = consoleClockOffset(s.time, st.capture.report);
            if (Math.abs(clockOffset) > CLOCK_TOLERANCE_SECONDS)
                throw new EmulatorFailure(`the console's clock started ${clockOffset} s away from ${s.time}`);
            if (st.capture.t > st.capture.at + LATE_CAPTURE_SECONDS)
                throw new EmulatorFailure(`capture ${st.capture.name} came at ${st.capture.t} s, not ${st.capture.at} s`);
            const name = st.capture.name;
            // What the emulator put on its screen at that blank (see README: it shows the frame as it
            // stood when the blank began, before the plugin drew into it).
            await page.locator("canvas").screenshot({ path: path.join(args.out, `${name}.screen.png`) });
            const raw = await page.evaluate((a) => emu.readBufferBase64(a), st.capture.report.shown);
            fs.writeFileSync(path.join(args.out, `${name}.raw`), Buffer.from(raw, "base64"));
            shots.push({ name, t: st.capture.t, frames: st.capture.report.frames });
            await page.evaluate(() => emu.resume());
        }
        return { shots, clockOffset };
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
    for (let tries = 1; ; ++tries) {
        const logFile = path.join(args.out, `${label}-attempt${tries}.log`);
        const started = Date.now();
        try {
            const { shots, clockOffset } = await attempt(chromium, cache, s, args, logFile);
            console.log(`emu ${label}: the console's clock was ${clockOffset.toFixed(3)} s ahead of ${s.time} at the plugin's start`);
            for (const shot of shots)
                console.log(`emu ${label}: captured ${shot.name} at ${shot.t.toFixed(3)} s (frame ${shot.frames})`);
            console.log(`emu ${label}: done in ${((Date.now() - started) / 1000).toFixed(1)} s`);
            return;
        } catch (e) {
            if (!(e instanceof EmulatorFailure) && !/Target (page|closed)|crash/i.test(String(e))) throw e;
            console.error(`emu ${label}: EMULATOR FAILURE (attempt ${tries}): ${e.message} (log: ${logFile})`);
            if (tries === 2) process.exit(1);
        }
    }
}

if (path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
