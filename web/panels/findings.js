// The checker's findings for the open files, in the command line's words; one clicked shows its
// file at its line. A huge file can give thousands: the first ones are listed, and how many more.
import { $, app, on } from "../state.js";
import { currentLanguage, tr, trc } from "../words.js";
import { showLine } from "./files.js";
import { fixButton } from "./fix.js";

// The findings a list shows at most (the import's too).
export const MAX_SHOWN = 500;
// Each finding's rule is an anchor of the rules' catalogue, copied beside the page by scripts/web.sh;
// its Japanese page has the same anchors.
export const RULES_PAGE = "docs/user/rules.md";
export const rulesPage = () => (currentLanguage() === "ja" ? "docs/user/rules.ja.md" : RULES_PAGE);

// A finding as a person reads it: the command line's line, its severity in the reader's words
// (警告 for warning:), without the rule, which the list shows as a link.
export function findingWords(f, line = f.text) {
    const named = f.rule && line.endsWith(` [${f.rule}]`);
    const text = named ? line.slice(0, -(f.rule.length + 3)) : line;
    const severity = `: ${f.severity}: `;
    const at = f.severity ? text.indexOf(severity) : -1;
    return at < 0 ? text : `${text.slice(0, at)}: ${trc("severity", f.severity)}: ${text.slice(at + severity.length)}`;
}

// The same with its rule, as one line of text (for a name or a message).
export function findingLine(f) {
    return f.rule && f.text.endsWith(` [${f.rule}]`) ? `${findingWords(f)} [${f.rule}]` : findingWords(f);
}

// How many lines a finding stands for: a finding repeated on many lines of a file comes folded,
// its first lines listed and the rest counted in `alike`, as the command line prints it.
export const occurrences = (f) => 1 + (f.alike || 0);
// How many findings the first `shown` of a list leave out, each folded line counted.
export const beyond = (findings, shown) => findings.slice(shown).reduce((n, f) => n + occurrences(f), 0);

function ruleLink(rule) {
    const a = document.createElement("a");
    a.className = "rule";
    a.href = `${rulesPage()}#${rule}`;
    a.target = "_blank";
    a.rel = "noopener";
    a.textContent = `[${rule}]`;
    return a;
}

// A finding's line as a list item of its class (its severity): the line as the command line
// prints it (text: the finding's own, or its fold line), its severity in the reader's words and
// its closing rule name a link to the rule's entry. holder makes what carries the words (plain text unless given).
export function findingItem(f, text = f.text, className = f.severity || "", holder = (t) => document.createTextNode(t)) {
    const li = document.createElement("li");
    li.className = className;
    const named = f.rule && text.endsWith(` [${f.rule}]`);
    li.append(holder(findingWords(f, text)));
    if (named) li.append(" ", ruleLink(f.rule));
    return li;
}

// A finding's list items: its line and, for one repeated on many lines, the fold line that
// stands for the rest. holder(text, line) makes what carries each line's words.
export function findingItems(f, holder) {
    const at = (line) => holder && ((text) => holder(text, line));
    return [findingItem(f, f.text, f.severity, at(f.line)),
        ...(f.alike > 0 ? [findingItem(f, f.fold, `${f.severity} fold`, at(f.fold_at))] : [])];
}

export function setUp() {
    on("findings", () => {
        const list = $("findings");
        list.setAttribute("aria-busy", String(app.checking));
        if (app.checking) return;
        const shown = app.findings.slice(0, MAX_SHOWN);
        list.replaceChildren();
        for (const f of shown) {
            // Clicked, a line shows its file at its line.
            const [first, ...fold] = findingItems(f, (text, line) => {
                const button = document.createElement("button");
                button.textContent = text;
                button.onclick = () => showLine(f.file.toLowerCase(), line);
                return button;
            });
            if (f.fixable) first.append(" ", fixButton(f));
            list.append(first, ...fold);
        }
        const more = beyond(app.findings, shown.length) + app.moreFindings;
        if (more > 0) {
            const p = document.createElement("li");
            p.className = "none";
            p.textContent = tr("and {1} more (dayplate check lists them all)", more);
            list.appendChild(p);
        }
        if (app.findings.length === 0) {
            const li = document.createElement("li");
            li.className = "none";
            li.textContent = tr("The checker has nothing to say.");
            list.append(li);
        }
    });
}
