// The agenda: the messages of the days from the date the page pretends it is, as the command
// line's agenda prints them.
import { $, app, on } from "../state.js";
import { boot } from "./preview.js";

// The agenda runs on a console of its own: the preview is started again after it.
function showAgenda() {
    const days = Math.max(1, Math.min(366, parseInt($("agenda-days").value, 10) || 14));
    $("agenda").textContent = app.engine.agenda(app.at, days);
}

export function setUp() {
    $("agenda-days").onchange = () => {
        showAgenda();
        boot(true);
    };
    on("files", showAgenda);
    on("date", showAgenda);
}
