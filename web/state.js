// What every panel of the page shares: the running program, the open stick and the checker's
// findings, the message line, and the moments panels follow: the files changed, the checker's
// findings on them came (later: the checker runs off the page's thread), the date the page
// pretends it is changed, and another file shown in the editor.

import { monthName, tr } from "./words.js";

export const $ = (id) => document.getElementById(id);

// The data files, in the checker's order; label() names each in the page's language.
export const DATA_FILES = [
    { name: "dayplate.ini", label: () => tr("Settings") },
    ...Array.from({ length: 12 }, (_, i) => ({ name: `msg${String(i + 1).padStart(2, "0")}.txt`,
        label: () => monthName(i + 1) })),
    { name: "msg_cd.txt", label: () => tr("Countdown") },
];

export const app = {
    engine: null, // the running edition's program (engine.js)
    edition: null, // that edition (EDITIONS entry)
    stick: null, // the open stick (stick.js)
    meta: new Map(), // name -> how its bytes read as text (text_file.js)
    findings: [], // the checker's, for the files as they were last checked
    moreFindings: 0, // how many more it found than it lists
    checking: false, // a check is on its way
    at: null, // the date-time the page pretends it is
};

export function say(text, kind = "info") {
    const m = $("message");
    m.textContent = text;
    m.className = kind;
}

// The file of the data folder with this (lower-case) name, as the stick spells it.
export function actualName(name) {
    if (!app.stick) return null;
    for (const n of app.stick.files.keys()) if (n.toLowerCase() === name) return n;
    return null;
}

// Panels hear in the order main.js sets them up. The preview is set up last: the agenda runs a
// console of its own, and the preview is started again after it.
const listeners = { files: [], findings: [], date: [], shown: [], language: [] };

export function on(event, fn) {
    listeners[event].push(fn);
}

// The stick's files changed (opened, typed, created, another edition): shown at once, then
// checked; resolves once the findings are shown (or a later change took over).
export async function filesChanged() {
    for (const fn of listeners.files) fn();
    app.checking = true;
    for (const fn of listeners.findings) fn();
    const report = await app.engine.check();
    if (!report) return;
    app.findings = report.findings;
    app.moreFindings = report.more || 0;
    app.checking = false;
    for (const fn of listeners.findings) fn();
}

// The date the page pretends it is changed.
export function dateChanged() {
    for (const fn of listeners.date) fn();
}

// The editor shows another file (its name as the stick spells it).
export function fileShown(name) {
    for (const fn of listeners.shown) fn(name);
}

// The page's language changed: each panel puts its words in it.
export function languageChanged() {
    for (const fn of listeners.language) fn();
}
