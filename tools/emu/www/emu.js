// The emulator page: boots the emulator core on the loader program with a memory stick, plays
// the pad timeline and stops the emulation at each capture moment, all counted in the console's
// own clock (read from the loader's report in console memory), so that runs do not depend on the
// speed of the machine. The runner (run.mjs) drives it through window.emu.
"use strict";

const emu = {
    state: "loading",  // loading, running, paused (at a capture), done, failed
    error: "",
    log: [],
    report: null,      // the loader's report, last read
    capture: null,     // the capture the emulation is stopped at
    frames: 0,         // main-loop iterations
    stalled: 0,        // of those, how many in a row saw no new blank
};
window.emu = emu;

const say = (...parts) => {
    const line = parts.join(" ");
    emu.log.push(line);
    console.log(line);
};
const fail = (message) => {
    if (emu.state !== "failed") {
        emu.state = "failed";
        emu.error = message;
        say("FAILED", message);
    }
};

// libretro pad ids (the emulator maps B to Cross, Y to Square) and the left stick's axes
const PAD_IDS = { cross: 0, square: 1, select: 2, start: 3, up: 4, down: 5, left: 6, right: 7,
                  circle: 8, triangle: 9, l: 10, r: 11,
                  stick_right: 16, stick_left: 17, stick_down: 18, stick_up: 19 };
const STICK_FULL = 0x7fff;

// The loader's report: a magic text, then 32-bit fields (tools/psp_loader/loader.cpp).
const MAGIC = "dayplate-loader";
const FIELDS = { self: 16, frames: 20, time_us: 24, shown: 28, start_time_us: 32,
                 load_result: 36, start_result: 40, read_probe: 44, blanks_per_picture: 48,
                 blanks_shown: 52, start_date: 56, start_second: 60, start_microsecond: 64 };
const VRAM_BYTES_PER_BUFFER = 512 * 272 * 4;
const REPORT_FRAMES = 600;  // the loader writes its report within its first frames
const STALL_FRAMES = 300;   // frames without a blank of the loader's: the console has stopped
let reportOffset = -1;  // where the report lies in the emulator's memory
let memoryBase = -1;    // where console address 0 would lie

function words() { return new Uint32Array(emu.module.HEAPU8.buffer); }

function findReport() {
    const heap = emu.module.HEAPU8;
    const w = words();
    const m0 = MAGIC.charCodeAt(0) | MAGIC.charCodeAt(1) << 8 | MAGIC.charCodeAt(2) << 16 |
               MAGIC.charCodeAt(3) << 24;
    for (let i = 0; i < w.length; i += 4) {  // the record is 16-byte aligned
        if (w[i] !== m0) continue;
        const offset = i * 4;
        let same = true;
        for (let k = 4; k < 16 && same; ++k)
            same = heap[offset + k] === (k < MAGIC.length ? MAGIC.charCodeAt(k) : 0);
        const self = w[i + 4];
        // the file's copy has no address yet; the running loader wrote its own
        if (same && self >= 0x08800000 && self < 0x0a000000) {
            reportOffset = offset;
            memoryBase = offset - self;
            say("loader report at console", "0x" + self.toString(16));
            return true;
        }
    }
    return false;
}

function readReport() {
    const w = words();
    const r = {};
    for (const [name, at] of Object.entries(FIELDS)) r[name] = w[(reportOffset + at) / 4];
    for (const name of ["load_result", "start_result", "read_probe"]) r[name] |= 0;
    return r;
}

// The console buffer at `address`, as bytes (512 x 272 pixels of 4 bytes, AABBGGRR words).
emu.readBuffer = (address) => {
    const start = memoryBase + (address & 0x1fffffff);
    return emu.module.HEAPU8.slice(start, start + VRAM_BYTES_PER_BUFFER);
};
emu.readBufferBase64 = (address) => {
    const bytes = emu.readBuffer(address);
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
};

emu.resume = () => {
    if (emu.state === "paused") {
        emu.capture = null;
        emu.state = "running";
    }
};

// Called by the emulator's main loop before every frame; returning false skips the frame.
function beforeFrame() {
    if (emu.state === "paused" || emu.state === "failed" || emu.state === "done") return false;
    emu.frames++;
    if (reportOffset < 0) {
        if (emu.frames % 30 === 0 && !findReport() && emu.frames > REPORT_FRAMES)
            fail("the loader never reported (no console program running?)");
        return true;
    }
    const r = readReport();
    if (emu.report && r.time_us === emu.report.time_us) {
        if (++emu.stalled > STALL_FRAMES) fail("the console's clock stopped (the emulated CPU halted?)");
    } else {
        emu.stalled = 0;
    }
    emu.report = r;
    // Until the loader's first blank after starting the plugin there is no time to go by.
    const since = (r.time_us - r.start_time_us) | 0;
    if (r.start_time_us === 0 || since < 0) return true;
    const t = since / 1e6;
    emu.t = t;
    const plan = emu.plan;
    while (plan.pad.length > 0 && plan.pad[0].at <= t) {
        const step = plan.pad.shift();
        for (const [name, down] of Object.entries(step.set)) {
            const value = name.startsWith("stick_") ? (down ? STICK_FULL : 0) : (down ? 1 : 0);
            emu.module._simulate_input(0, PAD_IDS[name], value);
        }
        say("pad at", t.toFixed(3), JSON.stringify(step.set));
    }
    // A capture of the emulator's screen waits for a blank that shows the same picture again:
    // only then does the screen hold what the plugin drew after the previous blank.
    const screenReady = r.blanks_shown < r.blanks_per_picture;
    if (plan.captures.length > 0 && plan.captures[0].screen && r.blanks_per_picture < 2)
        fail("a capture of the screen output needs the half-rate loader");
    if (plan.captures.length > 0 && plan.captures[0].at <= t && (!plan.captures[0].screen || screenReady)) {
        emu.capture = Object.assign({}, plan.captures.shift(), { t, report: r });
        emu.state = "paused";
        say("capture", emu.capture.name, "at", t.toFixed(3));
        return false;
    }
    if (plan.captures.length === 0) {
        emu.state = "done";
        return false;
    }
    return true;
}

function writeFile(FS, path, data) {
    let folder = "";
    for (const part of path.split("/").slice(1, -1)) {
        folder += "/" + part;
        try { FS.mkdir(folder); } catch (e) { /* exists */ }
    }
    FS.writeFile(path, data);
}

async function fetchBytes(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ": HTTP " + response.status);
    return new Uint8Array(await response.arrayBuffer());
}

async function boot() {
    const plan = await (await fetch("plan.json")).json();
    emu.plan = plan;
    const assets = (await (await fetch("core/assets.txt")).text()).split("\n").filter(Boolean);
    const assetData = await Promise.all(assets.map((f) => fetchBytes("core/assets/" + f)));
    const program = await fetchBytes("program.elf");
    const url = (f) => "stick/" + f.split("/").map(encodeURIComponent).join("/");
    const stick = await Promise.all(plan.stick.map((f) => fetchBytes(url(f))));
    const coreOptions = Object.entries(plan.core_options).map(([k, v]) => `${k} = "${v}"`);

    const Module = await EJS_Runtime({
        noInitialRun: true, canvas: document.getElementById("canvas"), parent: document.body,
        arguments: [], preRun: [], postRun: [], totalDependencies: 0,
        preMainLoop: beforeFrame,
        callbacks: { setupCoreSettingFile: (p) => writeFile(Module.FS, p, coreOptions.join("\n") + "\n") },
        print: (m) => say("[out]", m), printErr: (m) => say("[err]", m),
        locateFile: (f) => "core/" + f, getSavExt: () => ".srm",
        onAbort: (what) => fail("emulator aborted: " + what),
    });
    emu.module = Module;
    const FS = Module.FS;
    assets.forEach((f, i) => writeFile(FS, "/system/PPSSPP/" + f, assetData[i]));
    writeFile(FS, "/game/program.elf", program);
    // The libretro save folder is the memory stick, ms0:/
    plan.stick.forEach((f, i) => writeFile(FS, "/ms/" + f, stick[i]));
    writeFile(FS, "/home/web_user/.config/retroarch/retroarch.cfg", plan.retroarch_config.join("\n") + "\n");
    for (const d of ["/shots", "/states", "/ms"]) try { FS.mkdir(d); } catch (e) { /* exists */ }
    emu.state = "running";
    say("starting the core");
    self.startScenarioClock();  // the console reads the host clock once, as it boots
    Module.callMain(["-v", "/game/program.elf"]);
}

window.addEventListener("error", (e) => fail("page error: " + e.message));
window.addEventListener("unhandledrejection", (e) => fail("page error: " + (e.reason && e.reason.message || e.reason)));
if (!self.crossOriginIsolated) fail("the page is not cross-origin isolated: the core's threads need SharedArrayBuffer");
const script = document.createElement("script");
script.src = "core/ppsspp_libretro.js";
script.onload = () => boot().catch((e) => fail("boot: " + (e && e.stack || e)));
script.onerror = () => fail("cannot load the emulator core");
document.body.appendChild(script);
