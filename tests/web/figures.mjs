// The web page's figures (a benchmark, not a test): what a browser downloads, compressed; the
// time from opening the page to the first preview; the preview's cost per frame in headless
// Chromium; how long a zip of 20,000 entries and a 50 MB month file take to open, and the check
// of the latter (off the page's thread). Run with: node tests/web/figures.mjs (after scripts/web.sh --build-only).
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
    starts.sort((a, b) => a - b);
    console.log(`first preview: ${Math.round(starts[1])} ms after the page is opened (median of 3, local server)`);
} finally {
    await browser.close();
    server.close();
}
