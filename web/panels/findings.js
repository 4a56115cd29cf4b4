// The checker's findings for the open files, in the command line's words; one clicked shows its
// file at its line. A huge file can give thousands: the first ones are listed, and how many more.
import { $, app, on } from "../state.js";
import { tr } from "../words.js";
import { showLine } from "./files.js";

// The findings a list shows at most (the import's too).
export const MAX_SHOWN = 500;
// Each finding's rule is an anchor of the rules' catalogue, copied beside the page by scripts/web.sh.
export const RULES_PAGE = "docs/user/rules.md";

export function setUp() {
    on("findings", () => {
        const list = $("findings");
        list.setAttribute("aria-busy", String(app.checking));
        if (app.checking) return;
        const shown = app.findings.slice(0, MAX_SHOWN);
        list.replaceChildren();
        for (const f of shown) {
            const li = document.createElement("li");
            li.className = f.severity;
            const button = document.createElement("button");
            // The line as the command line prints it, its closing rule name a link to the rule.
            const named = f.rule && f.text.endsWith(` [${f.rule}]`);
            button.textContent = named ? f.text.slice(0, -(f.rule.length + 3)) : f.text;
            button.onclick = () => showLine(f.file.toLowerCase(), f.line);
            li.append(button);
            if (named) {
                const rule = document.createElement("a");
                rule.className = "rule";
                rule.href = `${RULES_PAGE}#${f.rule}`;
                rule.target = "_blank";
                rule.rel = "noopener";
                rule.textContent = `[${f.rule}]`;
                li.append(" ", rule);
            }
            list.appendChild(li);
        }
        const more = app.findings.length - shown.length + app.moreFindings;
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
