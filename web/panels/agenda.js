// The agenda: a month calendar whose days with messages are marked, the list of the day the page
// pretends it is (a day clicked becomes that day, in the preview too), and the messages of the
// days ahead from it, as the command line's agenda prints them.
import { $, app, dateChanged, on } from "../state.js";
import { formatAt } from "../date_time.js";
import { monthName, personDate, tr } from "../words.js";
import { boot } from "./preview.js";

// The month shown: the pretended date's, until the user turns to another.
let shown = null; // {year, month}

function showDaysAhead() {
    const days = Math.max(1, Math.min(366, parseInt($("agenda-days").value, 10) || 14));
    $("agenda").textContent = app.engine.agenda(app.at, days);
}

function chooseDay(year, month, day) {
    app.at = { ...app.at, year, month, day };
    $("at").value = formatAt(app.at);
    dateChanged();
}

function showMonth() {
    const data = app.engine.agendaMonth(shown.year, shown.month);
    const title = tr("{1} {2}", monthName(shown.month), shown.year);
    $("month-title").textContent = title;
    const body = document.createElement("tbody");
    let row = null;
    const lead = data.days[0].weekday;
    for (let i = 0; i < lead + data.days.length; i++) {
        if (i % 7 === 0) row = body.insertRow();
        const cell = row.insertCell();
        if (i < lead) continue;
        const d = data.days[i - lead];
        const count = d.messages.length;
        const chosen = app.at.year === shown.year && app.at.month === shown.month && app.at.day === d.day;
        const button = document.createElement("button");
        button.dataset.day = d.day;
        button.className = count ? "marked" : "";
        // The name holds what the button shows, the day's number (its count is drawn aside).
        const messages = count === 0 ? tr("no messages") : count === 1 ? tr("1 message") : tr("{1} messages", count);
        button.setAttribute("aria-label", tr("{1}: {2}", personDate(shown.year, shown.month, d.day, d.weekday), messages));
        if (chosen) button.setAttribute("aria-current", "date");
        button.textContent = d.day;
        // The count is drawn by the style sheet, so that the button's text is the day alone.
        if (count) button.dataset.count = count;
        button.onclick = () => chooseDay(shown.year, shown.month, d.day);
        cell.append(button);
        if (chosen) $("agenda-day").textContent = d.text + data.findings;
    }
    // A day chosen from the keyboard keeps the focus in the new month's table.
    const focused = document.activeElement && document.activeElement.closest("#month") ? document.activeElement.dataset.day : null;
    $("month").tBodies[0].replaceWith(body);
    if (focused) body.querySelector(`button[data-day="${focused}"]`)?.focus();
    if (!(app.at.year === shown.year && app.at.month === shown.month))
        $("agenda-day").textContent = app.engine.agenda(app.at, 1);
}

// Both run consoles of their own: whoever calls starts the preview again after.
function showAll() {
    showMonth();
    showDaysAhead();
}

function turn(by) {
    const m = shown.year * 12 + shown.month - 1 + by;
    shown = { year: Math.floor(m / 12), month: (m % 12) + 1 };
    showMonth();
    boot(true);
}

export function setUp() {
    $("agenda-days").onchange = () => {
        showDaysAhead();
        boot(true);
    };
    $("month-prev").onclick = () => turn(-1);
    $("month-next").onclick = () => turn(1);
    on("files", () => {
        shown = shown || { year: app.at.year, month: app.at.month };
        showAll();
    });
    on("language", () => showMonth());
    on("date", () => {
        shown = { year: app.at.year, month: app.at.month };
        showAll();
    });
}
