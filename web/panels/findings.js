// The checker's findings for the open files, in the command line's words; one clicked shows its
// file at its line. A huge file can give thousands: the first ones are listed, and how many more.
import { $, app, on } from "../state.js";
import { showLine } from "./files.js";

// The findings a list shows at most (the import's too).
export const MAX_SHOWN = 500;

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
            button.textContent = f.text;
            button.onclick = () => showLine(f.file.toLowerCase(), f.line);
            li.append(button);
            list.appendChild(li);
        }
        const more = app.findings.length - shown.length + app.moreFindings;
        if (more > 0) {
            const p = document.createElement("li");
            p.className = "none";
            p.textContent = `and ${more} more (dayplate check lists them all)`;
            list.appendChild(p);
        }
        if (app.findings.length === 0) {
            const li = document.createElement("li");
            li.className = "none";
            li.textContent = "The checker has nothing to say.";
            list.append(li);
        }
    });
}
