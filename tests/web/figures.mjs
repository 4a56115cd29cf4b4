// The web page's figures (a benchmark, not a test): what a browser downloads, compressed; the
// time from opening the page to the first preview; the preview's cost per frame in headless
// Chromium. Run with: node tests/web/figures.mjs (after scripts/web.sh --build-only).
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { launch, openPage, pageFolder, serve } from "./browser.mjs";

function files(dir) {
    return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
        e.isDirectory() ? files(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}

// What opening the page fetches: everything in the folder but the licence text and the kanji
// edition's module, which is fetched only when that edition is chosen.
const sizes = (list) => list.reduce(([raw, gzip], f) => {
    const data = fs.readFileSync(f);
    return [raw + data.length, gzip + zlib.gzipSync(data, { level: 9 }).length];
}, [0, 0]);
const fetched = files(pageFolder).filter((f) => !f.endsWith("licenses.txt"));
const kanji = fetched.filter((f) => path.basename(f).startsWith("dayplate-kanji."));
const [raw, gzip] = sizes(fetched.filter((f) => !kanji.includes(f)));
const [kanjiRaw, kanjiGzip] = sizes(kanji);
const mb = (n) => (n / 1048576).toFixed(2);
console.log(`download: ${mb(gzip)} MB gzip-compressed (${mb(raw)} MB as files), and ${mb(kanjiGzip)} MB ` +
    `(${mb(kanjiRaw)} MB) more when the kanji edition is chosen: ${mb(gzip + kanjiGzip)} MB in all ` +
    `(goal under 2 MB compressed)`);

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
            await close();
        }
    }
    starts.sort((a, b) => a - b);
    console.log(`first preview: ${Math.round(starts[1])} ms after the page is opened (median of 3, local server)`);
} finally {
    await browser.close();
    server.close();
}
