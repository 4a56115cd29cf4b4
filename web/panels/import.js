// Calendar import and Japan's holidays: `dayplate import` and `dayplate holidays JP` (the same
// C++) on the open stick. A review is the command's dry run: its findings, its closing line and
// its diff. Applying runs the command for real on the files as they were reviewed and puts what
// it wrote (the new month files and the NAME.bak of each old one) into the open stick; Undo puts
// back what was open before.
import { $, app, on, say } from "../state.js";
import { sameBytes } from "../text_file.js";
import { replaceFiles } from "./files.js";
import { boot } from "./preview.js";

const NO_CALENDAR = "no calendar chosen (or drop a .ics on the page)";

let calendar = null; // {name, bytes}
let review = null; // {run: (dryRun) => report, files: the stick's bytes when reviewed, what}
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

function snapshot() {
    return new Map([...app.stick.files].map(([name, f]) => [name, f.bytes]));
}

function sameSnapshot(a, b) {
    if (a.size !== b.size) return false;
    for (const [name, bytes] of a) if (!b.has(name) || !sameBytes(bytes, b.get(name))) return false;
    return true;
}

// The window as the command line's --from and --months take it; null with a message when not.
function windowOptions() {
    const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec($("import-from").value);
    if (!m) {
        say("Give the window's first day (from).", "error");
        return null;
    }
    const months = Number($("import-months").value);
    if (!Number.isInteger(months) || months < 1 || months > 12) {
        say(`months ${$("import-months").value} is not a number from 1 to 12 (a day of a monthly file shows every year)`, "error");
        return null;
    }
    return { from: { year: +m[1], month: +m[2], day: +m[3] }, months };
}

function showReport(report, what) {
    const list = $("import-findings");
    // In the command's order: what the stick layer did besides, then the findings.
    const notes = (report.notes || []).map((text) => ({ severity: "note", text }));
    list.replaceChildren(...[...notes, ...report.findings].map((f) => {
        const li = document.createElement("li");
        li.className = f.severity;
        li.textContent = f.text;
        return li;
    }));
    if (report.error) {
        const li = document.createElement("li");
        li.className = "error";
        li.textContent = `dayplate ${what}: ${report.error}`;
        list.appendChild(li);
    }
    $("import-summary").textContent = report.summary;
    const diff = $("import-diff");
    diff.replaceChildren(...report.diff.split("\n").filter((l, i, all) => l || i < all.length - 1).map((l) => {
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
function reviewWith(what, run) {
    if (!app.stick) return say("Open a stick first.", "warn");
    app.engine.setFiles([...app.stick.files].map(([name, f]) => [name, f.bytes]));
    const report = run(true);
    boot(true); // the proof ran a console of its own
    showReport(report, what);
    if (report.status === 0 && report.changed.length) {
        review = { run, files: snapshot(), what, engine: app.engine };
        $("import-apply").disabled = false;
        say(`Reviewed: ${report.summary.split("\n")[0]} Apply writes it into the open stick.`);
    } else {
        clearReview();
        if (report.status === 0) say(`Reviewed: ${report.summary}`);
        else say(`dayplate ${what} would write nothing (exit status ${report.status}); see its findings below.`, "error");
    }
}

// The zone database comes with the first import (a script of its own, loaded once).
async function zonesReady() {
    try {
        await app.engine.loadZones();
    } catch (e) {
        say(`The zone database could not be loaded (${e.message || e}); nothing was imported`, "error");
        return false;
    }
    const list = $("import-zones");
    if (!list.children.length) list.replaceChildren(...app.engine.zoneNames().map((z) => new Option(z)));
    return true;
}

async function reviewImport() {
    if (!calendar) return say("Choose a calendar file first.", "warn");
    const w = windowOptions();
    if (!w || !(await zonesReady())) return;
    const options = { ...w, zone: $("import-zone").value.trim() || browserZone(),
        countdown: $("import-countdown").checked, ages: $("import-ages").checked,
        ageTemplate: $("import-age-template").value };
    const { name, bytes } = calendar;
    reviewWith("import", (dryRun) => app.engine.importCalendar(name, bytes, { ...options, dryRun }));
}

function reviewHolidays() {
    const w = windowOptions();
    if (!w) return;
    reviewWith("holidays", (dryRun) => app.engine.holidays({ ...w, dryRun }));
}

function apply() {
    if (!review || !app.stick) return;
    if (!sameSnapshot(review.files, snapshot()) || review.engine !== app.engine) {
        clearReview();
        return say("The stick's files or the edition changed since the review: review again.", "warn");
    }
    const before = review.files;
    app.engine.setFiles([...before]);
    const report = review.run(false);
    showReport(report, review.what);
    const what = review.what;
    clearReview();
    if (report.status !== 0) {
        // The command writes nothing unless all is well; the open stick stays as it was.
        app.engine.setFiles([...before]);
        boot(true);
        return say(`dayplate ${what} failed (exit status ${report.status}); the open stick is as it was.`, "error");
    }
    const after = app.engine.dataFiles();
    const changes = new Map();
    for (const [name, bytes] of after) {
        if (!before.has(name) || !sameBytes(before.get(name), bytes)) changes.set(name, bytes);
    }
    for (const name of before.keys()) if (!after.has(name)) changes.set(name, null);
    undo = { before: new Map([...changes.keys()].map((n) => [n, before.has(n) ? before.get(n) : null])),
        after: changes, what };
    $("import-undo").disabled = false;
    replaceFiles(changes);
    say(`Applied to the open stick: ${report.summary.split("\n")[0]} ${[...changes.keys()].join(", ")}. ` +
        "Download or save into the folder to keep it; Undo puts back what was open.");
}

function undoImport() {
    if (!undo || !app.stick) return;
    const edited = [...undo.after].filter(([name, bytes]) => {
        const f = app.stick.files.get(name);
        return bytes === null ? !!f : !f || !sameBytes(f.bytes, bytes);
    }).map(([name]) => name);
    if (edited.length && !confirm(`Undo the ${undo.what} and drop the edits made since to ${edited.join(", ")}?`))
        return;
    replaceFiles(undo.before);
    say(`Undone: ${[...undo.before.keys()].join(", ")} are as they were before the ${undo.what}.`);
    undo = null;
    $("import-undo").disabled = true;
    clearReview();
}

// A calendar file chosen or dropped.
export async function useCalendar(file) {
    const name = file.name;
    if (!/^[^/\\]+$/.test(name) || name === "." || name === ".." || name.toLowerCase() === "seplugins") {
        return say(`${name}: give the calendar a file name of its own (such as calendar.ics)`, "error");
    }
    calendar = { name, bytes: new Uint8Array(await file.arrayBuffer()) };
    $("import-name").textContent = `${name} (${calendar.bytes.length} bytes)`;
    $("import-review").disabled = false;
    clearReview();
    say(`${name} is ready to import: set the window and review.`);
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
    $("import-name").textContent = NO_CALENDAR;
}

