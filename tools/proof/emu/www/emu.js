// The emulator page: boots the emulator core on the loader program with a memory stick, plays
// the pad timeline and the power events and stops the emulation at each capture, all counted in
// the console's own vertical blanks since the plugin's start (read from the loader's report in
// console memory), so that runs do not depend on the speed of the machine. Spans of frames are
// recorded without stopping, as the changes from frame to frame (format: tools/companion/preview/frame_span.h).
// The runner (run.mjs) drives it through window.emu.
"use strict";

const emu = {
    state: "loading",  // loading, running, paused (at a capture), done, failed
    error: "",
    log: [],
    report: null,      // the loader's report, last read
    capture: null,     // the capture the emulation is stopped at
    frames: 0,         // main-loop iterations
    stalled: 0,        // of those, how many in a row saw no new blank
    applied: [],       // pad steps and power events as they took effect
    spans: {},         // name -> { words: [Uint32Array...], blanks: count, missed: [blank...] }
    coreStarted: 0,    // performance.now() when the core was started
    boot: null,        // main-loop frames and seconds from the core's start to the loader's report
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
const PAD_LATENCY_BLANKS = 2;

// The loader's report: a magic text, then 32-bit fields (tools/proof/psp_loader/loader.cpp).
const MAGIC = "dayplate-loader";
const FIELDS = { self: 16, frames: 20, time_us: 24, shown: 28, start_time_us: 32,
                 load_result: 36, start_result: 40, read_probe: 44, blanks_per_picture: 48,
                 blanks_shown: 52, start_date: 56, start_second: 60, start_microsecond: 64,
                 vcount: 68, start_vcount: 72, power_pending: 76, power_flags: 80,
                 power_time_us: 84, power_count: 88, power_callback: 92, io_us: 96,
                 missing_open_us: 196, long_delay_us: 200, short_delay_us: 204, alloc_us: 208,
                 head_us: 212, free_us: 216, clock_us: 220 };
const IO_WORDS = 25;  // 5 file sizes x (open, seek to the end, seek to the start, read, close)
const VRAM_BYTES_PER_BUFFER = 512 * 272 * 4;
// The loader writes its report as soon as the console runs it. The main loop turns while the
// core's loader thread boots the console, faster or slower with the host's load and not with the
// boot's progress, so the bound is the runner's wall-clock one for the boot (plan.boot_seconds).
const REPORT_LOOK_FRAMES = 30;  // how often the memory is searched for the report
const STALL_FRAMES = 300;   // frames without a blank of the loader's: the console has stopped
let reportOffset = -1;  // where the report lies in the emulator's memory
let memoryBase = -1;    // where console address 0 would lie

function words() { return new Uint32Array(emu.module.HEAPU8.buffer); }

function findReport() {
    const heap = emu.module.HEAPU8;
    const w = words();
    const m0 = MAGIC.charCodeAt(0) | MAGIC.charCodeAt(1) << 8 | MAGIC.charCodeAt(2) << 16 |
               MAGIC.charCodeAt(3) << 24 >>> 0;
    // The record is 16-byte aligned in console memory, but the emulator's block for console
    // memory is not always 16-byte aligned in its own: every word is looked at.
    for (let i = w.indexOf(m0); i >= 0; i = w.indexOf(m0, i + 1)) {
        const offset = i * 4;
        let same = true;
        for (let k = 4; k < 16 && same; ++k)
            same = heap[offset + k] === (k < MAGIC.length ? MAGIC.charCodeAt(k) : 0);
        const self = w[i + 4];
        // the file's copy has no address yet; the running loader wrote its own
        if (same && self >= 0x08800000 && self < 0x0a000000) {
            reportOffset = offset;
            memoryBase = offset - self;
            emu.boot = { frames: emu.frames, seconds: (performance.now() - emu.coreStarted) / 1000 };
            say("loader report at console", "0x" + self.toString(16), "after", emu.boot.frames,
                "main-loop frames,", emu.boot.seconds.toFixed(1), "s after the core's start; console memory at",
                "heap offset", memoryBase, "(" + memoryBase % 16, "past 16-byte alignment)");
            return true;
        }
    }
    return false;
}

function readReport() {
    const w = words();
    const r = {};
    for (const [name, at] of Object.entries(FIELDS)) r[name] = w[(reportOffset + at) / 4];
    for (const name of ["load_result", "start_result", "read_probe", "power_callback"]) r[name] |= 0;
    r.io_us = Array.from(w.subarray((reportOffset + FIELDS.io_us) / 4, (reportOffset + FIELDS.io_us) / 4 + IO_WORDS));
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

function writeReportWord(name, value) {
    words()[(reportOffset + FIELDS[name]) / 4] = value >>> 0;
}

// A span's frame: the words that changed since its previous frame, as (index, value) pairs.
function recordSpanFrame(capture, blank, shown, wokeUs) {
    const span = emu.spans[capture.name] ||
        (emu.spans[capture.name] = { chunks: [], previous: new Uint32Array(VRAM_BYTES_PER_BUFFER / 4), seen: [], woke: [] });
    if (span.seen.length > 0 && span.seen[span.seen.length - 1] >= blank) return;  // no new blank yet
    const frame = new Uint32Array(emu.readBuffer(shown).buffer);
    const prev = span.previous;
    const changed = [];
    for (let i = 0; i < frame.length; ++i)
        if (frame[i] !== prev[i]) changed.push(i, frame[i]);
    prev.set(frame);
    const chunk = new Uint32Array(2 + changed.length);
    chunk[0] = blank;
    chunk[1] = changed.length / 2;
    chunk.set(changed, 2);
    span.chunks.push(chunk);
    span.seen.push(blank);
    span.woke.push(wokeUs);
}

// A span as one base64 text of the frame span format.
emu.spanBase64 = (name) => {
    const span = emu.spans[name];
    if (!span) return "";
    let text = "";
    for (const chunk of span.chunks) {
        const bytes = new Uint8Array(chunk.buffer);
        for (let i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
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
        if (emu.frames % REPORT_LOOK_FRAMES === 0 && !findReport() &&
            performance.now() - emu.coreStarted > emu.plan.boot_seconds * 1000)
            fail(`the loader never reported within ${emu.plan.boot_seconds} s of the core's start ` +
                 `(${emu.frames} main-loop frames; no console program running?)`);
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
    // When the loader woke after the blank: the plugin's draw thread, of higher priority, has
    // drawn its frame by then, so this is the blank's time plus that frame's drawing.
    const since = (r.time_us - r.start_time_us) | 0;
    if (r.start_time_us === 0 || since < 0) return true;
    const t = since / 1e6;
    const blank = (r.vcount - r.start_vcount) | 0;  // blanks since the one the plugin started at
    emu.t = t;
    emu.blank = blank;
    const plan = emu.plan;
    // A power event delivered since the last look: when the loader notified the callback.
    // The loader delivers it right after its wake at a blank and wakes once a blank, so the blank
    // it was delivered at is the one the report shows now.
    if (emu.powerSent && r.power_pending === 0) {
        emu.applied.push({ kind: "power", flags: emu.powerSent.flags, blank,
                           after_blank_us: ((r.power_time_us - r.time_us) | 0),
                           at_us: ((r.power_time_us - r.start_time_us) | 0), callback: r.power_callback });
        say("power", emu.powerSent.flags.toString(16), "delivered at", ((r.power_time_us - r.start_time_us) / 1e6).toFixed(6));
        emu.powerSent = null;
    }
    // The emulator samples the pad at each blank before it takes in the page's input for the
    // frame it runs next, so a pad step set now is first read at the blank after next: it is set
    // that early, and the runner gives the simulator the same blank.
    while (plan.pad.length > 0 && plan.pad[0].blank <= blank + PAD_LATENCY_BLANKS) {
        const step = plan.pad.shift();
        for (const [name, down] of Object.entries(step.set)) {
            const value = name.startsWith("stick_") ? (down ? STICK_FULL : 0) : (down ? 1 : 0);
            emu.module._simulate_input(0, PAD_IDS[name], value);
        }
        emu.applied.push({ kind: "pad", index: step.index, blank: blank + PAD_LATENCY_BLANKS });
        say("pad at blank", blank + PAD_LATENCY_BLANKS, JSON.stringify(step.set));
    }
    // One power event at a time: the loader delivers it after its next blank.
    if (!emu.powerSent && plan.power.length > 0 && plan.power[0].blank <= blank + 1) {
        const event = plan.power.shift();
        writeReportWord("power_flags", event.flags);
        writeReportWord("power_pending", 1);
        emu.powerSent = event;
    }
    // Spans: every frame from the span's first blank on, recorded as it goes.
    for (const span of plan.spans)
        if (blank >= span.blank && blank < span.blank + span.frames) recordSpanFrame(span, blank, r.shown, since);
    const spansDone = plan.spans.every((span) => blank >= span.blank + span.frames - 1);
    // A capture of the emulator's screen waits for a blank that shows the same picture again:
    // only then does the screen hold what the plugin drew after the previous blank.
    const screenReady = r.blanks_shown < r.blanks_per_picture;
    if (plan.captures.length > 0 && plan.captures[0].screen && r.blanks_per_picture < 2)
        fail("a capture of the screen output needs the half-rate loader");
    if (plan.captures.length > 0 && plan.captures[0].blank <= blank && (!plan.captures[0].screen || screenReady)) {
        emu.capture = Object.assign({}, plan.captures.shift(), { t, taken_blank: blank, report: r });
        emu.state = "paused";
        say("capture", emu.capture.name, "at blank", blank, "t", t.toFixed(3));
        return false;
    }
    if (plan.captures.length === 0 && spansDone && plan.power.length === 0 && !emu.powerSent &&
        blank >= plan.last_blank) {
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
    emu.coreStarted = performance.now();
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
