// Writing into a folder the user opened in the page (the File System Access API).

import { sameBytes } from "./text_file.js";

// What the command line leaves at the stick's top while it changes the stick, or after a run of
// it was stopped part way: the page writes nothing then.
const COMMAND_FILES = [
    ["dayplate.lock", "a dayplate command is changing this memory stick (dayplate.lock)"],
    ["dayplate.journal", "a change that a dayplate command stopped part way is pending " +
        "(dayplate.journal): run dayplate doctor on the stick to see it, and any install, " +
        "uninstall, import or holidays settles it"],
];

async function there(dir, name) {
    try {
        await dir.getFileHandle(name);
        return true;
    } catch (e) {
        if (e && e.name === "TypeMismatchError") return true; // a folder of that name
        return false;
    }
}

// The bytes at path now, or null when there is no file.
async function bytesAt(root, path) {
    const parts = path.split("/");
    let dir = root;
    try {
        for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part);
        const file = await (await dir.getFileHandle(parts[parts.length - 1])).getFile();
        return new Uint8Array(await file.arrayBuffer());
    } catch {
        return null;
    }
}

// Checks made before anything is written: the command line does not hold the stick, and each
// file is still what the page read (an edit made meanwhile is never overwritten). Throws with
// the reason; nothing is written then.
async function refusal(root, changes, before) {
    for (const [name, why] of COMMAND_FILES)
        if (await there(root, name)) throw new Error(`${why}; nothing was changed`);
    for (const [path] of changes.files) {
        const now = await bytesAt(root, path);
        if (!sameBytes(now, before.has(path) ? before.get(path) : null))
            throw new Error(`${path} ${now ? "changed" : "was removed"} in the folder since the page ` +
                "read it; nothing was changed: open the folder again to see it as it is");
    }
}

// Carries changes into a folder the user opened, all or nothing: every file written aside first
// (a writable writes to a file of its own until it is closed), then each put in place; on a
// failure the files already put in place get their bytes back and what was made is removed.
// changes: {folders: paths to make, files: [path, bytes]}; before: Map path -> bytes as they were.
// A failure throws an error whose message says exactly what the folder holds then.
export async function writeAll(root, changes, before) {
    await refusal(root, changes, before);
    const made = []; // folders and files this made, in order
    const writers = [];
    const folder = async (path) => {
        let dir = root;
        let sofar = "";
        for (const part of path ? path.split("/") : []) {
            sofar = sofar ? `${sofar}/${part}` : part;
            try {
                dir = await dir.getDirectoryHandle(part);
            } catch {
                dir = await dir.getDirectoryHandle(part, { create: true });
                made.push({ path: sofar, parent: sofar.slice(0, Math.max(0, sofar.lastIndexOf("/"))), name: part });
            }
        }
        return dir;
    };
    try {
        for (const f of changes.folders) await folder(f);
        // Each file written aside (a writable writes to a file of its own until it is closed).
        for (const [path, bytes] of changes.files) {
            const cut = path.lastIndexOf("/");
            const dir = await folder(path.slice(0, Math.max(0, cut)));
            const name = path.slice(cut + 1);
            const existed = before.has(path);
            const handle = await dir.getFileHandle(name, { create: true });
            if (!existed) made.push({ path, parent: path.slice(0, Math.max(0, cut)), name });
            const w = await handle.createWritable();
            writers.push({ w, path, handle, closed: false });
            await w.write(bytes);
        }
        // Then put in place.
        for (const x of writers) {
            await x.w.close();
            x.closed = true;
        }
    } catch (e) {
        const placed = writers.filter((x) => x.closed).map((x) => x.path);
        const left = []; // what could not be given back
        for (const x of writers) {
            try {
                if (!x.closed) await x.w.abort();
                else if (before.has(x.path)) {
                    const w = await x.handle.createWritable();
                    await w.write(before.get(x.path));
                    await w.close();
                }
            } catch {
                left.push(x.path);
            }
        }
        for (const m of made.reverse()) {
            try {
                await (await folder(m.parent)).removeEntry(m.name, { recursive: true });
            } catch {
                if (!left.includes(m.path)) left.push(m.path);
            }
        }
        const why = e && e.message ? e.message : String(e);
        const message = left.length
            ? `${why}; ${left.join(", ")} could not be put back as ${left.length === 1 ? "it was" : "they were"}: ` +
              "check them in the folder (a download has every change)"
            : placed.length
                ? `${why}; ${placed.join(", ")} had been put in place and ${placed.length === 1 ? "was" : "were"} ` +
                  "given back the bytes the page read: the folder is as it was"
                : `${why}; nothing was put in place: the folder is as it was`;
        throw new Error(message, { cause: e });
    }
}
