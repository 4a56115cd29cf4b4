// The checker's findings for the open files, in the command line's words; one clicked shows its
// file at its line. A huge file can give thousands: the first ones are listed, and how many more.
import { $, app, on } from "../state.js";
import { tr } from "../words.js";
import { showLine } from "./files.js";

// The findings a list shows at most (the import's too).
export const MAX_SHOWN = 500;
// Each finding's rule is an anchor of the rules' catalogue, copied beside the page by scripts/web.sh.
export const RULES_PAGE = "docs/user/rules.md";

// How many lines a finding stands for: a finding repeated on many lines of a file comes folded,
// its first lines listed and the rest counted in `alike`, as the command line prints it.
export const occurrences = (f) => 1 + (f.alike || 0);
// How many findings the first `shown` of a list leave out, each folded line counted.
export const beyond = (findings, shown) => findings.slice(shown).reduce((n, f) => n + occurrences(f), 0);

function ruleLink(rule) {
    const a = document.createElement("a");
    a.className = "rule";
    a.href = `${RULES_PAGE}#${rule}`;
    a.target = "_blank";
    a.rel = "noopener";
    a.textContent = `[${rule}]`;
    return a;
}

export function setUp() {
    on("findings", () => {
        const list = $("findings");
        list.setAttribute("aria-busy", String(app.checking));
        if (app.checking) return;
        const shown = app.findings.slice(0, MAX_SHOWN);
        list.replaceChildren();
        // Each line as the command line prints it, its closing rule name a link to the rule.
        const item = (f, text, className, line) => {
            const li = document.createElement("li");
            li.className = className;
            const button = document.createElement("button");
            const named = f.rule && text.endsWith(` [${f.rule}]`);
            button.textContent = named ? text.slice(0, -(f.rule.length + 3)) : text;
            button.onclick = () => showLine(f.file.toLowerCase(), line);
            li.append(button);
            if (named) li.append(" ", ruleLink(f.rule));
            return li;
        };
        for (const f of shown) {
            list.appendChild(item(f, f.text, f.severity, f.line));
            // A finding repeated on many lines: the fold line shows the first line it stands for.
            if (f.alike > 0) list.appendChild(item(f, f.fold, `${f.severity} fold`, f.fold_at));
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
