// The page's calendar import and holidays against the command line's: the same calendar, window,
// zone and options on copies of the example stick give the same findings, the same closing line
// and, once applied and downloaded, the same files byte for byte (the month files and the
// NAME.bak of each old one), though Apply puts in what the review laid out rather than running
// the command again; Undo gives back the stick as it was opened.
// Run with: node --test tests/web/ (after scripts/web.sh --build-only and the PC build).
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { spawnSync } from "node:child_process";
import { launch, openPage, root, ruleLinks, serve, tempFolder, webRequire } from "./browser.mjs";

const sim = process.env.DAYPLATE_SIM || path.join(root, "build/tools/companion/command/dayplate");
const fixtures = path.join(root, "tests/importer/fixtures");
const exampleStick = path.join(root, "examples/stick");
const { unzipSync } = webRequire("fflate");

let browser, server;
before(async () => {
    server = await serve();
    browser = await launch();
});
after(async () => {
    await browser?.close();
    server?.close();
});

// name, the command's arguments after the command's name (the calendar first, if any), and the
// page's settings for the same run.
const CASES = [
    { name: "a zone's events moved to the console's, a day of the user's own left alone",
        calendar: "dst_change.ics", from: "2025-01-01", months: 12, zone: "Asia/Tokyo" },
    { name: "a yearly event with its countdown entry and its age in the user's words",
        calendar: "birthday.ics", from: "2026-01-01", months: 12, zone: "Europe/Berlin",
        countdown: true, ages: "{text} ({age})" },
    { name: "a weekly rule over a short window",
        calendar: "weekly_meeting.ics", from: "2025-01-01", months: 3, zone: "America/New_York" },
    { name: "a zone by a linked name", calendar: "second_monday.ics", from: "2025-11-01", months: 6,
        zone: "US/Pacific", countdown: true },
    { name: "Japan's holidays", holidays: true, from: "2027-01-01", months: 12 },
];

function commandArgs(c) {
    const args = c.holidays ? ["holidays", "JP", "stick"] : ["import", c.calendar, "stick", "--tz", c.zone];
    args.push("--from", c.from, "--months", String(c.months));
    if (c.countdown) args.push("--countdown");
    if (c.ages) args.push("--age-template", c.ages);
    return args;
}

// The command on a copy of the example stick: its status, what it said (the stick's folder
// taken off the files it names, as the page names them from the stick's top) and the data
// folder's files afterwards.
function runCommand(c, dryRun) {
    const dir = tempFolder();
    fs.cpSync(exampleStick, path.join(dir, "stick"), { recursive: true });
    if (c.calendar) fs.copyFileSync(path.join(fixtures, c.calendar), path.join(dir, c.calendar));
    const r = spawnSync(sim, [...commandArgs(c), ...(dryRun ? ["--dry-run"] : [])], { cwd: dir, encoding: "utf8" });
    const data = path.join(dir, "stick/seplugins/dayplate");
    const files = Object.fromEntries(fs.readdirSync(data).map((n) => [n, fs.readFileSync(path.join(data, n))]));
    return { status: r.status, said: r.stderr.replaceAll("stick/seplugins/", "seplugins/").trimEnd(), files };
}

async function fillWindow(page, c) {
    await page.locator("#import-from").fill(c.from);
    await page.locator("#import-months").fill(String(c.months));
    if (c.holidays) return;
    await page.locator("#import-zone").fill(c.zone);
    await page.locator("#import-countdown").setChecked(!!c.countdown);
    await page.locator("#import-ages").setChecked(!!c.ages);
    if (c.ages) await page.locator("#import-age-template").fill(c.ages);
}

// What the panel says: its findings, then its closing line, as the command prints them.
async function panelSaid(page) {
    const lines = await page.locator("#import-findings li").allTextContents();
    const summary = await page.locator("#import-summary").textContent();
    return [...lines, ...(summary ? [summary] : [])].join("\n");
}

async function review(page, c) {
    await fillWindow(page, c);
    if (c.holidays) await page.locator("#holidays-review").click();
    else await page.locator("#import-file").setInputFiles(path.join(fixtures, c.calendar));
    await page.locator("#message", { hasText: /^Reviewed|would write nothing/ }).waitFor();
}

async function downloadedData(page) {
    const [download] = await Promise.all([page.waitForEvent("download"), page.locator("#download").click()]);
    const zip = unzipSync(fs.readFileSync(await download.path()));
    return Object.fromEntries(Object.entries(zip).map(([n, b]) => [n.replace(/^seplugins\/dayplate\//, ""), Buffer.from(b)]));
}

function assertSameFiles(actual, expected) {
    assert.deepEqual(Object.keys(actual).sort(), Object.keys(expected).sort());
    for (const [name, bytes] of Object.entries(expected))
        assert.equal(actual[name].toString("hex"), bytes.toString("hex"), `${name} differs from the command's`);
}

for (const c of CASES) {
    test(`the page's ${c.holidays ? "holidays" : "import"} equals the command line's: ${c.name}`, async () => {
        const dry = runCommand(c, true);
        const written = runCommand(c, false);
        assert.equal(written.status, 0, written.said);
        const exampleData = path.join(exampleStick, "seplugins/dayplate");
        assert.ok(Object.entries(written.files).some(([n, b]) => !fs.existsSync(path.join(exampleData, n)) ||
            !b.equals(fs.readFileSync(path.join(exampleData, n)))), "the case changes a file");
        const { page, errors, close } = await openPage(browser, server.url);
        try {
            const opened = await downloadedData(page);
            await review(page, c);
            // The review ran in a worker, and Apply writes the files it laid out.
            assert.ok(await page.evaluate(() => dayplate.reviewsOffThePage()));
            assert.equal(await panelSaid(page), dry.said);
            assert.ok((await page.locator("#import-diff").textContent()).includes("+#dayplate "));
            await page.locator("#import-apply").click();
            await page.locator("#message", { hasText: /^Applied/ }).waitFor();
            assert.equal(await panelSaid(page), written.said);
            assertSameFiles(await downloadedData(page), written.files);
            // The preview and the checker run on the new files.
            assert.equal((await page.evaluate(() => dayplate.findings())).filter((f) => f.severity === "error").length, 0);
            await page.locator("#import-undo").click();
            await page.locator("#message", { hasText: /^Undone/ }).waitFor();
            assertSameFiles(await downloadedData(page), opened);
            assert.deepEqual(errors, []);
        } finally {
            await close();
        }
    });
}

test("a calendar of many losses lists the command's first 500 and says how many more", async () => {
    const dir = tempFolder();
    const todos = Array.from({ length: 620 }, (_, i) => `BEGIN:VTODO\r\nUID:t${i}\r\nSUMMARY:shop\r\nEND:VTODO\r\n`);
    const calendar = path.join(dir, "todos.ics");
    fs.writeFileSync(calendar, `BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n${todos.join("")}END:VCALENDAR\r\n`);
    const c = { calendar: "todos.ics", from: "2025-01-01", months: 12, zone: "Asia/Tokyo" };
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        await fillWindow(page, c);
        await page.locator("#import-file").setInputFiles(calendar);
        await page.locator("#message", { hasText: /^Reviewed|would write nothing/ }).waitFor();
        const lines = await page.locator("#import-findings li").allTextContents();
        assert.equal(lines.length, 501);
        assert.match(lines[0], /^todos\.ics:4: warning: a to-do \(VTODO\) is not an event: not imported \[not-an-event\]$/);
        assert.equal(lines[500], "and 120 more (dayplate import lists them all)");
        // Each finding's rule leads to its entry in the rules page.
        const links = await ruleLinks(page, "#import-findings li");
        assert.deepEqual(links[0], { text: lines[0], href: "docs/user/rules.md#not-an-event" });
        assert.equal(links.slice(0, 500).filter((l) => l.href).length, 500);
        assert.equal(links[500].href, null);
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});

test("a zone the database lacks is refused in the command's words, and nothing can be applied", async () => {
    const c = { calendar: "weekly_meeting.ics", from: "2025-06-15", months: 3, zone: "Nowhere/City" };
    const command = runCommand(c, true);
    assert.equal(command.status, 2);
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        const opened = await downloadedData(page);
        await review(page, c);
        assert.equal(await panelSaid(page), command.said);
        assert.ok(await page.locator("#import-apply").isDisabled());
        assertSameFiles(await downloadedData(page), opened);
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});
