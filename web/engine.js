// The WebAssembly program (web/bindings.cpp): the stick laid out in its in-memory file system,
// the checker, the settings keys, the agenda and the simulated console running the plugin. The
// checker runs on a second instance in a worker, so that no keystroke waits for it (a large file
// takes it seconds), and the reviews of an import or of holidays on a third, so that a large
// calendar freezes nothing; where a worker cannot start, on the page's own.

const STICK_ROOT = "/stick";
const STICK_DATA = `${STICK_ROOT}/seplugins/dayplate`;
export const BUFFER_WIDTH = 512;
export const SCREEN_WIDTH = 480;
export const SCREEN_LINES = 272;

// The programs the page can run, one per edition of the plugin's font; the first is the default.
// Each is a script defining its factory, the module inside it (no fetch: the page also opens from
// file://). The default one is inside the page itself; another is loaded when chosen.
export const EDITIONS = [
    { id: "standard", label: "Standard", script: "dayplate.js", factory: "createDayplate" },
    { id: "kanji", label: "Kanji", script: "dayplate-kanji.js", factory: "createDayplateKanji" },
];

function loadScript(src) {
    return new Promise((resolve, reject) => {
        const s = document.createElement("script");
        s.src = src;
        s.onload = resolve;
        s.onerror = () => reject(new Error(`could not load ${src}`));
        document.head.appendChild(s);
    });
}

// The zone database for the calendar import (web/zones.mjs), loaded when first needed: the zone
// files once each, the names that are links to another zone as links.
const ZONE_FOLDER = "/usr/share/zoneinfo";

// Lays the zone database out where libical reads it, in a program's file system (this runs in
// the workers too: it uses nothing from around it).
function layZones(fs, z) {
    const folder = "/usr/share/zoneinfo";
    const dir = (p) => p.slice(0, p.lastIndexOf("/"));
    for (const [name, at, length] of z.files) {
        const p = `${folder}/${name}`;
        fs.mkdirTree(dir(p));
        fs.writeFile(p, z.bytes.subarray(at, at + length));
    }
    for (const [name, target] of z.links) {
        const p = `${folder}/${name}`;
        fs.mkdirTree(dir(p));
        fs.symlink(target, p);
    }
}

// A review in a program whose stick (and, for an import, zone database) is laid out: the
// command's dry run, `import` with the calendar put at the stick's top for the run under its own
// name, `holidays`, or `check --fix` (every fix, or the one of the finding of job.rule at
// job.file:job.line). {report, files: [name, bytes] the command would write, each old file as
// NAME.bak beside the new one}. Runs a console of its own in the program (web/import_bindings.cpp).
// It runs in the workers too: it uses nothing from around it.
function reviewIn(m, job) {
    const text = (t) => {
        const n = m.lengthBytesUTF8(t) + 1;
        const p = m._malloc(n);
        m.stringToUTF8(t, p, n);
        return p;
    };
    const o = job.options;
    if (job.op === "import") {
        const path = `/stick/${job.name}`;
        m.FS.writeFile(path, job.bytes);
        const strings = [text(job.name), text(o.zone), text(o.ageTemplate || "")];
        try {
            m._dp_import(strings[0], o.from.year, o.from.month, o.from.day, o.months, strings[1],
                o.countdown ? 1 : 0, o.ages ? 1 : 0, strings[2], 1);
        } finally {
            for (const p of strings) m._free(p);
            m.FS.unlink(path);
        }
    } else if (job.op === "fix") {
        const strings = [text(job.file), text(job.rule)];
        try {
            m._dp_fix(strings[0], job.line, strings[1]);
        } finally {
            for (const p of strings) m._free(p);
        }
    } else m._dp_holidays(o.from.year, o.from.month, o.from.day, o.months, 1);
    const report = JSON.parse(m.UTF8ToString(m._dp_result()));
    const files = [];
    const folder = "/review";
    if (m.FS.analyzePath(folder).exists) {
        for (const name of m.FS.readdir(folder)) {
            if (name === "." || name === "..") continue;
            files.push([name, m.FS.readFile(`${folder}/${name}`)]);
            m.FS.unlink(`${folder}/${name}`);
        }
    }
    return { report, files };
}
let zoneData = null;

async function zones() {
    if (!zoneData) {
        if (!globalThis.dayplateZones) await loadScript("dayplate-zones.js");
        const z = globalThis.dayplateZones;
        if (!z) throw new Error("dayplate-zones.js holds no zones");
        const binary = atob(z.data);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
        zoneData = { files: z.files, links: z.links, bytes };
    }
    return zoneData;
}

// The console modules the page installs (scripts/web.sh), loaded when first needed: edition id
// -> bytes, or absent when the page was built without them.
let moduleData = null;

export async function consoleModule(id) {
    if (!moduleData) {
        if (!globalThis.dayplateModules) await loadScript("dayplate-modules.js");
        moduleData = globalThis.dayplateModules || {};
    }
    const base64 = moduleData[id];
    return base64 ? Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)) : null;
}

// Where the installer's stick is laid out: the stick's top folder as INSTALL_ROOT/stick, the
// module and the example data folder beside it (web/install_bindings.cpp).
const INSTALL_ROOT = "/install";
export const INSTALL_MODULE = "dayplate.prx";
// The example data folder at the path it has in the project, which the page carries: the
// install names it where it says what it made the stick's data folder from.
const INSTALL_EXAMPLE = "examples/stick/seplugins/dayplate";

// Where what a journal names is laid out for settling it (web/settle_bindings.cpp).
const SETTLE_ROOT = "/settle";

// Makes dir hold exactly folders (paths, "/" between their parts) and files (path -> bytes).
function layTree(fs, dir, folders, files) {
    const remove = (p) => {
        if (!fs.analyzePath(p).exists) return;
        if (fs.isDir(fs.lstat(p).mode)) {
            for (const name of fs.readdir(p)) if (name !== "." && name !== "..") remove(`${p}/${name}`);
            fs.rmdir(p);
        } else fs.unlink(p);
    };
    remove(dir);
    fs.mkdirTree(dir);
    for (const f of folders) fs.mkdirTree(`${dir}/${f}`);
    for (const [path, bytes] of files) {
        fs.mkdirTree(`${dir}/${path}`.slice(0, `${dir}/${path}`.lastIndexOf("/")));
        fs.writeFile(`${dir}/${path}`, bytes);
    }
}

// What dir holds: {folders: Set of paths, files: Map path -> bytes}.
function readTree(fs, dir) {
    const folders = new Set();
    const files = new Map();
    const walk = (at, prefix) => {
        for (const name of fs.readdir(at)) {
            if (name === "." || name === "..") continue;
            const p = `${at}/${name}`;
            if (fs.isDir(fs.lstat(p).mode)) {
                folders.add(prefix + name);
                walk(p, `${prefix}${name}/`);
            } else files.set(prefix + name, fs.readFile(p));
        }
    };
    walk(dir, "");
    return { folders, files };
}

export async function loadEngine(edition = EDITIONS[0]) {
    if (typeof window[edition.factory] !== "function") await loadScript(edition.script);
    if (typeof window[edition.factory] !== "function") throw new Error(`${edition.script} holds no program`);
    const m = await window[edition.factory]();
    return new Engine(m, window[edition.factory]);
}

// The worker's code: the program's files and its checker, answering each check with its report,
// and each review with its report and files (reviewIn, layZones: their own texts, passed in).
function programWorker(factory, reviewIn, layZones) {
    const folder = "/stick/seplugins/dayplate";
    const ready = factory().then((m) => { m.FS.mkdirTree(folder); return m; });
    const clear = (fs, dir) => {
        for (const name of fs.readdir(dir)) {
            if (name === "." || name === "..") continue;
            const p = `${dir}/${name}`;
            if (fs.isDir(fs.stat(p).mode)) { clear(fs, p); fs.rmdir(p); } else fs.unlink(p);
        }
    };
    const write = (m, name, bytes) => {
        const path = `${folder}/${name}`;
        const dir = path.slice(0, path.lastIndexOf("/"));
        if (dir !== folder) m.FS.mkdirTree(dir);
        m.FS.writeFile(path, bytes);
    };
    self.onmessage = async (ev) => {
        const m = await ready;
        const msg = ev.data;
        if (msg.op === "language") {
            if (m._dp_set_language) {
                const n = m.lengthBytesUTF8(msg.id) + 1;
                const p = m._malloc(n);
                m.stringToUTF8(msg.id, p, n);
                m._dp_set_language(p);
                m._free(p);
            }
        } else if (msg.op === "set") {
            clear(m.FS, folder);
            for (const [name, bytes] of msg.files) write(m, name, bytes);
        } else if (msg.op === "write") write(m, msg.name, msg.bytes);
        else if (msg.op === "check") {
            m._dp_check();
            self.postMessage({ id: msg.id, report: m.UTF8ToString(m._dp_result()) });
        } else if (msg.op === "zones") layZones(m.FS, msg.zones);
        else if (msg.op === "review") {
            clear(m.FS, folder);
            for (const [name, bytes] of msg.job.files) write(m, name, bytes);
            const answer = reviewIn(m, msg.job);
            self.postMessage({ id: msg.id, ...answer }, answer.files.map(([, bytes]) => bytes.buffer));
        }
    };
}

// The factory's own text (the module is inside it) with the worker's code, as a worker.
function startWorker(factory) {
    try {
        const source = `var _scriptDir;\nvar factory = ${factory.toString()};\n` +
            `(${programWorker.toString()})(factory, ${reviewIn.toString()}, ${layZones.toString()});\n`;
        const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
        const worker = new Worker(url);
        URL.revokeObjectURL(url);
        return worker;
    } catch {
        return null;
    }
}

export class Engine {
    // factory: the program's, for the checker's worker, started at the first check (not before
    // the first preview, which it would slow).
    constructor(m, factory) {
        this.m = m;
        m.FS.mkdirTree(STICK_DATA);
        this.factory = factory;
        this.worker = null;
        this.program = factory; // for the reviews' worker, started at the first review
        this.reviewer = null;
        this.reviewerZones = false; // whether the zone database is laid out there
        this.reviews = new Map(); // review id -> {resolve, job}
        this.lastReview = 0;
        this.asked = 0; // the last check asked for; older answers are dropped
        this.waiting = new Map(); // check id -> resolve
        this.inFlight = false; // one check at a time: changes meanwhile make one more, not a queue
        this.language = "en";
    }

    // A C string of the program's for the call, freed after it.
    withString(text, call) {
        const n = this.m.lengthBytesUTF8(text) + 1;
        const p = this.m._malloc(n);
        this.m.stringToUTF8(text, p, n);
        try {
            return call(p);
        } finally {
            this.m._free(p);
        }
    }

    // The language of the words the program makes from now on (findings, the import's, doctor's),
    // the checker's worker's too; a program built without the catalogue speaks English.
    setLanguage(id) {
        this.language = id;
        if (this.m._dp_set_language) this.withString(id, (p) => this.m._dp_set_language(p));
        for (const w of [this.worker, this.reviewer]) if (w) w.postMessage({ op: "language", id });
    }

    hasCatalogue() {
        return typeof this.m._dp_tr === "function";
    }

    // The catalogue's text for the English one (with the translator's context when given).
    translate(english, context) {
        if (!this.m._dp_tr) return english;
        if (context === undefined) return this.withString(english, (p) => this.m.UTF8ToString(this.m._dp_tr(p)));
        return this.withString(context, (c) => this.withString(english, (p) => this.m.UTF8ToString(this.m._dp_trc(c, p))));
    }

    startWorker() {
        const worker = this.factory && startWorker(this.factory);
        this.factory = null;
        if (!worker) return;
        this.worker = worker;
        worker.onmessage = (ev) => {
            this.inFlight = false;
            const report = ev.data.id === this.asked ? JSON.parse(ev.data.report) : null;
            for (const [id, resolve] of this.waiting)
                if (id <= ev.data.id) { this.waiting.delete(id); resolve(id === this.asked ? report : null); }
            if (this.waiting.size) this.send(this.asked);
        };
        // A worker that fails: the checks it was asked go to the page's own instance.
        worker.onerror = (ev) => {
            ev.preventDefault();
            this.worker = null;
            worker.terminate();
            for (const [id, resolve] of this.waiting) resolve(id === this.asked ? this.checkHere() : null);
            this.waiting.clear();
        };
        // The files so far, from this instance's file system.
        const files = [];
        const fs = this.m.FS;
        const walk = (dir, prefix) => {
            for (const name of fs.readdir(dir)) {
                if (name === "." || name === "..") continue;
                const p = `${dir}/${name}`;
                if (fs.isDir(fs.stat(p).mode)) walk(p, `${prefix}${name}/`);
                else files.push([prefix + name, fs.readFile(p)]);
            }
        };
        walk(STICK_DATA, "");
        worker.postMessage({ op: "language", id: this.language });
        worker.postMessage({ op: "set", files });
    }

    result() {
        return this.m.UTF8ToString(this.m._dp_result());
    }

    // The data folder's files as the console would hold them: name -> bytes (relative paths).
    setFiles(files) {
        const fs = this.m.FS;
        const clear = (dir) => {
            for (const name of fs.readdir(dir)) {
                if (name === "." || name === "..") continue;
                const p = `${dir}/${name}`;
                if (fs.isDir(fs.stat(p).mode)) { clear(p); fs.rmdir(p); } else fs.unlink(p);
            }
        };
        clear(STICK_DATA);
        for (const [name, bytes] of files) this.writeFile(name, bytes, false);
        if (this.worker) this.worker.postMessage({ op: "set", files });
    }

    writeFile(name, bytes, toChecker = true) {
        if (toChecker && this.worker) this.worker.postMessage({ op: "write", name, bytes });
        const path = `${STICK_DATA}/${name}`;
        const dir = path.slice(0, path.lastIndexOf("/"));
        if (dir !== STICK_DATA) this.m.FS.mkdirTree(dir);
        this.m.FS.writeFile(path, bytes);
    }

    // The checker's report on the files as they are now: {status, findings, more}; null when a
    // later check was asked for before this one answered.
    check() {
        const id = ++this.asked;
        if (this.factory) this.startWorker();
        if (!this.worker) return Promise.resolve(this.checkHere());
        return new Promise((resolve) => {
            this.waiting.set(id, resolve);
            if (!this.inFlight) this.send(id);
        });
    }

    send(id) {
        this.inFlight = true;
        this.worker.postMessage({ op: "check", id });
    }

    close() {
        if (this.worker) this.worker.terminate();
        this.worker = null;
        this.factory = null;
        if (this.reviewer) this.reviewer.terminate();
        this.reviewer = null;
        this.program = null;
    }

    startReviewer() {
        const worker = this.program && startWorker(this.program);
        this.program = null;
        if (!worker) return;
        this.reviewer = worker;
        worker.postMessage({ op: "language", id: this.language });
        worker.onmessage = (ev) => {
            const waiting = this.reviews.get(ev.data.id);
            this.reviews.delete(ev.data.id);
            if (waiting) waiting.resolve({ report: ev.data.report, files: ev.data.files, here: false });
        };
        // A worker that fails: its reviews run on the page's own instance.
        worker.onerror = (ev) => {
            ev.preventDefault();
            this.reviewer = null;
            worker.terminate();
            for (const { resolve, job } of this.reviews.values()) this.reviewHere(job).then(resolve);
            this.reviews.clear();
        };
    }

    // A review of `import`, `holidays` or `fix` (the command's dry run) on the files given (name ->
    // bytes, as setFiles takes them): job {op: "import" | "holidays" | "fix", files, options: {from:
    // {year, month, day}, months, and for an import zone, countdown, ages, ageTemplate}, for an
    // import the calendar's name and bytes, for a fix the finding's file, line and rule ("" and
    // 0 for every fix)}. Resolves to {report, files: [name, bytes] it would
    // write, here: whether it ran on the page's own instance, whose preview must then be booted
    // again}.
    async review(job) {
        if (this.program) this.startReviewer();
        if (!this.reviewer) return this.reviewHere(job);
        if (job.op === "import" && !this.reviewerZones) {
            this.reviewer.postMessage({ op: "zones", zones: await zones() });
            this.reviewerZones = true;
        }
        const id = ++this.lastReview;
        return new Promise((resolve) => {
            this.reviews.set(id, { resolve, job });
            this.reviewer.postMessage({ op: "review", id, job });
        });
    }

    async reviewHere(job) {
        if (job.op === "import") await this.loadZones();
        this.setFiles(job.files);
        return { ...reviewIn(this.m, job), here: true };
    }

    checkHere() {
        this.m._dp_check();
        return JSON.parse(this.result());
    }

    // The data folder's files as they are now in the program's file system: name -> bytes.
    dataFiles() {
        const fs = this.m.FS;
        const out = new Map();
        const walk = (dir, prefix) => {
            for (const name of fs.readdir(dir)) {
                if (name === "." || name === "..") continue;
                const p = `${dir}/${name}`;
                if (fs.isDir(fs.stat(p).mode)) walk(p, `${prefix}${name}/`);
                else out.set(prefix + name, fs.readFile(p));
            }
        };
        walk(STICK_DATA, "");
        return out;
    }

    // Lays the zone database out where libical reads it, once for this program.
    async loadZones() {
        if (this.zonesLaid) return;
        layZones(this.m.FS, await zones());
        this.zonesLaid = true;
    }

    // Lays out a stick's top folder for install and doctor: folders (paths, "/" between their
    // parts) and files (path -> bytes), the module to install (or null) and the example data
    // folder's files (name -> bytes).
    layInstall(folders, files, module, example) {
        const fs = this.m.FS;
        fs.chdir("/"); // the commands run from INSTALL_ROOT, and a folder in use is not removed
        layTree(fs, INSTALL_ROOT, new Set(), new Map());
        layTree(fs, `${INSTALL_ROOT}/stick`, folders, files);
        const put = (p, bytes) => {
            fs.mkdirTree(p.slice(0, p.lastIndexOf("/")));
            fs.writeFile(p, bytes);
        };
        if (module) put(`${INSTALL_ROOT}/${INSTALL_MODULE}`, module);
        fs.mkdirTree(`${INSTALL_ROOT}/${INSTALL_EXAMPLE}`);
        for (const [name, bytes] of example) put(`${INSTALL_ROOT}/${INSTALL_EXAMPLE}/${name}`, bytes);
    }

    // The laid-out stick as it is now: {folders: Set of paths, files: Map path -> bytes}.
    installTree() {
        return readTree(this.m.FS, `${INSTALL_ROOT}/stick`);
    }

    // Lays out what a journal at the top of an opened folder names, for settling it with the
    // stick layer's own C++: folders (paths) and files (path -> bytes), the folder named name.
    laySettle(name, folders, files) {
        this.m.FS.chdir("/");
        layTree(this.m.FS, SETTLE_ROOT, new Set(), new Map());
        layTree(this.m.FS, `${SETTLE_ROOT}/${name}`, folders, files);
        this.settleName = name;
    }

    // The journal laid out: {status, journal, finishes, pending, notes, error}, settled unless
    // lookOnly (web/settle_bindings.cpp).
    settle(lookOnly) {
        this.m.FS.chdir(SETTLE_ROOT); // the notes name the folder as the command line names a stick
        this.withString(this.settleName, (p) => this.m._dp_settle(p, lookOnly ? 1 : 0));
        this.m.FS.chdir("/");
        return JSON.parse(this.result());
    }

    // The laid-out folder as settling left it: {folders, files}.
    settleTree() {
        return readTree(this.m.FS, `${SETTLE_ROOT}/${this.settleName}`);
    }

    // `dayplate install stick --module dayplate.prx --example example [--list LIST]` on the
    // laid-out stick: {status, said, error}.
    install(list = "") {
        const n = this.m.lengthBytesUTF8(list) + 1;
        const p = this.m._malloc(n);
        this.m.stringToUTF8(list, p, n);
        const q = [INSTALL_MODULE, INSTALL_EXAMPLE].map((t) => {
            const k = this.m.lengthBytesUTF8(t) + 1;
            const r = this.m._malloc(k);
            this.m.stringToUTF8(t, r, k);
            return r;
        });
        try {
            this.m._dp_install(q[0], q[1], p);
        } finally {
            for (const r of [p, ...q]) this.m._free(r);
        }
        return JSON.parse(this.result());
    }

    // `dayplate doctor stick --example example` on the laid-out stick: {stick, error, status,
    // findings}.
    doctor() {
        const k = this.m.lengthBytesUTF8(INSTALL_EXAMPLE) + 1;
        const r = this.m._malloc(k);
        this.m.stringToUTF8(INSTALL_EXAMPLE, r, k);
        try {
            this.m._dp_doctor(r);
        } finally {
            this.m._free(r);
        }
        return JSON.parse(this.result());
    }

    // The zones the import knows by name (the zone database's list), sorted; after loadZones.
    zoneNames() {
        const text = this.m.FS.readFile(`${ZONE_FOLDER}/zone.tab`, { encoding: "utf8" });
        return text.split("\n").filter((l) => l && l[0] !== "#").map((l) => l.split("\t")[2]).sort();
    }

    agenda(date, days) {
        this.m._dp_agenda(date.year, date.month, date.day, days);
        return this.result();
    }

    // {year, month, days: [{day, weekday (0 Sunday), messages, text}], findings (the lines for
    // the month's files the plugin misreads)}; runs a console of its own.
    agendaMonth(year, month) {
        this.m._dp_agenda_month(year, month);
        return JSON.parse(this.result());
    }

    // {present, readable, keys: [{name, kind ("colour" or "number"), meaning, min, max,
    // fallback, default, value, line}]}: the settings file as the checker reads it.
    settings() {
        this.m._dp_settings();
        return JSON.parse(this.result());
    }

    // at: {year, month, day, hour, minute, second}; picture: {rgba, width, height} or null.
    boot(at, picture) {
        const m = this.m;
        let ptr = 0;
        if (picture) {
            ptr = m._malloc(picture.rgba.length);
            m.HEAPU8.set(picture.rgba, ptr);
        }
        m._dp_boot(at.year, at.month, at.day, at.hour, at.minute, at.second, ptr,
            picture ? picture.width : 0, picture ? picture.height : 0);
        if (ptr) m._free(ptr);
    }

    runFor(us) { this.m._dp_run_for(us); }
    runTo(us) { this.m._dp_run_to(us); }
    timeUs() { return this.m._dp_time_us(); }
    setPad(buttons, x, y) { this.m._dp_set_pad(buttons, x, y); }

    state() {
        this.m._dp_state();
        return JSON.parse(this.result());
    }

    // The displayed buffer as words (a view: valid until the program's memory grows).
    buffer() {
        return new Uint32Array(this.m.HEAPU8.buffer, this.m._dp_buffer(), BUFFER_WIDTH * SCREEN_LINES);
    }
}
