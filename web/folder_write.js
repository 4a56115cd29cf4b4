// Writing into a folder the user opened in the page (the File System Access API), under the same
// rules as the command line's writes to a stick (tools/companion/stickfs/): the stick's lock, the
// journal of the change with its new copies and backups beside their targets, and a change that
// a run stopped part way (a closed tab, a pulled stick, a failure) finished or taken back by the
// stick layer's own C++, which the page runs on what the journal names.

import { sameBytes } from "./text_file.js";
import { app } from "./state.js";
import { tr } from "./words.js";

const LOCK = "dayplate.lock";
const BREAKER = "dayplate.lock.break";
const JOURNAL = "dayplate.journal";
const JOURNAL_HEAD = "dayplate change 1";
// How long the page's lock counts as held after it was renewed: the stick layer's
// page_lock_seconds (stickfs/stick_lock.h). The page renews it far more often while it writes.
const PAGE_LOCK_SECONDS = 60;
const RENEW_MS = 10000;
// The page's lock: "dayplate lock", then its token and the time it was renewed.
const PAGE_LOCK = new RegExp("^dayplate lock\npage ([a-z0-9-]+)\ntime (\\d+)\n");
// The largest file, and all files together, that settling lays out: a journal is outside input.
const MAX_SETTLE_FILE = 32 << 20;
const MAX_SETTLE_BYTES = 64 << 20;
const MAX_JOURNAL = 1 << 20; // as the stick layer reads it
const DATA_FOLDER_NAME = new RegExp("^(dayplate|\\.dayplate\\.dayplate-tmp-(new|old)-\\d+-\\d+-[a-z0-9]{8})$", "i");

// A change that cannot be made, or that failed: the message says what the folder holds.
export class FolderWriteError extends Error {}

// This browser's name for itself, so that a later session knows a lock of one of its own tabs.
function browserId() {
    const key = "dayplate.browser";
    let id = null;
    try {
        id = localStorage.getItem(key);
        if (!/^[a-z0-9]{8}$/.test(id || "")) {
            id = randomLetters(8);
            localStorage.setItem(key, id);
        }
    } catch {
        id = null; // no storage: every lock is judged by its age alone
    }
    return id;
}

function randomLetters(n) {
    const letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    return [...crypto.getRandomValues(new Uint8Array(n))].map((b) => letters[b % letters.length]).join("");
}

// The handle at path below dir ("" is dir), or null; create makes the folders.
async function folderAt(dir, path, create = false) {
    try {
        for (const part of path ? path.split("/") : []) dir = await dir.getDirectoryHandle(part, { create });
        return dir;
    } catch {
        return null;
    }
}

function split(path) {
    const cut = path.lastIndexOf("/");
    return [path.slice(0, Math.max(0, cut)), path.slice(cut + 1)];
}

// What stands at path: {kind: "file", bytes, size} | {kind: "folder", handle} | null; a file
// past limit bytes is not read (bytes null).
async function entryAt(root, path, limit = Infinity) {
    const [parent, name] = split(path);
    const dir = await folderAt(root, parent);
    if (!dir) return null;
    try {
        const file = await (await dir.getFileHandle(name)).getFile();
        return { kind: "file", bytes: file.size > limit ? null : new Uint8Array(await file.arrayBuffer()), size: file.size };
    } catch (e) {
        if (e && e.name === "TypeMismatchError") return { kind: "folder", handle: await dir.getDirectoryHandle(name) };
        return null;
    }
}

async function bytesAt(root, path) {
    const e = await entryAt(root, path);
    return e && e.kind === "file" ? e.bytes : null;
}

// Writes bytes to path whole: the browser writes aside and puts the file in place on close.
async function writeFile(root, path, bytes) {
    const [parent, name] = split(path);
    const dir = await folderAt(root, parent, true);
    if (!dir) throw new Error(tr("{1}: the folder could not be made", parent));
    const w = await (await dir.getFileHandle(name, { create: true })).createWritable();
    try {
        await w.write(bytes);
    } catch (e) {
        await w.abort().catch(() => {});
        throw e;
    }
    try {
        await w.close();
    } catch (e) {
        await w.abort().catch(() => {});
        throw e;
    }
}

async function removeAt(root, path) {
    const [parent, name] = split(path);
    const dir = await folderAt(root, parent);
    if (dir) await dir.removeEntry(name);
}

const encode = (text) => new TextEncoder().encode(text);
const decode = (bytes) => new TextDecoder().decode(bytes);

// Where a change's lock and journal go, and the names it gives the files: the top of the opened
// folder, naming them as they lie below it, as the command line names them below the stick's top.
// A data folder opened on its own (or one of another name) is not below a stick's top: its lock
// and journal lie in it, naming its files as in a folder "dayplate" (the stick layer takes only
// those names), so that only the page settles them.
export async function placeFor(root, dataFolder = "") {
    if (/(^|\/)dayplate\/$/i.test(dataFolder) || dataFolder === null)
        return { top: root, base: "", prefix: "" };
    return { top: await folderAt(root, dataFolder.replace(/\/$/, "")), base: dataFolder, prefix: "dayplate/" };
}
const nameOf = (place, path) => place.prefix + path.slice(place.base.length);
const realOf = (place, name) => (name.startsWith(place.prefix) ? name.slice(place.prefix.length) : null);

// ---- The lock ----

// What the lock at the top says, judged as a page can: a command's lock (a process this page
// cannot see) always holds; a page's holds until it is PAGE_LOCK_SECONDS old, or, one of this
// browser's own tabs, while that tab holds it (a closed tab holds nothing).
async function judgeLock(top) {
    for (const name of [LOCK, BREAKER]) {
        const e = await entryAt(top, name);
        if (!e) continue;
        if (e.kind === "folder")
            return { held: true, words: tr("{1} is a folder where the stick's lock should be a file: move it away or delete it, then try again", name) };
        if (e.bytes.length === 0) {
            // Made but not yet written, or left so by a run stopped at once: judged when written,
            // as the command line waits a moment for it.
            await new Promise((resolve) => setTimeout(resolve, 200));
            const again = await bytesAt(top, name);
            if (!again) continue;
            if (again.length === 0) return { held: false, stale: "", name };
            e.bytes = again;
        }
        const text = decode(e.bytes);
        const page = PAGE_LOCK.exec(text);
        if (name === LOCK && page) {
            const age = Date.now() / 1000 - Number(page[2]);
            let held = PAGE_LOCK_SECONDS > Math.abs(age); // dated far ahead: a clock put back
            const mine = browserId();
            if (held && mine && page[1].startsWith(mine + "-") && navigator.locks) {
                const { held: live } = await navigator.locks.query();
                held = live.some((l) => l.name === "dayplate-" + page[1]);
            }
            if (!held) return { held: false, stale: text, name };
            return { held: true, words: tr("the dayplate page in another tab or browser is saving into this folder ({1}); try again when it has finished (a page closed part way holds it {2} s at most)",
                LOCK, PAGE_LOCK_SECONDS) };
        }
        return { held: true, words: tr("a dayplate command is changing this memory stick ({1}); try again when it has finished (if no command is running, any dayplate install, uninstall, import or holidays clears what a killed run left)", name) };
    }
    return { held: false };
}

// Takes the lock at the top, or throws saying who holds it. The File System Access API has no
// exclusive create: the page makes the lock only where none stands, and reads it back.
async function takeLock(top) {
    const token = (browserId() || randomLetters(8)) + "-" + randomLetters(10);
    const text = () => encode("dayplate lock\npage " + token + "\ntime " + Math.floor(Date.now() / 1000) + "\n");
    for (let attempt = 0; attempt < 3; attempt++) {
        const judged = await judgeLock(top);
        if (judged.held) throw new FolderWriteError(tr("{1}; nothing in the folder was changed", judged.words));
        if (judged.stale !== undefined) {
            // Left by a page closed part way: taken over, unless it changed meanwhile.
            const now = await bytesAt(top, judged.name);
            if (now && decode(now) === judged.stale) await removeAt(top, judged.name);
            continue;
        }
        const handle = await top.getFileHandle(LOCK, { create: true });
        // A command writes its lock the moment it makes it: one still empty a while later is this
        // page's own, and one with text was made meanwhile by another.
        await new Promise((resolve) => setTimeout(resolve, 50));
        if ((await handle.getFile()).size > 0) continue;
        const mine = text();
        await writeFile(top, LOCK, mine);
        if (sameBytes(await bytesAt(top, LOCK), mine))
            return { top, token, handle, renewed: Date.now(), text };
    }
    throw new FolderWriteError(tr("the stick's lock ({1}) keeps changing hands; nothing was changed: try again", LOCK));
}

async function renewLock(lock) {
    if (RENEW_MS > Date.now() - lock.renewed) return;
    await writeFile(lock.top, LOCK, lock.text());
    lock.renewed = Date.now();
}

async function releaseLock(lock) {
    try {
        const now = decode((await bytesAt(lock.top, LOCK)) || new Uint8Array(0));
        if (now.includes("page " + lock.token + "\n")) await removeAt(lock.top, LOCK);
    } catch {
        // left: it is judged stale PAGE_LOCK_SECONDS after it was renewed
    }
}

// Runs work holding the stick's lock, and, where the browser has them, a lock of this tab's
// that ends with the tab, so that a later session of this browser knows a lock left by a closed
// tab at once.
async function underLock(top, work) {
    const lock = await takeLock(top);
    const run = async () => {
        try {
            return await work(lock);
        } finally {
            await releaseLock(lock);
        }
    };
    return navigator.locks ? navigator.locks.request("dayplate-" + lock.token, run) : run();
}

// ---- Settling a journal ----

// The names a journal's lines give, for laying them out: [kind, ...paths].
function journalNames(text) {
    return text.split("\n").slice(1).map((line) => line.split("\t"))
        .filter((p) => (p[0] === "folder" && p.length === 2) || ((p[0] === "file" || p[0] === "tree") && p.length === 4));
}

const plain = (name) => name !== "" && name.split("/").every((p) => p !== "" && p !== "." && p !== ".." && !/[\\\x00-\x1f]/.test(p));

// Lays out the journal at the place's top and what it names, runs the stick layer on it, and
// (unless lookOnly) carries what settling changed back into the folder: files written first,
// then the new copies removed, then the rest, the journal last, so that a session stopped while
// doing so leaves a journal that settles the same way again.
async function settleAt(place, lookOnly) {
    const top = place.top;
    const journal = await entryAt(top, JOURNAL, MAX_JOURNAL);
    if (!journal) return { journal: false };
    if (journal.kind === "file" && !journal.bytes)
        return { journal: true, status: 2, finishes: false, pending: "", notes: [],
            error: tr("{1} is too large to be a journal of this program's: delete it (it holds no change of dayplate's), then try again", JOURNAL) };
    const folders = new Set();
    const files = new Map();
    const placeholders = new Set(); // names laid out as empty, only to be seen as taken
    let total = 0;
    const load = async (name, whole) => {
        const real = realOf(place, name);
        if (!plain(name) || real === null || files.has(name) || folders.has(name)) return;
        const e = await entryAt(top, real, MAX_SETTLE_FILE);
        if (!e) return;
        const parts = name.split("/");
        for (let i = 1; parts.length > i; i++) folders.add(parts.slice(0, i).join("/"));
        if (e.kind === "file") {
            total += e.size;
            if (!e.bytes || total > MAX_SETTLE_BYTES)
                throw new FolderWriteError(tr("{1} names files too large for the page to settle; nothing was changed: run dayplate doctor on the stick", JOURNAL));
            files.set(name, e.bytes);
            return;
        }
        folders.add(name);
        // Only the data folder and its copies are read whole: the stick layer takes no other
        // folder as a change's, and a user's folder may be large.
        if (!whole || !DATA_FOLDER_NAME.test(parts[parts.length - 1])) return;
        for await (const [child] of e.handle.entries()) await load(name + "/" + child, true);
    };
    if (journal.kind === "file") {
        for (const [kind, ...paths] of journalNames(decode(journal.bytes))) {
            for (const p of paths) if (p) await load(p, kind === "tree");
            // What settling may set a file aside as: only seen as taken, never written back.
            if (kind === "folder" || !plain(paths[0]) || realOf(place, paths[0]) === null) continue;
            const [parent, base] = split(paths[0]);
            const dir = await folderAt(top, split(realOf(place, paths[0]))[0]);
            if (!dir) continue;
            for await (const [child] of dir.entries())
                if (child.startsWith(base + ".dayplate-unused")) {
                    const n = parent ? parent + "/" + child : child;
                    if (!files.has(n) && !folders.has(n)) {
                        files.set(n, new Uint8Array(0));
                        placeholders.add(n);
                    }
                }
        }
        files.set(JOURNAL, journal.bytes);
    } else folders.add(JOURNAL);
    const name = /^[^/\\]+$/.test(top.name || "") && top.name !== "." && top.name !== ".." ? top.name : "stick";
    const engine = app.engine;
    engine.laySettle(name, folders, files);
    const r = engine.settle(lookOnly);
    if (lookOnly || r.status !== 0) return r;
    const after = engine.settleTree();
    try {
        for (const f of [...after.folders].filter((f) => !folders.has(f)).sort((a, b) => a.length - b.length))
            await folderAt(top, realOf(place, f), true);
        for (const [n, bytes] of after.files)
            if (!placeholders.has(n) && realOf(place, n) !== null && !(files.has(n) && sameBytes(files.get(n), bytes)))
                await writeFile(top, realOf(place, n), bytes);
        const gone = [...files.keys()].filter((n) => !after.files.has(n) && n !== JOURNAL);
        // Finishing removes the new copies first, taking back last: either way a session stopped
        // meanwhile leaves files that settle the same way again.
        const newCopy = (n) => /\.dayplate-tmp-new-/.test(n);
        const [first, last] = [gone.filter(newCopy), gone.filter((n) => !newCopy(n))];
        for (const n of r.finishes ? [...first, ...last] : [...last, ...first]) await removeAt(top, realOf(place, n));
        // A folder is removed only when empty: one laid out without what it holds is kept.
        for (const f of [...folders].filter((f) => !after.folders.has(f)).sort((a, b) => b.length - a.length))
            await removeAt(top, realOf(place, f)).catch(() => {});
        if (!after.files.has(JOURNAL)) await removeAt(top, JOURNAL);
    } catch (e) {
        return { ...r, status: 1, error: tr("{1} (the journal {2} stays, and the next session or dayplate command settles it)", e.message || String(e), JOURNAL) };
    }
    return r;
}

// Settles a change that a run stopped part way in the opened folder, when there is one, under the
// lock; the words say what was pending and what the page did, or why it could not. null: none.
export async function settleOpened(root, dataFolder) {
    const place = await placeFor(root, dataFolder);
    if (!place.top || !(await entryAt(place.top, JOURNAL, 0))) return null;
    const judged = await judgeLock(place.top);
    if (judged.held) {
        // Held by a command or another page: said as pending, and which way it is settled.
        const r = await settleAt(place, true);
        if (!r.journal) return null;
        return { changed: false, severity: "warn",
            words: r.status === 2 ? r.error : tr("a change that a run stopped part way is pending: {1}; the page settles it when the folder is opened again after {2}",
                r.pending, judged.words) };
    }
    try {
        return await underLock(place.top, async () => {
            const r = await settleAt(place, false);
            if (!r.journal) return null;
            if (r.status === 2) return { changed: false, words: r.error, severity: "error" };
            if (r.status !== 0)
                return { changed: true, words: tr("a change that a run stopped part way is pending: {1}; settling it failed: {2}", r.pending, r.error), severity: "error" };
            return { changed: true, severity: "warn",
                words: (r.finishes ? tr("a change that a run stopped part way was pending, and the page finished it: {1}", r.notes.join("; "))
                    : tr("a change that a run stopped part way was pending, and the page took it back: {1}", r.notes.join("; "))) };
        });
    } catch (e) {
        if (e instanceof FolderWriteError) return { changed: false, words: e.message, severity: "error" };
        throw e;
    }
}

// ---- Writing ----

function journalText(j) {
    return [JOURNAL_HEAD, ...j.folders.map((f) => "folder\t" + f),
        ...j.entries.map((e) => ["file", e.name, e.temp, e.backup || ""].join("\t")),
        ...(j.ready ? ["ready"] : []), ...(j.undo ? ["undo"] : []), ""].join("\n");
}

let counter = 0;
const runNumber = 1 + (crypto.getRandomValues(new Uint32Array(1))[0] % 999999999);
// A name beside name of the form the stick layer gives (stickfs/temp_names.h).
function beside(name, role) {
    const [parent, base] = split(name);
    counter += 1;
    const temp = "." + base + ".dayplate-tmp-" + role + "-" + runNumber + "-" + counter + "-" + randomLetters(8);
    return parent ? parent + "/" + temp : temp;
}

// Checks made holding the lock, before anything is written: each file is still what the page
// read (an edit made meanwhile is never overwritten). Throws with the reason.
async function refusal(root, changes, before) {
    for (const [path] of changes.files) {
        const now = await bytesAt(root, path);
        if (!sameBytes(now, before.has(path) ? before.get(path) : null))
            throw new FolderWriteError(now
                ? tr("{1} changed in the folder since the page read it; nothing was changed: open the folder again to see it as it is", path)
                : tr("{1} was removed in the folder since the page read it; nothing was changed: open the folder again to see it as it is", path));
    }
}

// Carries changes into a folder the user opened, all or nothing, as a command changes a stick:
// the lock; a pending change settled; the journal; each new file and a backup of each file it
// replaces written beside its target; the journal marked ready; each target written; the new
// copies, the backups and the journal removed. A failure before "ready" removes what was made; one
// after it takes the change back by the journal. A session closed at any step leaves the journal,
// which the next session or command settles.
// changes: {folders: paths to make, files: [path, bytes]}; before: Map path -> bytes as the page
// read them; dataFolder: where the files lie (the place of the lock and journal follows from it).
// A failure throws an error whose message says exactly what the folder holds then.
export async function writeAll(root, changes, before, dataFolder = null) {
    const place = await placeFor(root, dataFolder);
    if (!place.top) throw new FolderWriteError(tr("{1} is no longer in the folder; nothing was changed", dataFolder));
    return underLock(place.top, async (lock) => {
        const settled = await settleAt(place, false);
        if (settled.journal) {
            if (settled.status !== 0) throw new FolderWriteError(settled.error);
            throw new FolderWriteError(tr("a change that a run stopped part way was pending, and the page settled it first ({1}); nothing of this save was written: open the folder again to see it as it is",
                settled.notes.join("; ")));
        }
        await refusal(root, changes, before);
        return change(root, place, lock, changes, before);
    });
}

async function change(root, place, lock, changes, before) {
    const top = place.top;
    const j = { folders: [], entries: [], ready: false, undo: false };
    const folderNames = new Set();
    for (const [path, bytes] of changes.files) {
        const name = nameOf(place, path);
        const parts = name.split("/");
        for (let i = 1; parts.length > i; i++) {
            const f = parts.slice(0, i).join("/");
            if (!folderNames.has(f) && !(await folderAt(top, realOf(place, f)))) {
                folderNames.add(f);
                j.folders.push(f);
            }
        }
        j.entries.push({ path, name, bytes, temp: beside(name, "new"), backup: before.has(path) ? beside(name, "backup") : "" });
    }
    const made = []; // names made before "ready", removed again on a failure
    const real = (n) => realOf(place, n);
    try {
        await writeFile(top, JOURNAL, encode(journalText(j)));
        for (const f of j.folders) {
            await folderAt(top, real(f), true);
            made.push({ folder: true, name: f });
        }
        for (const e of j.entries) {
            made.push({ name: e.temp });
            await writeFile(top, real(e.temp), e.bytes);
            if (e.backup) {
                made.push({ name: e.backup });
                await writeFile(top, real(e.backup), before.get(e.path));
            }
            await renewLock(lock);
        }
        j.ready = true;
        await writeFile(top, JOURNAL, encode(journalText(j)));
    } catch (e) {
        let left = false;
        for (const m of made.reverse()) await removeAt(top, real(m.name)).catch(() => { left = true; });
        if (!left) await removeAt(top, JOURNAL).catch(() => { left = true; });
        throw new FolderWriteError(left
            ? tr("{1}; nothing was put in place, but what the page wrote beside the files could not all be removed: the journal {2} names it, and the next session or dayplate command removes it", e.message || String(e), JOURNAL)
            : tr("{1}; nothing was put in place: the folder is as it was", e.message || String(e)), { cause: e });
    }
    const placed = [];
    try {
        for (const e of j.entries) {
            await renewLock(lock);
            await writeFile(top, real(e.name), e.bytes);
            placed.push(e.path);
        }
    } catch (e) {
        const why = e.message || String(e);
        j.undo = true;
        let back = null;
        try {
            await writeFile(top, JOURNAL, encode(journalText(j)));
            back = await settleAt(place, false);
        } catch (again) {
            back = { status: 1, error: again.message || String(again) };
        }
        if (back.status !== 0)
            throw new FolderWriteError(tr("{1}; taking the change back failed ({2}): the journal {3} holds it, and the next session or any dayplate install, uninstall, import or holidays takes it back",
                why, back.error, JOURNAL), { cause: e });
        throw new FolderWriteError(placed.length
            ? tr("{1}; {2} had been put in place and got back the bytes they held before: the folder is as it was", why, placed.join(", "))
            : tr("{1}; nothing was put in place: the folder is as it was", why), { cause: e });
    }
    // Done: a failure from here on leaves a journal that settles as finished.
    try {
        for (const e of j.entries) await removeAt(top, real(e.temp));
        for (const e of j.entries) if (e.backup) await removeAt(top, real(e.backup));
        await removeAt(top, JOURNAL);
    } catch {
        // the next session or command finishes it: every target already holds its new bytes
    }
    for (const f of changes.folders) await folderAt(root, f, true);
}
