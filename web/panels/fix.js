// check --fix on the page: the fixer's C++ (the same as the command line's) as a dry run on the
// open stick's files, off the page's thread. A finding's Fix button makes that finding's fix at
// once; "Fix all" shows the fixer's diff first and changes nothing until it is applied. Either
// puts exactly the files the fixer laid out (each mended file and the NAME.bak of its old bytes)
// into the open files, which the page's save then writes; Undo gives back the bytes that were open.
import { $, app, on, say } from "../state.js";
import { sameBytes } from "../text_file.js";
import { replaceFiles } from "./files.js";
import { sameSnapshot, showDiff, snapshot } from "./import.js";
import { findingLine } from "./findings.js";
import { boot } from "./preview.js";
import { tr } from "../words.js";

let review = null; // {files: the stick's bytes when reviewed, engine, report, written}
let asked = 0; // the last fix asked for: an older one's answer is dropped
let undo = null; // {before: name -> bytes or null, after: name -> bytes}

function clearReview() {
    review = null;
    $("fix-apply").disabled = true;
}

// The fixer's dry run: every fix, or the one of finding f.
async function reviewFixes(f) {
    if (!app.stick) return null;
    const files = snapshot();
    const engine = app.engine;
    const ticket = ++asked;
    clearReview();
    say(f ? tr("Fixing: {1}…", findingLine(f)) : tr("Reviewing: dayplate check --fix runs on the open stick's files…"));
    const job = { op: "fix", files: [...files], file: f ? f.file : "", line: f ? f.line : 0, rule: f ? f.rule : "" };
    const { report, files: written, here } = await engine.review(job);
    if (here) boot(true); // the proof ran a console of its own on the preview's program
    if (ticket !== asked || engine !== app.engine) return null; // a later fix or edition took over
    showDiff($("fix-diff"), report.diff || "");
    $("fix-summary").textContent = report.status !== 0 ? `dayplate check: ${report.error}`
        : report.changed.length ? report.fixed.map((x) => tr("{1}: would be mended: {2}", x.file.replace(/^seplugins\/dayplate\//, ""),
            x.rules.map((r) => `[${r}]`).join(" "))).join("\n")
            : tr("No fix to make: each finding says what to do.");
    if (report.status !== 0 || !report.changed.length) {
        // The finding as the fixer left it says why it has no fix (a byte that does not convert).
        const left = f && report.findings.find((x) => x.rule === f.rule && x.line === f.line);
        say(report.status !== 0 ? tr("The fix would write nothing: {1}", report.error)
            : left ? left.text : tr("No fix to make: each finding says what to do."), report.status !== 0 ? "error" : "warn");
        return null;
    }
    review = { files, engine, report, written };
    return review;
}

function apply() {
    if (!review || !app.stick) return;
    if (!sameSnapshot(review.files, snapshot()) || review.engine !== app.engine) {
        clearReview();
        return say(tr("The stick's files or the edition changed since the review: review again."), "warn");
    }
    const { files: before, report, written } = review;
    clearReview();
    const changes = new Map();
    for (const [name, bytes] of written)
        if (!before.has(name) || !sameBytes(before.get(name), bytes)) changes.set(name, bytes);
    undo = { before: new Map([...changes.keys()].map((n) => [n, before.has(n) ? before.get(n) : null])), after: changes };
    $("fix-undo").disabled = false;
    replaceFiles(changes);
    $("fix-summary").textContent = report.fixed.map((x) => tr("{1}: mended: {2}", x.file.replace(/^seplugins\/dayplate\//, ""),
        x.rules.map((r) => `[${r}]`).join(" "))).join("\n");
    say(tr("Fixed in the open stick: {1}. Download or save into the folder to keep it; Undo puts back what was open.",
        report.changed.join(", ")));
}

function undoFixes() {
    if (!undo || !app.stick) return;
    const edited = [...undo.after].filter(([name, bytes]) => {
        const f = app.stick.files.get(name);
        return !f || !sameBytes(f.bytes, bytes);
    }).map(([name]) => name);
    if (edited.length && !confirm(tr("Undo the fixes and drop the edits made since to {1}?", edited.join(", "))))
        return;
    replaceFiles(undo.before);
    say(tr("Undone: {1} are as they were before the fixes.", [...undo.before.keys()].join(", ")));
    undo = null;
    $("fix-undo").disabled = true;
    clearReview();
    showDiff($("fix-diff"), "");
    $("fix-summary").textContent = "";
}

// A finding's Fix: its fix made at once, its diff shown, Undo ready.
async function fixOne(f) {
    if (await reviewFixes(f)) apply();
}

async function fixAll() {
    if (!(await reviewFixes(null))) return;
    $("fix-apply").disabled = false;
    say(tr("Reviewed: the fixes would change {1}; nothing changes until you apply them.", review.report.changed.join(", ")));
}

// The Fix button of a finding a fix may mend (its rule says so), for the checker's list.
export function fixButton(f) {
    const button = document.createElement("button");
    button.className = "fix";
    button.textContent = tr("Fix");
    button.setAttribute("aria-label", tr("Fix: {1}", findingLine(f)));
    button.onclick = () => fixOne(f);
    return button;
}

export function setUp() {
    $("fix-all").onclick = fixAll;
    $("fix-apply").onclick = apply;
    $("fix-undo").onclick = undoFixes;
    on("findings", () => {
        $("fix-all").disabled = app.checking || !app.findings.some((f) => f.fixable);
    });
    // Another stick, an edit or another edition: what was reviewed was for the files before.
    on("files", () => {
        if (review && !sameSnapshot(review.files, snapshot())) {
            clearReview();
            showDiff($("fix-diff"), "");
        }
    });
}
