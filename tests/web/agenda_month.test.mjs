// The agenda as a month, in each browser the page is tested in: the days marked are those the
// command line's agenda lists messages for, and a day clicked shows that day's list in the
// command's words and becomes the preview's day; a file the plugin misreads is named under the
// days as the command names it.
import test, { after, before, describe } from "node:test";
import assert from "node:assert/strict";
import { BROWSERS, serve } from "./browser.mjs";
import { canvasWords, firstDifference, simWords, visible } from "./screen.mjs";
import { simAgenda, simAgendaSaid, stickWith, stickZip } from "./simulator.mjs";

let server;
before(async () => { server = await serve(); });
after(() => server?.close());

const FILES = { "msg12.txt": "[03]\n*Dentist\n[24]\n*Xmas eve\n*Buy  cake\n", "msg01.txt": "[01]\n*New year\n" };

// {day: message count} for the days the command line's agenda lists messages on.
function cliMarks(stick, from, days) {
    const marks = {};
    let day = null;
    for (const line of simAgenda(stick, from, days).split("\n")) {
        if (/^\d{4}-/.test(line)) day = Number(line.slice(8, 10));
        else if (line.startsWith("  ")) marks[day] = (marks[day] || 0) + 1;
    }
    return marks;
}

const marks = (page) => page.evaluate(() => Object.fromEntries([...document.querySelectorAll("#month button.marked")]
    .map((b) => [Number(b.dataset.day), Number(b.dataset.count)]))); // the count the style sheet draws
const text = (page, selector) => page.evaluate((s) => document.querySelector(s).textContent, selector);
const clickDay = (page, day) => page.evaluate((d) => document.querySelector(`#month button[data-day="${d}"]`).click(), day);

for (const { name, launch } of BROWSERS) {
    describe(name, () => {
        let browser;
        before(async () => { browser = await launch(); });
        after(async () => { await browser?.close(); });

        test("the month marks the days with messages; a day clicked is listed and previewed", async () => {
            const stick = stickWith(FILES);
            const { page, errors, close } = await browser.openPage(server.url + "?at=2024-12-10T18:00:00");
            try {
                await page.evaluate(() => dayplate.pause());
                await page.setInputFiles("#zip-input", stickZip("month.zip", FILES));
                await page.waitForFunction(() => document.getElementById("stick-label").textContent.includes("month.zip"));
                assert.equal(await text(page, "#month-title"), "December 2024");
                assert.deepEqual(await marks(page), cliMarks(stick, "2024-12-01", 31));
                assert.deepEqual(await marks(page), { 3: 1, 24: 2 });
                assert.equal(await page.evaluate(() => document.querySelector("#month button[data-day='24']")
                    .getAttribute("aria-label")), "Tuesday 24 December 2024: 2 messages");
                assert.equal(await text(page, "#agenda-day"), simAgenda(stick, "2024-12-10", 1));

                await clickDay(page, 24);
                assert.match(await page.evaluate(() => document.getElementById("at").value), /^2024-12-24T18:00/);
                assert.equal(await text(page, "#agenda-day"), simAgenda(stick, "2024-12-24", 1));
                assert.equal(await text(page, "#agenda"), simAgenda(stick, "2024-12-24", 14));
                assert.equal(await page.evaluate(() => document.querySelector("#month button[aria-current='date']").dataset.day), "24");
                await page.evaluate(() => dayplate.runTo(4200000));
                assert.match((await page.evaluate(() => dayplate.state())).clock, /^2024-12-24 18:00:04/);
                const screen = simWords(["--at", "2024-12-24@18:00:00", "--for", "4.2"], stick);
                assert.equal(firstDifference(await canvasWords(page), visible(screen)), null);

                await page.evaluate(() => document.getElementById("month-next").click());
                assert.equal(await text(page, "#month-title"), "January 2025");
                assert.deepEqual(await marks(page), cliMarks(stick, "2025-01-01", 31));
                assert.deepEqual(await marks(page), { 1: 1 });
                await clickDay(page, 1);
                assert.match(await page.evaluate(() => document.getElementById("at").value), /^2025-01-01T18:00/);
                assert.equal(await text(page, "#agenda-day"), simAgenda(stick, "2025-01-01", 1));
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("a month file in UTF-16 is named under the days, as the command line names it", async () => {
            const files = { "msg12.txt": Buffer.from("\ufeff[24]\n*Xmas eve\n", "utf16le") };
            const stick = stickWith(files);
            const { page, errors, close } = await browser.openPage(server.url + "?at=2024-12-10T18:00:00");
            try {
                await page.evaluate(() => dayplate.pause());
                await page.setInputFiles("#zip-input", stickZip("utf16.zip", files));
                await page.waitForFunction(() => document.getElementById("stick-label").textContent.includes("utf16.zip"));
                assert.deepEqual(await marks(page), {});
                const said = "seplugins/dayplate/msg12.txt: error: the file is UTF-16 (little-endian, with a " +
                    "byte-order mark), and the plugin reads only UTF-8: every other byte of its text is a NUL " +
                    "to it, so none of its entries shows; save the file as UTF-8 [utf16-file]\n";
                assert.ok(simAgendaSaid(stick, "2024-12-10", 1).endsWith(said));
                assert.equal(await text(page, "#agenda-day"), simAgendaSaid(stick, "2024-12-10", 1));
                assert.equal(await text(page, "#agenda"), simAgendaSaid(stick, "2024-12-10", 14));
                await clickDay(page, 24);
                assert.equal(await text(page, "#agenda-day"), simAgendaSaid(stick, "2024-12-24", 1));
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });
    });
}
