// The agenda as a month: the days marked are those the command line's agenda lists messages for,
// and a day clicked shows that day's list in the command's words and becomes the preview's day.
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import { launch, openPage, serve, webRequire } from "./browser.mjs";
import { canvasWords, firstDifference, simAgenda, simWords, stickWith, visible } from "./simulator.mjs";

const { zipSync, strToU8 } = webRequire("fflate");

let browser, server;
before(async () => {
    server = await serve();
    browser = await launch();
});
after(async () => {
    await browser?.close();
    server?.close();
});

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

async function pageMarks(page) {
    return Object.fromEntries(await page.locator("#month button.marked").evaluateAll((l) =>
        l.map((b) => [Number(b.dataset.day), Number(b.querySelector("small").textContent)])));
}

test("the month marks the days with messages; a day clicked is listed and previewed", async () => {
    const stick = stickWith(FILES);
    const { page, errors, close } = await openPage(browser, server.url + "?at=2024-12-10T18:00:00");
    try {
        await page.evaluate(() => dayplate.pause());
        await page.locator("#zip-input").setInputFiles({ name: "month.zip", mimeType: "application/zip",
            buffer: Buffer.from(zipSync(Object.fromEntries(Object.entries(FILES).map(([n, t]) =>
                [`seplugins/dayplate/${n}`, strToU8(t)])))) });
        await page.locator("#stick-label", { hasText: "month.zip" }).waitFor();
        assert.equal(await page.locator("#month-title").textContent(), "December 2024");
        assert.deepEqual(await pageMarks(page), cliMarks(stick, "2024-12-01", 31));
        assert.deepEqual(await pageMarks(page), { 3: 1, 24: 2 });
        assert.equal(await page.locator("#month button[data-day='24']").getAttribute("aria-label"),
            "Tuesday 24 December 2024: 2 messages");
        assert.equal(await page.locator("#agenda-day").textContent(), simAgenda(stick, "2024-12-10", 1));

        await page.locator("#month button[data-day='24']").click();
        assert.match(await page.locator("#at").inputValue(), /^2024-12-24T18:00/);
        assert.equal(await page.locator("#agenda-day").textContent(), simAgenda(stick, "2024-12-24", 1));
        assert.equal(await page.locator("#agenda").textContent(), simAgenda(stick, "2024-12-24", 14));
        assert.equal(await page.locator("#month button[aria-current='date']").getAttribute("data-day"), "24");
        await page.evaluate(() => dayplate.runTo(4200000));
        assert.match((await page.evaluate(() => dayplate.state())).clock, /^2024-12-24 18:00:04/);
        const screen = simWords(["--at", "2024-12-24@18:00:00", "--for", "4.2"], stick);
        assert.equal(firstDifference(await canvasWords(page), visible(screen)), null);

        await page.locator("#month-next").click();
        assert.equal(await page.locator("#month-title").textContent(), "January 2025");
        assert.deepEqual(await pageMarks(page), cliMarks(stick, "2025-01-01", 31));
        assert.deepEqual(await pageMarks(page), { 1: 1 });
        await page.locator("#month button[data-day='1']").click();
        assert.match(await page.locator("#at").inputValue(), /^2025-01-01T18:00/);
        assert.equal(await page.locator("#agenda-day").textContent(), simAgenda(stick, "2025-01-01", 1));
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});
