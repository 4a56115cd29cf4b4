// Install and doctor: `dayplate install` and `dayplate doctor` (the same C++) on a memory stick.
// What the installer reads of the stick is laid out in the program's file system; the install
// runs there by the command line's rules, and what it changed is then carried to the stick's
// folder (opened with the browser's folder picker) all or nothing: every file is written aside
// first, and only when all are written are they put in place; a failure takes back what was
// done. Where the browser has no folder picker, a zip laid out as the stick's top folder and the
// one line to add to the plugin list. Doctor on an opened folder or on a zip of the stick.
import { zipSync } from "fflate";

import { consoleModule } from "../engine.js";
import { DATA_FOLDER, StickError, exampleTree, safePath, zipTree } from "../stick.js";
import { sameBytes } from "../text_file.js";
import { settleOpened, writeAll } from "../folder_write.js";
import { $, app, say } from "../state.js";
import { editionName } from "./edition.js";
import { findingItem, occurrences } from "./findings.js";
import { tr } from "../words.js";

let stickHandle = null; // the stick's top folder, opened with the folder picker

// A folder the picker gave, as a tree with its folders too (an empty PSP/ still marks a stick).
// As deep and as many entries as a stick's data folder is looked for.
const MAX_DEPTH = 6;
const MAX_ENTRIES = 50000;

async function folderTree(root) {
    const out = [];
    async function walk(dir, prefix, depth) {
        for await (const [name, h] of dir.entries()) {
            if (out.length >= MAX_ENTRIES) return;
            if (h.kind === "directory") {
                out.push({ path: `${prefix}${name}/`, folder: true });
                if (depth < MAX_DEPTH) await walk(h, `${prefix}${name}/`, depth + 1);
            } else {
                out.push({ path: prefix + name, read: async () => new Uint8Array(await (await h.getFile()).arrayBuffer()) });
            }
        }
    }
    await walk(root, "", 0);
    return out;
}

// What a run leaves at the stick's top while it changes the stick: doctor reads them; the install
// laid out does not see them, since writing into the stick itself takes the lock and settles the
// journal.
const STICK_LEFT = ["dayplate.lock", "dayplate.lock.break", "dayplate.journal"];

// What the installer and doctor read of a stick: every folder, and the files of seplugins/ (the
// plugin lists, the modules, the data folder) and the lock and journal with their bytes; other
// files by name only.
async function layTree(tree) {
    const folders = new Set();
    const files = new Map();
    for (const e of tree.filter((f) => safePath(f.folder ? f.path.slice(0, -1) : f.path))) {
        if (e.folder) {
            folders.add(e.path.slice(0, -1));
            continue;
        }
        const parts = e.path.split("/");
        for (let i = 1; i < parts.length; i++) folders.add(parts.slice(0, i).join("/"));
        files.set(e.path, (parts.length > 1 && parts[0].toLowerCase() === "seplugins") || STICK_LEFT.includes(e.path)
            ? await e.read() : new Uint8Array(0));
    }
    return { folders, files };
}

async function exampleFiles() {
    const files = new Map();
    for (const e of await exampleTree())
        if (e.path.startsWith(DATA_FOLDER)) files.set(e.path.slice(DATA_FOLDER.length), await e.read());
    return files;
}

async function chosenModule() {
    let module = null;
    try {
        module = await consoleModule(app.edition.id);
    } catch {
        module = null;
    }
    if (!module)
        say(tr("This page was built without the {1} edition's module (scripts/build-console.sh, then scripts/web.sh): nothing to install",
            editionName(app.edition).toLowerCase()), "error");
    return module;
}

// Lines as the commands print them; a finding's rule links to its entry.
function show(lines) {
    $("install-said").replaceChildren(...lines.map((line) => findingItem(line)));
}

// Folders to make, files to write (new bytes) and their bytes before, between two layouts.
function changesOf(before, after) {
    const folders = [...after.folders].filter((f) => !before.folders.has(f)).sort((a, b) => a.length - b.length);
    const files = [...after.files].filter(([p, b]) => !before.files.has(p) || !sameBytes(before.files.get(p), b));
    return { folders, files };
}

async function installOn(handle) {
    const module = await chosenModule();
    if (!module) return null;
    // A change a run stopped part way is settled first, as every writing command does.
    const settled = await settleOpened(handle, DATA_FOLDER).catch((e) => ({ changed: false, words: e.message || String(e), severity: "error" }));
    const laid = await layTree((await folderTree(handle)).filter((e) => !STICK_LEFT.includes(e.path)));
    const engine = app.engine;
    engine.layInstall(laid.folders, laid.files, module, await exampleFiles());
    const before = engine.installTree();
    const r = engine.install();
    show([...(settled ? [{ text: settled.words, severity: settled.severity }] : []), ...r.said.map((text) => ({ text })),
        ...(r.status !== 0 ? [{ text: `dayplate install: ${r.error}${r.rule ? ` [${r.rule}]` : ""}`, severity: "error",
            rule: r.rule }] : [])]);
    if (r.status !== 0) {
        say(tr("The install was refused; nothing on the stick was changed."), "error");
        return r;
    }
    const changes = changesOf(before, engine.installTree());
    try {
        await writeAll(handle, changes, before.files);
    } catch (e) {
        say(tr("Writing to the stick failed: {1}", e.message || e), "error");
        return { ...r, status: 1 };
    }
    const edition = editionName(app.edition).toLowerCase();
    say(changes.files.length ? tr("Installed the {1} edition on {2}.", edition, handle.name)
        : tr("The {1} edition was installed on {2} already: nothing to do.", edition, handle.name));
    return r;
}

async function doctorOn(tree, label) {
    const laid = await layTree(tree);
    app.engine.layInstall(laid.folders, laid.files, null, await exampleFiles());
    const r = app.engine.doctor();
    if (!r.stick) {
        show([{ text: r.error, severity: "error" }]);
        say(tr("{1} is not a memory stick's top folder.", label), "error");
        return r;
    }
    const count = (s) => r.findings.filter((f) => f.severity === s).reduce((n, f) => n + occurrences(f), 0);
    const [errors, warnings, notes] = ["error", "warning", "note"].map(count);
    const one = (n, single, many) => (n === 1 ? single : many);
    const tally = [
        ...(errors ? [one(errors, tr("1 error"), tr("{1} errors", errors))] : []),
        one(warnings, tr("1 warning"), tr("{1} warnings", warnings)),
        one(notes, tr("1 note"), tr("{1} notes", notes)),
    ].join(tr(", "));
    const lines = r.findings.flatMap((f) => [
        { text: f.text, severity: f.severity, rule: f.rule },
        ...(f.alike > 0 ? [{ text: f.fold, severity: f.severity, rule: f.rule }] : []),
    ]);
    show([...lines, { text: tally }]);
    say(tr("Doctor on {1}: {2}.", label, tally), r.status === 0 ? "info" : "warn");
    return r;
}

// The install as a zip laid out as the stick's top folder, the open stick's data files as its
// data folder; the line for each kind of plugin list, as the install writes it into an empty one.
async function installZip() {
    const module = await chosenModule();
    if (!module) return;
    const data = app.stick ? [...app.stick.files].map(([n, f]) => [`seplugins/dayplate/${n}`, f.bytes]) : [];
    const lines = {};
    let zipped = null;
    for (const list of ["vsh.txt", "plugins.txt"]) {
        const files = new Map([...data, [`seplugins/${list}`, new Uint8Array(0)]]);
        app.engine.layInstall(new Set(["seplugins"]), files, module, await exampleFiles());
        const r = app.engine.install();
        if (r.status !== 0) {
            show([{ text: `dayplate install: ${r.error}`, severity: "error" }]);
            return say(tr("The install could not be laid out; no zip was made."), "error");
        }
        const after = app.engine.installTree().files;
        lines[list] = new TextDecoder().decode(after.get(`seplugins/${list}`)).trim();
        // The empty list and its backup were only there to take the line.
        for (const name of [...after.keys()]) if (name.startsWith(`seplugins/${list}`)) after.delete(name);
        zipped = after;
    }
    const entries = {};
    for (const [p, b] of [...zipped].sort(([a], [b]) => (a < b ? -1 : 1))) entries[p] = b;
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([zipSync(entries, { level: 6 })], { type: "application/zip" }));
    a.download = `dayplate-install-${app.edition.id}.zip`;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
    show([]);
    $("install-line").textContent =
        tr("Copy the zip's folders to the stick's top folder, then add one line to the plugin list your firmware reads:") +
        `\n  seplugins/vsh.txt:      ${lines["vsh.txt"]}\n  seplugins/plugins.txt:  ${lines["plugins.txt"]}`;
    say(tr("The {1} edition's install is in the download, with the line to add shown below.", editionName(app.edition).toLowerCase()));
}

async function openStickFolder() {
    try {
        stickHandle = await window.showDirectoryPicker({ mode: "readwrite" });
    } catch (e) {
        if (e.name !== "AbortError") say(tr("The folder could not be opened ({1})", e.message), "error");
        return;
    }
    useHandle(stickHandle);
}

function useHandle(handle) {
    stickHandle = handle;
    $("install-where").textContent = tr("The stick's top folder: {1}", handle.name);
    $("install-run").disabled = false;
    $("doctor-run").disabled = false;
}

export function setUp() {
    const picker = typeof window.showDirectoryPicker === "function";
    $("install-open").hidden = !picker;
    $("install-run").hidden = !picker;
    $("doctor-run").hidden = !picker;
    if (!picker)
        $("install-where").textContent = tr("This browser cannot write into a folder: the install comes as a zip, and doctor takes a zip of the stick.");
    $("install-open").onclick = openStickFolder;
    $("install-run").onclick = () => stickHandle && installOn(stickHandle).catch((e) =>
        say(tr("The install failed ({1}); nothing was changed", e.message || e), "error"));
    $("doctor-run").onclick = async () => stickHandle &&
        doctorOn(await folderTree(stickHandle), stickHandle.name).catch((e) => say(tr("Doctor failed ({1})", e.message || e), "error"));
    $("install-zip").onclick = () => installZip().catch((e) => say(tr("No zip was made ({1})", e.message || e), "error"));
    $("doctor-open").onclick = () => $("doctor-zip").click();
    $("doctor-zip").onchange = async (ev) => {
        const file = ev.target.files[0];
        ev.target.value = "";
        if (!file) return;
        try {
            await doctorOn(zipTree(new Uint8Array(await file.arrayBuffer()), file.name), file.name);
        } catch (e) {
            say(e instanceof StickError ? e.message : tr("{1} could not be read ({2})", file.name, e.message || e), "error");
        }
    };
}

// What tests use: the folder picker's answer, from any directory handle (the origin's private one).
export const installHooks = {
    installOn: async (handle) => { useHandle(handle); return installOn(handle); },
    doctorOn: async (handle) => { useHandle(handle); return doctorOn(await folderTree(handle), handle.name); },
};
