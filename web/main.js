// The page: opens a memory stick, edits its data files with the checker's findings, previews the
// plugin running on the simulated console, lists the agenda and saves the files.
import { BUFFER_WIDTH, EDITIONS, SCREEN_LINES, SCREEN_WIDTH, loadEngine } from "./engine.js";
import { Editors } from "./editor.js";
import { KEYS, Pad } from "./pad.js";
import { DATA_FOLDER, MAX_EDIT_BYTES, StickError, entryTree, exampleTree, fileListTree,
    handleTree, openStick, zipTree } from "./stick.js";
import { decodeText, encodeLines } from "./text_file.js";

const $ = (id) => document.getElementById(id);

const MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December"];
// The data files, in the checker's order.
const DATA_FILES = [
    { name: "dayplate.ini", label: "Settings" },
    ...MONTHS.map((m, i) => ({ name: `msg${String(i + 1).padStart(2, "0")}.txt`, label: m })),
    { name: "msg_cd.txt", label: "Countdown" },
];
// One vertical blank of the console, in microseconds (59.94 Hz).
const FRAME_US = 1001000 / 60;
// The moment the first message shows at full strength, as the simulator program's default still.
const STARTUP_US = 3050000;
const EDIT_DELAY_MS = 400;
const MAX_FRAME_MS = 250;

const app = {
    engine: null, stick: null, editors: null, pad: null, meta: new Map(), findings: [],
    playing: true, speed: 1, at: null, picture: null, lastTs: null, pending: null,
    costs: [], firstPreviewMs: null, image: null, words: null,
    edition: null, wantedEdition: null, // the running edition, and the one last chosen
};

function say(text, kind = "info") {
    const m = $("message");
    m.textContent = text;
    m.className = kind;
}

// ---- date-time

function localNow() {
    const d = new Date();
    return { year: d.getFullYear(), month: d.getMonth() + 1, day: d.getDate(),
        hour: d.getHours(), minute: d.getMinutes(), second: d.getSeconds() };
}

function parseAt(text) {
    const m = /^(\d{4})-(\d{2})-(\d{2})(?:[T@ ](\d{2}):(\d{2})(?::(\d{2}))?)?$/.exec(text);
    if (!m) return null;
    const at = { year: +m[1], month: +m[2], day: +m[3], hour: m[4] === undefined ? 12 : +m[4],
        minute: +(m[5] || 0), second: +(m[6] || 0) };
    const check = new Date(Date.UTC(at.year, at.month - 1, at.day));
    if (check.getUTCMonth() !== at.month - 1 || at.hour > 23 || at.minute > 59 || at.second > 59) return null;
    return at;
}

function formatAt(at) {
    const p = (n, w = 2) => String(n).padStart(w, "0");
    return `${p(at.year, 4)}-${p(at.month)}-${p(at.day)}T${p(at.hour)}:${p(at.minute)}:${p(at.second)}`;
}

// ---- the stick and its files

function actualName(name) {
    if (!app.stick) return null;
    for (const n of app.stick.files.keys()) if (n.toLowerCase() === name) return n;
    return null;
}

async function openTree(loadTree, label, source, folder) {
    let opened;
    try {
        const tree = await loadTree();
        opened = await openStick(tree, label, source, folder);
    } catch (e) {
        if (e && e.name === "AbortError") return;
        say(e instanceof StickError ? e.message : `${label} could not be opened: ${e.message || e}; nothing was opened`, "error");
        return;
    }
    const { stick, folders } = opened;
    const unsaved = app.stick ? app.stick.changedNames() : [];
    if (unsaved.length && !confirm(`Open ${label} and drop the changes to ${unsaved.join(", ")}?`)) {
        say(`${label} was not opened: the changes to ${unsaved.join(", ")} are kept`, "warn");
        return;
    }
    app.stick = stick;
    app.reopen = (f) => openTree(loadTree, label, source, f);
    app.meta.clear();
    for (const [name, f] of stick.files) app.meta.set(name, decodeText(f.bytes));
    app.engine.setFiles([...stick.files].map(([name, f]) => [name, f.bytes]));
    app.editors.clear();
    const select = $("folder");
    select.replaceChildren(...folders.map((f) => new Option(f || "(the opened folder itself)", f)));
    select.value = stick.folder;
    $("folder-row").hidden = folders.length < 2 && stick.folder.toLowerCase() === DATA_FOLDER;
    $("stick-label").textContent = `${label}: ${stick.folder || "(top)"}`;
    $("write-back").disabled = !stick.canWriteBack();
    const notes = [];
    if (stick.folder.toLowerCase() !== DATA_FOLDER)
        notes.push(`the data folder is ${stick.folder || "the opened folder itself"}, not ${DATA_FOLDER} ` +
            "where the plugin looks: a download puts the files there");
    for (const u of stick.unreadable)
        notes.push(`${u.name} could not be read (${u.reason}): it is left out of a download`);
    say(notes.length ? `Opened ${label}; ` + notes.join("; ") : `Opened ${label}.`, notes.length ? "warn" : "info");
    const first = DATA_FILES.find((f) => actualName(f.name)) || DATA_FILES[0];
    renderFiles();
    showFile(first.name);
    refresh();
}

function renderFiles() {
    const list = $("files");
    list.replaceChildren();
    for (const f of DATA_FILES) {
        const li = document.createElement("li");
        const actual = actualName(f.name);
        const count = app.findings.filter((x) => x.file.toLowerCase() === f.name && x.severity !== "note").length;
        li.dataset.file = f.name;
        li.className = (actual ? "present" : "missing") +
            (actual && app.stick.changed(actual) ? " changed" : "") +
            (app.editors.current && app.editors.current.toLowerCase() === f.name ? " shown" : "");
        li.textContent = `${f.label} `;
        const small = document.createElement("small");
        small.textContent = actual ? actual + (count ? ` · ${count}⚠` : "") : "none: create";
        li.appendChild(small);
        li.onclick = () => (actual ? showFile(f.name) : createFile(f.name));
        list.appendChild(li);
    }
    const others = app.stick ? [...app.stick.files.keys()].filter((n) => !DATA_FILES.some((f) => f.name === n.toLowerCase())) : [];
    $("other-files").textContent = others.length ? `Also kept as they are: ${others.join(", ")}` : "";
}

function showFile(name) {
    const actual = actualName(name);
    if (!actual) return;
    const meta = app.meta.get(actual);
    const file = app.stick.files.get(actual);
    let readOnly = false;
    let note = "";
    if (file.bytes.length > MAX_EDIT_BYTES) {
        readOnly = true;
        note = `${actual} is ${(file.bytes.length / 1048576).toFixed(1)} MB, too large to edit here; it is kept as it is`;
    } else if (!meta.editable) {
        readOnly = true;
        note = `${actual} is not UTF-8 text: shown but not edited, so its bytes stay as they are`;
    } else if (meta.mixed) {
        note = `${actual} mixes line ends; an edit saves it with ${meta.eol === "\r\n" ? "CR LF" : meta.eol === "\r" ? "CR" : "LF"} throughout`;
    }
    $("file-note").textContent = note;
    app.editors.show(actual, readOnly && file.bytes.length > MAX_EDIT_BYTES ? "" : meta.text, readOnly);
    renderFiles();
}

function createFile(name) {
    if (!app.stick) return;
    const bytes = new Uint8Array(0);
    app.stick.files.set(name, { original: null, bytes });
    app.meta.set(name, decodeText(bytes));
    app.engine.writeFile(name, bytes);
    showFile(name);
    refresh();
}

function onEdit(name, lines) {
    const file = app.stick.files.get(name);
    file.bytes = encodeLines(lines, app.meta.get(name));
    app.engine.writeFile(name, file.bytes);
    clearTimeout(app.pending);
    app.pending = setTimeout(refresh, EDIT_DELAY_MS);
    renderFiles();
}

// After a change: the checker's findings, the agenda, and the plugin started again on the files.
function refresh() {
    clearTimeout(app.pending);
    app.pending = null;
    const report = app.engine.check();
    app.findings = report.findings;
    app.editors.showFindings(app.findings);
    const list = $("findings");
    list.replaceChildren(...app.findings.map((f) => {
        const li = document.createElement("li");
        li.className = f.severity;
        li.textContent = f.text;
        li.onclick = () => showFile(f.file.toLowerCase());
        return li;
    }));
    if (app.findings.length === 0) list.textContent = "The checker has nothing to say.";
    renderFiles();
    showAgenda();
    boot(true);
}

// The agenda runs on a console of its own: the preview is started again after it.
function showAgenda() {
    const days = Math.max(1, Math.min(366, parseInt($("agenda-days").value, 10) || 14));
    $("agenda").textContent = app.engine.agenda(app.at, days);
}

// ---- the preview

function boot(skipStartup) {
    app.engine.boot(app.at, app.picture);
    app.pad.releaseAll();
    if (skipStartup && $("skip-startup").checked) app.engine.runTo(STARTUP_US);
    draw();
}

function draw() {
    const words = app.engine.buffer();
    const out = app.words;
    for (let y = 0; y < SCREEN_LINES; y++) {
        const row = y * BUFFER_WIDTH;
        const o = y * SCREEN_WIDTH;
        // The console shows no alpha: every pixel on the screen is opaque.
        for (let x = 0; x < SCREEN_WIDTH; x++) out[o + x] = words[row + x] | 0xff000000;
    }
    $("screen").getContext("2d").putImageData(app.image, 0, 0);
    if (app.firstPreviewMs === null) app.firstPreviewMs = performance.now();
}

function showState() {
    const s = app.engine.state();
    const t = (s.time_us / 1e6).toFixed(3);
    $("state").textContent =
        `clock       ${s.clock}\nsince start ${t} s\nmode        ${s.mode}\n` +
        `message     ${s.count ? `${s.index} of ${s.count}` : "none"}  ${s.message}\n` +
        `text colour ${s.text_color}  alpha ${s.text_alpha}\nback colour ${s.back_color}  alpha ${s.back_alpha}\n` +
        `background  ${s.background_on ? "on" : "off"}\noffset      ${s.offset_lines} lines`;
}

function frame(ts) {
    if (app.playing && app.lastTs !== null) {
        const ms = Math.min(ts - app.lastTs, MAX_FRAME_MS) * app.speed;
        const t0 = performance.now();
        app.engine.runFor(ms * 1000);
        draw();
        app.costs.push(performance.now() - t0);
        if (app.costs.length > 120) app.costs.shift();
    }
    app.lastTs = ts;
    showState();
    requestAnimationFrame(frame);
}

function setPlaying(on) {
    app.playing = on;
    $("play").textContent = on ? "Pause" : "Play";
}

async function pictureOf(file) {
    const bitmap = await createImageBitmap(file, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const w = Math.min(bitmap.width, BUFFER_WIDTH);
    const h = Math.min(bitmap.height, SCREEN_LINES);
    const c = new OffscreenCanvas(w, h);
    const ctx = c.getContext("2d");
    ctx.drawImage(bitmap, 0, 0);
    return { rgba: new Uint8Array(ctx.getImageData(0, 0, w, h).data.buffer), width: w, height: h };
}

async function usePicture(file) {
    try {
        app.picture = await pictureOf(file);
        $("background").value = "picture";
        say(`The menu beneath is now ${file.name}.`);
        boot(true);
    } catch (e) {
        say(`${file.name} could not be read as a picture (${e.message || e}); the background stays`, "error");
    }
}

// ---- saving

function download() {
    if (!app.stick) return;
    const blob = new Blob([app.stick.zip()], { type: "application/zip" });
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = "dayplate-stick.zip";
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}

async function writeBack() {
    try {
        const names = await app.stick.writeBack();
        say(names.length ? `Wrote ${names.join(", ")} into the folder.` : "Nothing changed: nothing written.");
        renderFiles();
    } catch (e) {
        say(`Writing into the folder failed (${e.message || e}); a download still has every change`, "error");
    }
}

// ---- opening

async function openDropped(dt) {
    const item = dt.items && dt.items[0];
    const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    if (entry && entry.isDirectory)
        return openTree(() => entryTree(entry), `the folder ${entry.name}`, { kind: "folder" });
    const file = dt.files && dt.files[0];
    if (!file) return say("Drop a memory-stick folder, a .zip of one, or a picture for the background.", "warn");
    if (file.type.startsWith("image/")) return usePicture(file);
    if (/\.zip$/i.test(file.name) || file.type.includes("zip"))
        return openTree(async () => zipTree(new Uint8Array(await file.arrayBuffer()), file.name),
            file.name, { kind: "zip" });
    say(`${file.name} is neither a folder, a .zip nor a picture; nothing was opened`, "error");
}

async function openFolder() {
    if (window.showDirectoryPicker) {
        let handle;
        try {
            handle = await window.showDirectoryPicker({ mode: "readwrite" });
        } catch (e) {
            if (e.name !== "AbortError") say(`The folder could not be opened (${e.message})`, "error");
            return;
        }
        return openTree(() => handleTree(handle), `the folder ${handle.name}`, { kind: "folder", handle });
    }
    $("folder-input").click();
}

function renderKeys() {
    $("keys").replaceChildren(...KEYS.map((k) => {
        const tr = document.createElement("tr");
        tr.innerHTML = "<td><kbd></kbd></td><td></td>";
        tr.children[0].firstChild.textContent = k.key;
        tr.children[1].textContent = k.what;
        return tr;
    }));
}

function wire() {
    $("open-example").onclick = () => openTree(() => exampleTree("example"), "the example stick", { kind: "example" });
    $("open-folder").onclick = openFolder;
    $("folder-input").onchange = (ev) => {
        const files = [...ev.target.files];
        if (files.length) openTree(async () => fileListTree(files), "the chosen folder", { kind: "folder" });
        ev.target.value = "";
    };
    $("zip-input").onchange = (ev) => {
        const file = ev.target.files[0];
        if (file) openTree(async () => zipTree(new Uint8Array(await file.arrayBuffer()), file.name), file.name, { kind: "zip" });
        ev.target.value = "";
    };
    $("folder").onchange = (ev) => app.reopen && app.reopen(ev.target.value);
    $("download").onclick = download;
    $("write-back").onclick = writeBack;
    $("play").onclick = () => setPlaying(!app.playing);
    $("step").onclick = () => {
        setPlaying(false);
        app.engine.runFor(FRAME_US);
        draw();
    };
    $("speed").onchange = (ev) => (app.speed = Number(ev.target.value));
    $("set-at").onclick = () => {
        const at = parseAt($("at").value);
        if (!at) return say(`"${$("at").value}" is not a date-time`, "error");
        app.at = at;
        showAgenda();
        boot(false);
    };
    $("now").onclick = () => {
        app.at = localNow();
        $("at").value = formatAt(app.at);
        showAgenda();
        boot(false);
    };
    $("restart").onclick = () => boot(false);
    $("background").onchange = (ev) => {
        if (ev.target.value === "wallpaper") {
            app.picture = null;
            boot(true);
        } else $("picture-input").click();
    };
    $("picture-input").onchange = (ev) => ev.target.files[0] && usePicture(ev.target.files[0]);
    $("agenda-days").onchange = () => {
        showAgenda();
        boot(true);
    };
    window.addEventListener("beforeunload", (ev) => {
        if (app.stick && app.stick.changedNames().length) ev.preventDefault();
    });
    document.addEventListener("dragover", (ev) => ev.preventDefault());
    document.addEventListener("drop", (ev) => {
        ev.preventDefault();
        openDropped(ev.dataTransfer).catch((e) => say(`The drop could not be read (${e.message || e})`, "error"));
    });
    app.pad.attachKeyboard(document);
    app.pad.attachButtons($("pad"));
    renderKeys();
    if (EDITIONS.length > 1) {
        $("edition-row").hidden = false;
        $("edition").replaceChildren(...EDITIONS.map((e) => new Option(e.label, e.id)));
        $("edition").onchange = (ev) => switchEdition(EDITIONS.find((e) => e.id === ev.target.value));
    }
}

// Another edition's program takes over the same files.
// Only the last one chosen takes over, should the user choose again while one still loads.
async function switchEdition(edition) {
    app.wantedEdition = edition;
    let engine;
    try {
        engine = await loadEngine(edition);
    } catch (e) {
        if (app.wantedEdition !== edition) return;
        say(`The ${edition.label} edition could not be loaded (${e.message || e})`, "error");
        $("edition").value = app.edition.id; // the running one stays
        app.wantedEdition = app.edition;
        return;
    }
    if (app.wantedEdition !== edition) return;
    app.engine = engine;
    app.edition = edition;
    if (app.stick) app.engine.setFiles([...app.stick.files].map(([name, f]) => [name, f.bytes]));
    say(`The preview, the checker and the agenda now run the ${edition.label} edition.`);
    refresh();
}

// What tests and the figures use.
window.dayplate = {
    ready: false,
    boot(at, skipStartup = false) {
        app.at = parseAt(at);
        $("at").value = formatAt(app.at);
        app.engine.boot(app.at, app.picture);
        if (skipStartup) app.engine.runTo(STARTUP_US);
        draw();
    },
    pause: () => setPlaying(false),
    play: () => setPlaying(true),
    runTo(us) { app.engine.runTo(us); draw(); },
    runFor(us) { app.engine.runFor(us); draw(); },
    words: () => Array.from(app.engine.buffer()),
    state: () => app.engine.state(),
    findings: () => app.findings,
    firstPreviewMs: () => app.firstPreviewMs,
    // What the folder picker gives, from any directory handle (tests: the origin's private one).
    openHandle: (handle) => openTree(() => handleTree(handle), `the folder ${handle.name}`,
        { kind: "folder", handle }),
    // The cost of n preview frames of one vertical blank each: the run and the drawing.
    frameCostMs(n) {
        const t0 = performance.now();
        for (let i = 0; i < n; i++) { app.engine.runFor(FRAME_US); draw(); }
        return (performance.now() - t0) / n;
    },
};

async function main() {
    try {
        app.engine = await loadEngine();
        app.edition = EDITIONS[0];
    } catch (e) {
        say(`The page's program could not be loaded (${e.message || e})`, "error");
        return;
    }
    const canvas = $("screen");
    canvas.width = SCREEN_WIDTH;
    canvas.height = SCREEN_LINES;
    app.image = new ImageData(SCREEN_WIDTH, SCREEN_LINES);
    app.words = new Uint32Array(app.image.data.buffer);
    app.editors = new Editors($("editor"), onEdit);
    app.pad = new Pad((b, x, y) => app.engine.setPad(b, x, y));
    const query = new URLSearchParams(location.search).get("at");
    app.at = (query && parseAt(query)) || localNow();
    $("at").value = formatAt(app.at);
    wire();
    await openTree(() => exampleTree("example"), "the example stick", { kind: "example" });
    if (!app.stick) boot(true);
    requestAnimationFrame(frame);
    window.dayplate.ready = true;
}

main();
