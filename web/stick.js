// A memory stick opened in the page: where its data folder is, that folder's files as they were
// read and as they are now, and saving them: a zip laid out as seplugins/dayplate/, or written
// back into the opened folder. A file the user did not change is never rewritten.
import { zipSync } from "fflate";

import { writeAll } from "./folder_write.js";
import { sameBytes } from "./text_file.js";
import { tr } from "./words.js";
import { readDirectory, readEntry } from "./zip_reader.js";

export const DATA_FOLDER = "seplugins/dayplate/";
// The plugin reads a whole file into memory; one far larger than any reminder list is kept as it
// is but not edited.
export const MAX_EDIT_BYTES = 4 << 20;
// A stick's data folder beyond this is not read at all.
export const MAX_DATA_BYTES = 256 << 20;
// How deep the search for a data folder goes, and how many entries it looks at.
const MAX_DEPTH = 6;
const MAX_ENTRIES = 50000;

export class StickError extends Error {}

const DATA_NAME = /^(dayplate\.ini|msg(0[1-9]|1[0-2])\.txt|msg_cd\.txt)$/i;

// Folders (paths ending in "/") that hold at least one of the plugin's file names; the one the
// console would use first: seplugins/dayplate/ at the top, then any .../seplugins/dayplate/.
export function dataFolders(paths) {
    const folders = new Set();
    for (const p of paths) {
        const cut = p.lastIndexOf("/") + 1;
        if (DATA_NAME.test(p.slice(cut))) folders.add(p.slice(0, cut));
    }
    const rank = (f) => (f.toLowerCase() === DATA_FOLDER ? 0 :
        f.toLowerCase().endsWith("/" + DATA_FOLDER) ? 1 : 2);
    return [...folders].sort((a, b) => rank(a) - rank(b) || a.length - b.length || (a < b ? -1 : 1));
}

// Folders a tree names that are where the console looks for its files (seplugins/dayplate/ at
// the top, then any .../seplugins/dayplate/), in that order.
function emptyDataFolders(named) {
    const data = named.filter((f) => f.toLowerCase() === DATA_FOLDER || f.toLowerCase().endsWith("/" + DATA_FOLDER));
    return data.sort((a, b) => a.length - b.length || (a < b ? -1 : 1));
}

// A tree is a list of {path, size, read: async () => Uint8Array}, paths relative to what was
// opened, "/" between folders; a folder it names on its own (so an empty one too) is {path
// ending in "/", folder: true}.

// The example stick the page carries inside it (scripts/web.sh puts it there): path -> base64.
export async function exampleTree(files = window.DAYPLATE_EXAMPLE || {}) {
    return Object.entries(files).map(([path, base64]) => ({
        path, size: 0,
        read: async () => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)),
    }));
}

export async function handleTree(dir) {
    const out = [];
    async function walk(handle, prefix, depth) {
        for await (const [name, h] of handle.entries()) {
            if (out.length >= MAX_ENTRIES) return;
            if (h.kind === "directory") {
                out.push({ path: `${prefix}${name}/`, folder: true, size: 0 });
                if (depth < MAX_DEPTH) await walk(h, `${prefix}${name}/`, depth + 1);
            } else {
                out.push({ path: prefix + name, size: 0, handle: h,
                    read: async () => new Uint8Array(await (await h.getFile()).arrayBuffer()) });
            }
        }
    }
    await walk(dir, "", 0);
    return out;
}

// Files of an <input webkitdirectory>: their paths start with the chosen folder's name.
export function fileListTree(files) {
    return [...files].map((f) => ({
        path: (f.webkitRelativePath || f.name).split("/").slice(1).join("/") || f.name,
        size: f.size,
        read: async () => new Uint8Array(await f.arrayBuffer()),
    }));
}

// A folder dropped on the page (the entries API of drag and drop).
export async function entryTree(root) {
    const out = [];
    const entries = (dir) => new Promise((resolve, reject) => {
        const reader = dir.createReader();
        const all = [];
        const next = () => reader.readEntries((batch) => {
            if (batch.length === 0) resolve(all); else { all.push(...batch); next(); }
        }, reject);
        next();
    });
    async function walk(dir, prefix, depth) {
        for (const e of await entries(dir)) {
            if (out.length >= MAX_ENTRIES) return;
            if (e.isDirectory) {
                out.push({ path: `${prefix}${e.name}/`, folder: true, size: 0 });
                if (depth < MAX_DEPTH) await walk(e, `${prefix}${e.name}/`, depth + 1);
            } else {
                const file = () => new Promise((resolve, reject) => e.file(resolve, reject));
                out.push({ path: prefix + e.name, size: 0,
                    read: async () => new Uint8Array(await (await file()).arrayBuffer()) });
            }
        }
    }
    await walk(root, "", 0);
    return out;
}

export function zipTree(bytes, name) {
    let entries;
    try {
        entries = readDirectory(bytes);
    } catch (e) {
        throw new StickError(tr("{1} is not a zip that can be read ({2}); nothing was opened", name, e.message || e));
    }
    // The directory is read once; each file is unpacked on its own when read, and only the data
    // folder's files ever are.
    return entries.map((e) => e.name.endsWith("/") ? { path: e.name, folder: true, size: 0 } : {
        path: e.name, size: e.size,
        read: async () => {
            try {
                return readEntry(bytes, e);
            } catch (err) {
                throw new Error(tr("damaged in the zip: {1}", err.message || err));
            }
        },
    });
}

export class Stick {
    // files: Map name (relative to the data folder) -> {original: bytes or null (new), bytes}
    constructor(label, folder, files, unreadable, source) {
        this.label = label;
        this.folder = folder; // the data folder's path in what was opened
        this.files = files;
        this.unreadable = unreadable; // [{name, reason}]
        this.source = source; // {kind: "example" | "folder" | "zip", handle?: directory handle}
    }

    changed(name) {
        const f = this.files.get(name);
        return f && !sameBytes(f.original, f.bytes);
    }

    changedNames() {
        return [...this.files.keys()].filter((n) => this.changed(n));
    }

    // The zip a user copies onto the stick: every file of the data folder, bytes as they are now.
    zip() {
        const entries = {};
        for (const [name, f] of [...this.files].sort(([a], [b]) => (a < b ? -1 : 1)))
            entries[DATA_FOLDER + name] = f.bytes;
        return zipSync(entries, { level: 6 });
    }

    canWriteBack() {
        return this.source.kind === "folder" && !!this.source.handle;
    }

    // Writes the changed files into the opened folder, all of them or none; returns their names.
    async writeBack() {
        const names = this.changedNames();
        const before = new Map();
        for (const name of names) {
            const original = this.files.get(name).original;
            if (original) before.set(this.folder + name, original);
        }
        await writeAll(this.source.handle, { folders: [], files: names.map((n) => [this.folder + n, this.files.get(n).bytes]) },
            before, this.folder);
        for (const name of names) this.files.get(name).original = this.files.get(name).bytes;
        return names;
    }
}

// A name that stays inside the folder it is unpacked in: no "..", no empty or "." part, no
// backslash or drive. A zip may hold any name; the download must not carry such a one on.
export function safePath(p) {
    return !/[\\:]/.test(p) && p.split("/").every((part) => part !== "" && part !== "." && part !== "..");
}

// Reads the data folder of a tree (folder: its path, or the console's place when absent).
export async function openStick(tree, label, source, folder) {
    const named = tree.filter((e) => e.folder && safePath(e.path.slice(0, -1))).map((e) => e.path);
    tree = tree.filter((e) => !e.folder);
    const unsafe = tree.filter((e) => !safePath(e.path));
    tree = tree.filter((e) => safePath(e.path));
    const folders = dataFolders(tree.map((e) => e.path));
    // A stick made ready for the plugin but with none of its files yet: its data folder opens
    // empty, and the checker says what is missing.
    if (folders.length === 0) folders.push(...emptyDataFolders(named));
    if (folder === undefined) {
        if (folders.length === 0)
            throw new StickError(tr("{1} holds no data folder: the plugin looks for its files in {2} (dayplate.ini, msg01.txt to msg12.txt, msg_cd.txt); nothing was opened",
                label, DATA_FOLDER));
        folder = folders[0];
    }
    const inside = tree.filter((e) => e.path.startsWith(folder) && e.path.length > folder.length);
    const total = inside.reduce((n, e) => n + e.size, 0);
    if (total > MAX_DATA_BYTES)
        throw new StickError(tr("{1}: the data folder holds {2} MB, more than the page reads ({3} MB); nothing was opened",
            label, Math.round(total / 1048576), MAX_DATA_BYTES >> 20));
    const files = new Map();
    const unreadable = unsafe.filter((e) => e.path.startsWith(folder))
        .map((e) => ({ name: e.path.slice(folder.length), reason: tr("a name that leads out of the folder") }));
    let read = 0;
    for (const e of inside) {
        const name = e.path.slice(folder.length);
        try {
            const bytes = await e.read();
            read += bytes.length;
            if (read > MAX_DATA_BYTES)
                throw new StickError(tr("{1}: the data folder holds more than the page reads ({2} MB); nothing was opened",
                    label, MAX_DATA_BYTES >> 20));
            files.set(name, { original: bytes, bytes });
        } catch (err) {
            if (err instanceof StickError) throw err;
            unreadable.push({ name, reason: err.message || String(err) });
        }
    }
    return { stick: new Stick(label, folder, files, unreadable, source), folders };
}
