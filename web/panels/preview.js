// The preview and the pad: the console's screen running the plugin on the open files, its
// controls (play, frame, speed, restart, the date-time it pretends it is, the menu beneath), the
// on-screen pad and its keys, and the console's state.
import { BUFFER_WIDTH, SCREEN_LINES, SCREEN_WIDTH } from "../engine.js";
import { KEYS, Pad, name } from "../pad.js";
import { formatAt, localNow, parseAt } from "../date_time.js";
import { decodePng } from "../png.js";
import { $, app, dateChanged, on, say } from "../state.js";
import { tr } from "../words.js";

// One vertical blank of the console, in microseconds (59.94 Hz).
export const FRAME_US = 1001000 / 60;
// The moment the first message shows at full strength, as the simulator program's default still.
export const STARTUP_US = 3050000;
const MAX_FRAME_MS = 250;

const view = {
    pad: null, playing: true, speed: 1, picture: null, lastTs: null, costs: [],
    firstPreviewMs: null, image: null, words: null,
};

// Starts the plugin again on the files at the date-time set; past start-up when asked and the
// user keeps that box ticked.
export function boot(skipStartup) {
    app.engine.boot(app.at, view.picture);
    view.pad.releaseAll();
    if (skipStartup && $("skip-startup").checked) app.engine.runTo(STARTUP_US);
    draw();
}

export function draw() {
    const words = app.engine.buffer();
    const out = view.words;
    for (let y = 0; y < SCREEN_LINES; y++) {
        const row = y * BUFFER_WIDTH;
        const o = y * SCREEN_WIDTH;
        // The console shows no alpha: every pixel on the screen is opaque.
        for (let x = 0; x < SCREEN_WIDTH; x++) out[o + x] = words[row + x] | 0xff000000;
    }
    $("screen").getContext("2d").putImageData(view.image, 0, 0);
    if (view.firstPreviewMs === null) view.firstPreviewMs = performance.now();
}

// The clock's step in ms: browsers coarsen performance.now() (Chromium to 0.1 ms, Firefox without
// cross-origin isolation to whole ms), and a cost is shown to no more digits than it measures.
function clockStep() {
    let step = Infinity;
    let last = performance.now();
    for (let changes = 0, spins = 0; changes < 5 && spins < 1e7; spins++) {
        const t = performance.now();
        if (t !== last) {
            step = Math.min(step, t - last);
            last = t;
            changes++;
        }
    }
    return step;
}

let costDigits = null;

function ms(v) {
    return costDigits === 0 && v < 1 ? tr("under 1 ms") : tr("{1} ms", v.toFixed(costDigits));
}

// The frame cost: the run and the drawing of each animation frame, over the last ones.
function costLine() {
    if (!view.costs.length) return row(tr("frame cost"), tr("(none while paused)"));
    if (costDigits === null) {
        const step = clockStep();
        costDigits = step >= 0.995 ? 0 : step >= 0.0995 ? 1 : 2;
    }
    const sorted = [...view.costs].sort((a, b) => a - b);
    const median = sorted[sorted.length >> 1];
    return row(tr("frame cost"), costDigits === 0
        ? tr("{1}, at most {2} (last {3} frames; this browser's clock counts whole ms)", ms(median),
            ms(sorted[sorted.length - 1]), sorted.length)
        : tr("{1}, at most {2} (last {3} frames)", ms(median), ms(sorted[sorted.length - 1]), sorted.length));
}

// A line of the state: the label padded to one column (a wide character takes two).
function row(label, value) {
    const width = [...label].reduce((n, c) => n + (c.codePointAt(0) > 0x2e7f ? 2 : 1), 0);
    return label + " ".repeat(Math.max(1, 12 - width)) + value;
}

function showState() {
    const s = app.engine.state();
    const t = (s.time_us / 1e6).toFixed(3);
    const mode = { cycle: tr("cycle"), steady: tr("steady"), hidden: tr("hidden") }[s.mode] || s.mode;
    $("state").textContent = [
        row(tr("clock"), s.clock),
        row(tr("since start"), tr("{1} s", t)),
        row(tr("mode"), mode),
        row(tr("message"), `${s.count ? tr("{1} of {2}", s.index, s.count) : tr("none")}  ${s.message}`),
        row(tr("text colour"), tr("{1}  alpha {2}", s.text_color, s.text_alpha)),
        row(tr("back colour"), tr("{1}  alpha {2}", s.back_color, s.back_alpha)),
        row(tr("background"), s.background_on ? tr("on") : tr("off")),
        row(tr("offset"), tr("{1} lines", s.offset_lines)),
        costLine(),
    ].join("\n");
}

// The console runs for the real time passed times the speed, but in real time while a pad
// button is held: a press lasts on the console as long as it is held, so a tap is one press at
// any speed and a held chord repeats as often as on the console.
function tick(realMs) {
    const held = view.pad.anyHeld();
    const speed = held ? 1 : view.speed;
    $("speed-note").classList.toggle("on", held && view.speed > 1);
    const t0 = performance.now();
    app.engine.runFor(Math.min(realMs, MAX_FRAME_MS) * speed * 1000);
    view.pad.ran();
    draw();
    view.costs.push(performance.now() - t0);
    if (view.costs.length > 120) view.costs.shift();
}

function frame(ts) {
    if (view.playing && view.lastTs !== null) tick(ts - view.lastTs);
    view.lastTs = ts;
    showState();
    requestAnimationFrame(frame);
}

// Whether the pad's keys act: not while the focus is where typing or choosing takes them.
function showKeysOff(taker) {
    const note = $("keys-off");
    note.classList.toggle("on", Boolean(taker));
    if (!taker) return;
    note.textContent = taker.closest(".cm-editor")
        ? tr("The pad's keys are off while the editor has the focus: click the screen or the pad to use them.")
        : taker.closest("select")
            ? tr("The pad's keys are off while a list has the focus: click the screen or the pad to use them.")
            : tr("The pad's keys are off while a field has the focus: click the screen or the pad to use them.");
}

export function setPlaying(on) {
    view.playing = on;
    $("play").textContent = on ? tr("Pause") : tr("Play");
}

// A picture as RGBA bytes, cut to the frame. A PNG is read here, as the simulator program reads
// it, so a picture with transparency gives the same pixels in every browser; others through the
// browser's decoder.
async function pictureOf(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    let picture = decodePng(bytes);
    if (!picture) {
        const bitmap = await createImageBitmap(file, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
        const c = new OffscreenCanvas(bitmap.width, bitmap.height);
        c.getContext("2d").drawImage(bitmap, 0, 0);
        picture = { rgba: new Uint8Array(c.getContext("2d").getImageData(0, 0, bitmap.width, bitmap.height).data.buffer),
            width: bitmap.width, height: bitmap.height };
    }
    const w = Math.min(picture.width, BUFFER_WIDTH);
    const h = Math.min(picture.height, SCREEN_LINES);
    const rgba = new Uint8Array(w * h * 4);
    for (let y = 0; y < h; y++)
        rgba.set(picture.rgba.subarray(y * picture.width * 4, (y * picture.width + w) * 4), y * w * 4);
    return { rgba, width: w, height: h };
}

// A picture for the menu beneath the overlay (chosen, or dropped on the page).
export async function usePicture(file) {
    try {
        view.picture = await pictureOf(file);
        $("background").value = "picture";
        say(tr("The menu beneath is now {1}.", file.name));
        boot(true);
    } catch (e) {
        say(tr("{1} could not be read as a picture ({2}); the background stays", file.name, e.message || e), "error");
    }
}

// The screen's size on the page: a whole number of device pixels a console pixel (so every pixel
// shows alike), as many as the room beside the pad allows and, above its own size, as the
// window's height allows with the screen whole in view (the banner and the controls above it are
// short enough for twice its size at 1280×720); narrower than its own size, the width.
const PAD_BESIDE = "(min-width: 901px)";

function fitScreen() {
    const canvas = $("screen");
    const pad = $("pad");
    const style = getComputedStyle(pad);
    let room = pad.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 2; // the border
    if (window.matchMedia(PAD_BESIDE).matches)
        for (const side of pad.querySelectorAll(".side")) room -= side.offsetWidth + parseFloat(style.columnGap);
    const ratio = window.devicePixelRatio || 1;
    const top = canvas.getBoundingClientRect().top + window.scrollY;
    let k = Math.floor((room * ratio) / SCREEN_WIDTH);
    while (k > ratio && top + (k * SCREEN_LINES) / ratio + 2 > window.innerHeight) k--;
    const width = k >= 1 ? (k * SCREEN_WIDTH) / ratio : Math.max(room, 0);
    canvas.style.width = `${width}px`;
    canvas.style.height = `${(width * SCREEN_LINES) / SCREEN_WIDTH}px`;
}

function renderKeys() {
    $("keys").replaceChildren(...KEYS.map((k) => {
        const line = document.createElement("tr");
        line.innerHTML = "<td><kbd></kbd></td><td></td>";
        line.children[0].firstChild.textContent = k.key;
        line.children[1].textContent = name(k);
        return line;
    }));
}

export function setUp() {
    const canvas = $("screen");
    canvas.width = SCREEN_WIDTH;
    canvas.height = SCREEN_LINES;
    view.image = new ImageData(SCREEN_WIDTH, SCREEN_LINES);
    view.words = new Uint32Array(view.image.data.buffer);
    view.pad = new Pad((b, x, y) => app.engine.setPad(b, x, y));
    const query = new URLSearchParams(location.search).get("at");
    app.at = (query && parseAt(query)) || localNow();
    $("at").value = formatAt(app.at);

    $("play").onclick = () => setPlaying(!view.playing);
    $("step").onclick = () => {
        setPlaying(false);
        app.engine.runFor(FRAME_US);
        view.pad.ran();
        draw();
    };
    $("speed").onchange = (ev) => (view.speed = Number(ev.target.value));
    $("set-at").onclick = () => {
        const at = parseAt($("at").value);
        if (!at) return say(`"${$("at").value}" is not a date-time`, "error");
        app.at = at;
        dateChanged();
    };
    $("now").onclick = () => {
        app.at = localNow();
        $("at").value = formatAt(app.at);
        dateChanged();
    };
    $("restart").onclick = () => boot(false);
    $("background").onchange = (ev) => {
        if (ev.target.value === "wallpaper") {
            view.picture = null;
            boot(true);
        } else $("picture-input").click();
    };
    $("picture-input").onchange = (ev) => ev.target.files[0] && usePicture(ev.target.files[0]);
    view.pad.attachKeyboard(document, showKeysOff);
    view.pad.attachButtons($("pad"));
    $("release-all").onclick = () => view.pad.releaseAll();
    renderKeys();
    fitScreen();
    new ResizeObserver(fitScreen).observe($("pad"));
    window.addEventListener("resize", fitScreen);
    on("files", () => boot(true));
    on("language", () => {
        view.pad.label();
        renderKeys();
        setPlaying(view.playing);
    });
    on("date", () => boot(false));
}

// The first frame once the page is ready.
export function start() {
    if (!app.stick) boot(true);
    requestAnimationFrame(frame);
}

// What tests and the figures use.
export const previewHooks = {
    boot(at, skipStartup = false) {
        app.at = parseAt(at);
        $("at").value = formatAt(app.at);
        app.engine.boot(app.at, view.picture);
        if (skipStartup) app.engine.runTo(STARTUP_US);
        draw();
    },
    pause: () => setPlaying(false),
    play: () => setPlaying(true),
    runTo(us) { app.engine.runTo(us); view.pad.ran(); draw(); },
    runFor(us) { app.engine.runFor(us); view.pad.ran(); draw(); },
    // What one animation frame does after realMs of real time, paused or not.
    tick: (realMs) => tick(realMs),
    words: () => Array.from(app.engine.buffer()),
    state: () => app.engine.state(),
    firstPreviewMs: () => view.firstPreviewMs,
    clockStepMs: () => clockStep(),
    // The cost of n preview frames of one vertical blank each: the run and the drawing.
    frameCostMs(n) {
        const t0 = performance.now();
        for (let i = 0; i < n; i++) { app.engine.runFor(FRAME_US); draw(); }
        return (performance.now() - t0) / n;
    },
};
