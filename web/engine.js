// The WebAssembly program (web/bindings.cpp): the stick laid out in its in-memory file system,
// the checker, the agenda and the simulated console running the plugin.

const STICK_DATA = "/stick/seplugins/dayplate";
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

export async function loadEngine(edition = EDITIONS[0]) {
    if (typeof window[edition.factory] !== "function") await loadScript(edition.script);
    if (typeof window[edition.factory] !== "function") throw new Error(`${edition.script} holds no program`);
    const m = await window[edition.factory]();
    return new Engine(m);
}

export class Engine {
    constructor(m) {
        this.m = m;
        m.FS.mkdirTree(STICK_DATA);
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
        for (const [name, bytes] of files) this.writeFile(name, bytes);
    }

    writeFile(name, bytes) {
        const path = `${STICK_DATA}/${name}`;
        const dir = path.slice(0, path.lastIndexOf("/"));
        this.m.FS.mkdirTree(dir);
        this.m.FS.writeFile(path, bytes);
    }

    check() {
        this.m._dp_check();
        return JSON.parse(this.result());
    }

    agenda(date, days) {
        this.m._dp_agenda(date.year, date.month, date.day, days);
        return this.result();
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
