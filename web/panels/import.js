// Calendar import and Japan's holidays: `dayplate import` and `dayplate holidays JP` (the same
// C++) on the open stick. A review is the command's dry run, off the page's thread: its findings,
// its closing line, its diff and the files it would write. Applying puts exactly those (the new
// month files and the NAME.bak of each old one) into the open stick, without running the command
// again, as long as the stick is as it was reviewed; Undo puts back what was open before.
import { $, app, on, say } from "../state.js";
import { sameBytes } from "../text_file.js";
import { replaceFiles } from "./files.js";
import { tr } from "../words.js";
import { MAX_SHOWN, beyond, findingItems } from "./findings.js";
import { boot } from "./preview.js";


let calendar = null; // {name, bytes}
let review = null; // {files: the stick's bytes when reviewed, what, engine, report, written}
let asked = 0; // the last review asked for: an older one's answer is dropped
let undo = null; // {before: name -> bytes or null, after: name -> bytes, what}

function pad(n, w = 2) {
    return String(n).padStart(w, "0");
}

function today() {
    const d = new Date();
    return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

// The browser's own zone is the default, as the PC's is the command line's.
function browserZone() {
    try {
        return Intl.DateTimeFormat().resolvedOptions().timeZone || "UTC";
    } catch {
        return "UTC";
    }
}

export function snapshot() {
    return new Map([...app.stick.files].map(([name, f]) => [name, f.bytes]));
}

export function sameSnapshot(a, b) {
    if (a.size !== b.size) return false;
    for (const [name, bytes] of a) if (!b.has(name) || !sameBytes(bytes, b.get(name))) return false;
    return true;
}

// The window as the command line's --from and --months take it; null with a message when not.
function windowOptions() {
    const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec($("import-from").value);
    if (!m) {
        say(tr("Give the window's first day (from)."), "error");
        return null;
    }
    const months = Number($("import-months").value);
    if (!Number.isInteger(months) || months < 1 || months > 12) {
        say(tr("months {1} is not a number from 1 to 12 (a day of a monthly file shows every year)", $("import-months").value), "error");
        return null;
    }
    return { from: { year: +m[1], month: +m[2], day: +m[3] }, months };
}

function showReport(report, what) {
    const list = $("import-findings");
    // In the command's order: what the stick layer did besides, then the findings.
    const notes = (report.notes || []).map((text) => ({ severity: "note", text }));
    const all = [...notes, ...report.findings];
    // A finding repeated on many lines: its first lines, then how many more.
    list.replaceChildren(...all.slice(0, MAX_SHOWN).flatMap((f) => findingItems(f)));
    // A calendar of years can give thousands: the first ones, and how many more.
    const more = beyond(all, MAX_SHOWN) + (report.more || 0);
    if (more > 0) {
        const li = document.createElement("li");
        li.className = "more";
        li.textContent = tr("and {1} more (dayplate {2} lists them all)", more, what);
        list.appendChild(li);
    }
    if (report.error) {
        const li = document.createElement("li");
        li.className = "error";
        li.textContent = `dayplate ${what}: ${report.error}`;
        list.appendChild(li);
    }
    $("import-summary").textContent = report.summary;
    showDiff($("import-diff"), report.diff);
}

// A unified diff in a <pre>, its added and removed lines marked (the fixes' too).
export function showDiff(pre, diff) {
    pre.replaceChildren(...diff.split("\n").filter((l, i, all) => l || i < all.length - 1).map((l) => {
        const line = document.createElement("span");
        line.className = /^\+(?!\+\+ )/.test(l) ? "add" : /^-(?!-- )/.test(l) ? "del" : "";
        line.textContent = l + "\n";
        return line;
    }));
}

function clearReview() {
    review = null;
    $("import-apply").disabled = true;
}

// A review: the command's dry run on the open stick's files as they are now.
async function reviewWith(what, job) {
    if (!app.stick) return say(tr("Open a stick first."), "warn");
    const files = snapshot();
    const engine = app.engine;
    const ticket = ++asked;
    clearReview();
    say(tr("Reviewing: dayplate {1} runs on the open stick's files…", what));
    const { report, files: written, here } = await engine.review({ ...job, files: [...files] });
    if (here) boot(true); // the proof ran a console of its own on the preview's program
    if (ticket !== asked || engine !== app.engine) return; // a later review or edition took over
    showReport(report, what);
    if (report.status === 0 && report.changed.length) {
        review = { files, what, engine, report, written };
        $("import-apply").disabled = false;
        say(tr("Reviewed: it would change {1}; nothing is written until you apply it.", report.changed.join(", ")));
    } else {
        clearReview();
        if (report.status === 0) say(tr("Reviewed: {1}", report.summary));
        else say(tr("dayplate {1} would write nothing (exit status {2}); see its findings below.", what, report.status), "error");
    }
}

// The zone database comes with the first import (a script of its own, loaded once).
async function zonesReady() {
    try {
        await app.engine.loadZones();
    } catch (e) {
        say(tr("The zone database could not be loaded ({1}); nothing was imported", e.message || e), "error");
        return false;
    }
    const list = $("import-zones");
    if (!list.children.length) list.replaceChildren(...app.engine.zoneNames().map((z) => new Option(z)));
    return true;
}

async function reviewImport() {
    if (!calendar) return say(tr("Choose a calendar file first."), "warn");
    const w = windowOptions();
    if (!w || !(await zonesReady())) return;
    const options = { ...w, zone: $("import-zone").value.trim() || browserZone(),
        countdown: $("import-countdown").checked, ages: $("import-ages").checked,
        ageTemplate: $("import-age-template").value };
    await reviewWith("import", { op: "import", name: calendar.name, bytes: calendar.bytes, options });
}

async function reviewHolidays() {
    const w = windowOptions();
    if (!w) return;
    await reviewWith("holidays", { op: "holidays", options: w });
}

function apply() {
    if (!review || !app.stick) return;
    if (!sameSnapshot(review.files, snapshot()) || review.engine !== app.engine) {
        clearReview();
        return say(tr("The stick's files or the edition changed since the review: review again."), "warn");
    }
    const { files: before, what, report, written } = review;
    // What the command prints once it has written: the review's findings and counts.
    showReport({ ...report, diff: "", summary: report.written_summary }, what);
    clearReview();
    const changes = new Map();
    for (const [name, bytes] of written) {
        if (!before.has(name) || !sameBytes(before.get(name), bytes)) changes.set(name, bytes);
    }
    undo = { before: new Map([...changes.keys()].map((n) => [n, before.has(n) ? before.get(n) : null])),
        after: changes, what };
    $("import-undo").disabled = false;
    replaceFiles(changes);
    say(tr("Applied to the open stick: {1} {2}. Download or save into the folder to keep it; Undo puts back what was open.",
        report.written_summary.split("\n")[0], [...changes.keys()].join(", ")));
}

function undoImport() {
    if (!undo || !app.stick) return;
    const edited = [...undo.after].filter(([name, bytes]) => {
        const f = app.stick.files.get(name);
        return bytes === null ? !!f : !f || !sameBytes(f.bytes, bytes);
    }).map(([name]) => name);
    if (edited.length && !confirm(tr("Undo dayplate {1} and drop the edits made since to {2}?", undo.what, edited.join(", "))))
        return;
    replaceFiles(undo.before);
    say(tr("Undone: {1} are as they were before dayplate {2}.", [...undo.before.keys()].join(", "), undo.what));
    undo = null;
    $("import-undo").disabled = true;
    clearReview();
}

// A calendar file chosen or dropped.
export async function useCalendar(file) {
    const name = file.name;
    if (!/^[^/\\]+$/.test(name) || name === "." || name === ".." || name.toLowerCase() === "seplugins") {
        return say(tr("{1}: give the calendar a file name of its own (such as calendar.ics)", name), "error");
    }
    calendar = { name, bytes: new Uint8Array(await file.arrayBuffer()) };
    $("import-name").textContent = tr("{1} ({2} bytes)", name, calendar.bytes.length);
    $("import-review").disabled = false;
    clearReview();
    say(tr("{1} is ready to import: set the window and review.", name));
    await reviewImport();
}

export function setUp() {
    $("import-from").value = today();
    $("import-zone").placeholder = browserZone();
    $("import-zone").addEventListener("focus", () => { zonesReady(); }, { once: true });
    $("import-file").onchange = (ev) => {
        const file = ev.target.files[0];
        if (file) useCalendar(file);
        ev.target.value = "";
    };
    $("import-review").onclick = reviewImport;
    $("holidays-review").onclick = reviewHolidays;
    $("import-apply").onclick = apply;
    $("import-undo").onclick = undoImport;
    for (const id of ["import-from", "import-months", "import-zone", "import-countdown", "import-ages", "import-age-template"])
        $(id).addEventListener("input", clearReview);
    // Another stick or another edition: what was reviewed or applied was for the one before.
    on("files", () => {
        if (review && !sameSnapshot(review.files, snapshot())) clearReview();
    });
    $("import-name").textContent = tr("no calendar chosen (or drop a .ics on the page)");
}

