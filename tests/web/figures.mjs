// The web page's figures (a benchmark, not a test): what a browser downloads, compressed; the
// time from opening the page to the first preview; the preview's cost per frame in headless
// Chromium; how long a zip of 20,000 entries and a 50 MB month file take to open, and the check
// of the latter (off the page's thread); how long the review of a calendar with one 4 MB and one
// 16 MB line takes (off the page's thread) and its Apply, and the longest the page's thread was
// held meanwhile. Run with: node tests/web/figures.mjs (after scripts/web.sh --build-only).
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { launch, openPage, pageFolder, serve, webRequire } from "./browser.mjs";

const { zipSync, strToU8 } = webRequire("fflate");

// From the zip's being chosen to the stick's being open, and to the checker's findings, in the
// page's own clock.
async function openTimes(page, name, files) {
    await page.evaluate(() => {
        window.figure = {};
        document.getElementById("zip-input").addEventListener("change", () => {
            figure.chosen = performance.now();
            const label = document.getElementById("stick-label"), list = document.getElementById("findings");
            new MutationObserver(() => { figure.opened ??= performance.now(); }).observe(label, { childList: true });
            new MutationObserver(() => {
                if (list.getAttribute("aria-busy") === "false") figure.checked ??= performance.now();
            }).observe(list, { attributes: true });
        }, { capture: true, once: true });
    });
    await page.locator("#zip-input").setInputFiles({ name, mimeType: "application/zip", buffer: Buffer.from(zipSync(files, { level: 1 })) });
    await page.waitForFunction(() => figure.opened && figure.checked, null, { timeout: 300000 });
    return page.evaluate(() => [figure.opened - figure.chosen, figure.checked - figure.chosen]);
}

// A calendar whose one event holds a line of the given length, reviewed and applied: the times
// from its being chosen to the review's answer and from Apply to its answer, and the longest gap
// of a 10 ms timer on the page's thread over both.
async function longLineTimes(page, length) {
    const line = "DESCRIPTION:" + "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0123456789+/".repeat(Math.ceil(length / 47)).slice(0, length - 12);
    const ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//figures//EN\r\nBEGIN:VEVENT\r\nUID:long\r\n" +
        `DTSTART;VALUE=DATE:20250301\r\nSUMMARY:えいが\r\n${line}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n`;
    await page.locator("#import-from").fill("2025-01-01");
    await page.locator("#import-zone").fill("Asia/Tokyo");
    await page.evaluate(() => {
        window.figure = { longest: 0 };
        let last = performance.now();
        // From the file's being chosen: handing the file to the page is the test's own doing.
        figure.timer = setInterval(() => {
            if (!figure.chosen) return;
            const now = performance.now();
            figure.longest = Math.max(figure.longest, now - last);
            last = now;
        }, 10);
        const message = document.getElementById("message");
        new MutationObserver(() => {
            if (/^Reviewed/.test(message.textContent)) figure.reviewed ??= performance.now();
            if (/^Applied/.test(message.textContent)) figure.applied ??= performance.now();
        }).observe(message, { childList: true, characterData: true, subtree: true });
        document.getElementById("import-file").addEventListener("change", () => {
            figure.chosen = last = performance.now();
        }, { capture: true, once: true });
    });
    await page.locator("#import-file").setInputFiles({ name: "long.ics", mimeType: "text/calendar", buffer: Buffer.from(ics) });
    await page.waitForFunction(() => figure.reviewed, null, { timeout: 600000 });
    await page.evaluate(() => { figure.apply = performance.now(); document.getElementById("import-apply").click(); });
    await page.waitForFunction(() => figure.applied, null, { timeout: 600000 });
    return page.evaluate(() => {
        clearInterval(figure.timer);
        return [figure.reviewed - figure.chosen, figure.applied - figure.apply, figure.longest];
    });
}

function files(dir) {
    return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
        e.isDirectory() ? files(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}

// What opening the page fetches: everything in the folder but the licences and the docs it
// links to, the kanji edition's module, fetched only when that edition is chosen, the zone
// database, fetched when a calendar is first imported, and the console modules, fetched when an
// install is first made.
const sizes = (list) => list.reduce(([raw, gzip], f) => {
    const data = fs.readFileSync(f);
    return [raw + data.length, gzip + zlib.gzipSync(data, { level: 9 }).length];
}, [0, 0]);
const fetched = files(pageFolder).filter((f) => !f.endsWith("licenses.txt") &&
    !["docs", "licences"].includes(path.relative(pageFolder, f).split(path.sep)[0]));
const kanji = fetched.filter((f) => path.basename(f).startsWith("dayplate-kanji."));
const zones = fetched.filter((f) => path.basename(f) === "dayplate-zones.js");
const modules = fetched.filter((f) => path.basename(f) === "dayplate-modules.js");
const [raw, gzip] = sizes(fetched.filter((f) => !kanji.includes(f) && !zones.includes(f) && !modules.includes(f)));
const [modulesRaw, modulesGzip] = sizes(modules);
const [kanjiRaw, kanjiGzip] = sizes(kanji);
const [zonesRaw, zonesGzip] = sizes(zones);
const mb = (n) => (n / 1048576).toFixed(2);
console.log(`download: ${mb(gzip)} MB gzip-compressed (${mb(raw)} MB as files), and ${mb(kanjiGzip)} MB ` +
    `(${mb(kanjiRaw)} MB) more when the kanji edition is chosen: ${mb(gzip + kanjiGzip)} MB in all ` +
    `(goal under 2 MB compressed); the zone database ${mb(zonesGzip)} MB (${mb(zonesRaw)} MB) when a ` +
    `calendar is first imported; the console modules ${mb(modulesGzip)} MB (${mb(modulesRaw)} MB) when an ` +
    `install is first made`);

const server = await serve();
const browser = await launch();
try {
    const starts = [];
    for (let i = 0; i < 3; i++) {
        const { page, close } = await openPage(browser, server.url);
        starts.push(await page.evaluate(() => dayplate.firstPreviewMs()));
        if (i < 2) await close();
        else {
            const cost = await page.evaluate(() => {
                dayplate.pause();
                dayplate.boot("2024-12-24T18:00:00", true);
                dayplate.frameCostMs(60); // warm up
                return dayplate.frameCostMs(1200);
            });
            console.log(`preview: ${cost.toFixed(3)} ms a frame (one vertical blank run and drawn; goal under 2 ms)`);
            const many = { "seplugins/dayplate/dayplate.ini": strToU8("OFFSET = 4\n") };
            for (let i = 0; i < 20000; i++) many[`seplugins/dayplate/notes/n${i}.txt`] = strToU8(`note ${i}\n`);
            const [manyOpen, manyChecked] = await openTimes(page, "many.zip", many);
            console.log(`a zip of 20,000 entries: open in ${Math.round(manyOpen)} ms, checked in ${Math.round(manyChecked)} ms`);
            const line = "[01]\n*" + "y".repeat(60) + "\n";
            const big = { "seplugins/dayplate/msg01.txt": strToU8(line.repeat(Math.ceil(50e6 / line.length))) };
            const [bigOpen, bigChecked] = await openTimes(page, "big.zip", big);
            console.log(`a 50 MB month file: open (read-only) in ${Math.round(bigOpen)} ms, checked off the page in ` +
                `${Math.round(bigChecked)} ms`);
            await close();
        }
    }
    for (const length of [4e6, 16e6]) {
        const { page, close } = await openPage(browser, server.url);
        const [reviewed, applied, longest] = await longLineTimes(page, length);
        console.log(`a calendar with one ${length / 1e6} MB line: reviewed off the page in ${Math.round(reviewed)} ms, ` +
            `applied in ${Math.round(applied)} ms; the page's thread held at most ${Math.round(longest)} ms meanwhile`);
        await close();
    }
    starts.sort((a, b) => a - b);
    console.log(`first preview: ${Math.round(starts[1])} ms after the page is opened (median of 3, local server)`);
} finally {
    await browser.close();
    server.close();
}
