// The checker's findings for the open files, in the command line's words; one clicked shows its
// file.
import { $, app, on } from "../state.js";
import { showFile } from "./files.js";

export function setUp() {
    on("files", () => {
        const list = $("findings");
        list.replaceChildren(...app.findings.map((f) => {
            const li = document.createElement("li");
            li.className = f.severity;
            li.textContent = f.text;
            li.onclick = () => showFile(f.file.toLowerCase());
            return li;
        }));
        if (app.findings.length === 0) list.textContent = "The checker has nothing to say.";
    });
}
