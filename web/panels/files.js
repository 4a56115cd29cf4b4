// The files and the editor: opening a stick (the example, a folder, a .zip, a drop), its data
// files listed with their findings, one shown in the editor, and saving them (a download, or
// written back into the opened folder).
import { Editors } from "../editor.js";
import { DATA_FOLDER, MAX_EDIT_BYTES, StickError, entryTree, exampleTree, fileListTree,
    handleTree, openStick, zipTree } from "../stick.js";
import { decodeText, encodeLines } from "../text_file.js";
import { settleOpened } from "../folder_write.js";
import { $, DATA_FILES, actualName, app, fileShown, filesChanged, on, say } from "../state.js";
import { usePicture } from "./preview.js";
import { tr } from "../words.js";
import { useCalendar } from "./import.js";
import { occurrences } from "./findings.js";

// The checker runs this long after the last keystroke.
const EDIT_DELAY_MS = 400;

let editors = null;
let pending = null; // the check waiting for typing to stop
let reopen = null; // opens what is open again, with another data folder

export async function openTree(loadTree, label, source, folder) {
    let opened;
    let settled = null; // a change a run stopped part way in the folder, said and settled
    try {
        opened = await openStick(await loadTree(), label, source, folder);
        if (source.handle) {
            settled = await settleOpened(source.handle, opened.stick.folder);
            if (settled && settled.changed) opened = await openStick(await loadTree(), label, source, opened.stick.folder);
        }
    } catch (e) {
        if (e && e.name === "AbortError") return;
        say(e instanceof StickError ? e.message : tr("{1} could not be opened: {2}; nothing was opened", label, e.message || e), "error");
        return;
    }
    const { stick, folders } = opened;
    const unsaved = app.stick ? app.stick.changedNames() : [];
    if (unsaved.length && !confirm(tr("Open {1} and drop the changes to {2}?", label, unsaved.join(", ")))) {
        say(tr("{1} was not opened: the changes to {2} are kept", label, unsaved.join(", ")), "warn");
        return;
    }
    app.stick = stick;
    reopen = (f) => openTree(loadTree, label, source, f);
    app.meta.clear();
    for (const [name, f] of stick.files) app.meta.set(name, decodeText(f.bytes));
    app.engine.setFiles([...stick.files].map(([name, f]) => [name, f.bytes]));
    editors.clear();
    const select = $("folder");
    select.replaceChildren(...folders.map((f) => new Option(f || tr("(the opened folder itself)"), f)));
    select.value = stick.folder;
    $("folder-row").hidden = folders.length < 2 && stick.folder.toLowerCase() === DATA_FOLDER;
    $("stick-label").textContent = tr("{1}: {2}", label, stick.folder || tr("(top)"));
    $("write-back").disabled = !stick.canWriteBack();
    const notes = settled ? [settled.words] : [];
    if (stick.folder.toLowerCase() !== DATA_FOLDER)
        notes.push(tr("the data folder is {1}, not {2} where the plugin looks: a download puts the files there",
            stick.folder || tr("the opened folder itself"), DATA_FOLDER));
    if (stick.files.size === 0)
        notes.push(tr("{1} holds none of the plugin's files yet: the checker lists what is missing, and the file list creates each file",
            stick.folder));
    for (const u of stick.unreadable)
        notes.push(tr("{1} could not be read ({2}): it is left out of a download", u.name, u.reason));
    say(notes.length ? tr("Opened {1}; {2}", label, notes.join(tr("; "))) : tr("Opened {1}.", label),
        settled && settled.severity === "error" ? "error" : notes.length ? "warn" : "info");
    const first = DATA_FILES.find((f) => actualName(f.name)) || DATA_FILES[0];
    renderFiles();
    showFile(first.name);
    await filesChanged();
}

export const openExample = () => openTree(() => exampleTree(), tr("the example stick"), { kind: "example" });

// The file list's items, made once and updated in place: a list made again under the pointer
// (when the checker's findings arrive) would lose the click being made on it.
const items = new Map();

function renderFiles() {
    const list = $("files");
    const counts = new Map();
    for (const x of app.findings)
        if (x.severity !== "note") counts.set(x.file.toLowerCase(), (counts.get(x.file.toLowerCase()) || 0) + occurrences(x));
    for (const f of DATA_FILES) {
        let li = items.get(f.name);
        if (!li) {
            li = document.createElement("li");
            li.dataset.file = f.name;
            // A button, so that the list is reached and used from the keyboard too.
            const button = document.createElement("button");
            button.append(document.createElement("span"), " ", document.createElement("small"));
            button.onclick = () => (actualName(f.name) ? showFile(f.name) : createFile(f.name));
            li.append(button);
            items.set(f.name, li);
            list.appendChild(li);
        }
        const actual = actualName(f.name);
        const count = counts.get(f.name) || 0;
        li.className = (actual ? "present" : "missing") +
            (actual && app.stick.changed(actual) ? " changed" : "") +
            (editors.current && editors.current.toLowerCase() === f.name ? " shown" : "");
        const button = li.firstChild;
        button.firstChild.textContent = f.label();
        button.lastChild.textContent = actual ? actual + (count ? ` · ${count}⚠` : "") : tr("none: create");
        if (li.classList.contains("shown")) button.setAttribute("aria-current", "true");
        else button.removeAttribute("aria-current");
    }
    const others = app.stick ? [...app.stick.files.keys()].filter((n) => !DATA_FILES.some((f) => f.name === n.toLowerCase())) : [];
    $("other-files").textContent = others.length ? tr("Also kept as they are: {1}", others.join(", ")) : "";
}

// Shows a data file (lower-case name) in the editor.
export function showFile(name) {
    const actual = actualName(name);
    if (!actual) return;
    const meta = app.meta.get(actual);
    const file = app.stick.files.get(actual);
    let readOnly = false;
    let note = "";
    if (file.bytes.length > MAX_EDIT_BYTES) {
        readOnly = true;
        note = tr("{1} is {2} MB, too large to edit here; it is kept as it is", actual, (file.bytes.length / 1048576).toFixed(1));
    } else if (!meta.editable) {
        readOnly = true;
        note = tr("{1} is not UTF-8 text: shown but not edited, so its bytes stay as they are", actual);
    } else if (meta.mixed) {
        note = tr("{1} mixes line ends: each line keeps its own, and a line added takes {2}, the file's first", actual,
            meta.eol === "\r\n" ? "CR LF" : meta.eol === "\r" ? "CR" : "LF");
    }
    $("file-note").textContent = note;
    editors.show(actual, readOnly && file.bytes.length > MAX_EDIT_BYTES ? "" : meta.text, readOnly);
    renderFiles();
    fileShown(actual);
}

// Shows a data file (lower-case name) with the cursor at the line (0: the file as a whole).
export function showLine(name, line) {
    showFile(name);
    if (editors.current && editors.current.toLowerCase() === name) editors.goToLine(line);
}

// Sets line `number` of the shown file, or inserts a line before it (see Editors.setLine); the
// edit goes through the editor, so it can be undone and is saved like a typed one.
export function setShownLine(number, text, before = false) {
    editors.setLine(number, text, before);
}

export const shownFile = () => editors.current;

function createFile(name) {
    if (!app.stick) return;
    const bytes = new Uint8Array(0);
    app.stick.files.set(name, { original: null, bytes });
    app.meta.set(name, decodeText(bytes));
    app.engine.writeFile(name, bytes);
    showFile(name);
    filesChanged();
}

// Files changed from outside the editor (an import applied or undone): name -> new bytes, or
// null to take the file out. The editor shows them as they are now.
export function replaceFiles(changes) {
    for (const [name, bytes] of changes) {
        if (bytes === null) {
            app.stick.files.delete(name);
            app.meta.delete(name);
        } else {
            const file = app.stick.files.get(name);
            if (file) file.bytes = bytes;
            else app.stick.files.set(name, { original: null, bytes });
            app.meta.set(name, decodeText(bytes));
        }
        editors.states.delete(name);
    }
    app.engine.setFiles([...app.stick.files].map(([name, f]) => [name, f.bytes]));
    const shown = editors.current;
    if (shown && changes.has(shown)) {
        editors.current = null;
        if (app.stick.files.has(shown)) showFile(shown.toLowerCase());
        else showFile((DATA_FILES.find((f) => actualName(f.name)) || DATA_FILES[0]).name);
    }
    filesChanged();
}

function onEdit(name, lines) {
    const file = app.stick.files.get(name);
    file.bytes = encodeLines(lines, app.meta.get(name));
    app.engine.writeFile(name, file.bytes);
    clearTimeout(pending);
    pending = setTimeout(filesChanged, EDIT_DELAY_MS);
    renderFiles();
}

function download() {
    if (!app.stick) return;
    const blob = new Blob([app.stick.zip()], { type: "application/zip" });
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = "dayplate-stick.zip";
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
    // What could not be read is not in it: the stick keeps whatever it has there.
    const left = app.stick.unreadable.map((u) => u.name);
    if (left.length)
        say(tr("The download leaves out {1}, which could not be read; copying it onto the stick leaves the stick's own copy as it is",
            left.join(", ")), "warn");
}

async function writeBack() {
    try {
        const names = await app.stick.writeBack();
        say(names.length ? tr("Wrote {1} into the folder.", names.join(", ")) : tr("Nothing changed: nothing written."));
        renderFiles();
    } catch (e) {
        say(tr("Writing into the folder failed: {1}; a download still has every change", e.message || e), "error");
    }
}

async function openDropped(dt) {
    const item = dt.items && dt.items[0];
    const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    if (entry && entry.isDirectory)
        return openTree(() => entryTree(entry), tr("the folder {1}", entry.name), { kind: "folder" });
    const file = dt.files && dt.files[0];
    if (!file) return say(tr("Drop a memory-stick folder, a .zip of one, a calendar (.ics) to import, or a picture for the background."), "warn");
    if (file.type.startsWith("image/")) return usePicture(file);
    if (/\.(ics|ical|ifb|icalendar)$/i.test(file.name) || file.type === "text/calendar") return useCalendar(file);
    if (/\.zip$/i.test(file.name) || file.type.includes("zip"))
        return openTree(async () => zipTree(new Uint8Array(await file.arrayBuffer()), file.name),
            file.name, { kind: "zip" });
    say(tr("{1} is neither a folder, a .zip, a calendar (.ics) nor a picture; nothing was opened", file.name), "error");
}

async function openFolder() {
    if (window.showDirectoryPicker) {
        let handle;
        try {
            handle = await window.showDirectoryPicker({ mode: "readwrite" });
        } catch (e) {
            if (e.name !== "AbortError") say(tr("The folder could not be opened ({1})", e.message), "error");
            return;
        }
        return openTree(() => handleTree(handle), tr("the folder {1}", handle.name), { kind: "folder", handle });
    }
    $("folder-input").click();
}

export function setUp() {
    editors = new Editors($("editor"), onEdit);
    $("open-example").onclick = openExample;
    $("open-folder").onclick = openFolder;
    $("open-zip").onclick = () => $("zip-input").click();
    $("folder-input").onchange = (ev) => {
        const files = [...ev.target.files];
        if (files.length) openTree(async () => fileListTree(files), tr("the chosen folder"), { kind: "folder" });
        ev.target.value = "";
    };
    $("zip-input").onchange = (ev) => {
        const file = ev.target.files[0];
        if (file) openTree(async () => zipTree(new Uint8Array(await file.arrayBuffer()), file.name), file.name, { kind: "zip" });
        ev.target.value = "";
    };
    $("folder").onchange = (ev) => reopen && reopen(ev.target.value);
    $("download").onclick = download;
    $("write-back").onclick = writeBack;
    window.addEventListener("beforeunload", (ev) => {
        if (app.stick && app.stick.changedNames().length) ev.preventDefault();
    });
    document.addEventListener("dragover", (ev) => ev.preventDefault());
    document.addEventListener("drop", (ev) => {
        ev.preventDefault();
        openDropped(ev.dataTransfer).catch((e) => say(tr("The drop could not be read ({1})", e.message || e), "error"));
    });
    on("language", () => renderFiles());
    on("files", () => {
        clearTimeout(pending);
        pending = null;
        renderFiles();
    });
    on("findings", () => {
        if (app.checking) return;
        editors.showFindings(app.findings);
        renderFiles();
    });
}

// What tests use: what the folder picker gives, from any directory handle (the origin's private one).
export const filesHooks = {
    // The bytes of a data file as a download or a save would write them.
    fileBytes: (name) => Array.from(app.stick.files.get(actualName(name)).bytes),
    openHandle: (handle) => openTree(() => handleTree(handle), tr("the folder {1}", handle.name),
        { kind: "folder", handle }),
};
