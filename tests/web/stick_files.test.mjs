// The page on stick files that are damaged, large or not there yet: a zip entry whose size or
// CRC-32 does not match what the zip declares, an empty data folder, a zip of 20,000 entries, a
// 50 MB month file. In each browser,
// against the command line's checker.
// Run with: node --test tests/web/ (after scripts/web.sh --build-only).
import test, { after, before, describe } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { spawnSync } from "node:child_process";
import { BROWSERS, serve, tempFolder, webRequire } from "./browser.mjs";
import { sim } from "./screen.mjs";

const { zipSync, unzipSync, strToU8 } = webRequire("fflate");

let server;
before(async () => { server = await serve(); });
after(() => server?.close());

// A zip as a file the user chooses.
function zipFile(name, zip) {
    const file = path.join(tempFolder(), name);
    fs.writeFileSync(file, zip);
    return file;
}

// Chooses the zip and waits until the page has opened it.
async function openZip(page, name, zip) {
    await page.evaluate(() => { document.getElementById("stick-label").textContent = ""; });
    await page.setInputFiles("#zip-input", zipFile(name, zip));
    await page.waitForFunction((name) => document.getElementById("stick-label").textContent.startsWith(name), name);
}

const text = (page, selector) => page.evaluate((s) => document.querySelector(s).textContent, selector);
const present = (page) => page.evaluate(() => [...document.querySelectorAll("#files li.present")].map((e) => e.dataset.file));
const checked = (page) => page.waitForFunction(() => document.getElementById("findings").getAttribute("aria-busy") === "false");

// The central directory record and the local header of an entry of a zip fflate wrote.
function headers(zip, name) {
    const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
    for (let at = zip.length - 46; at >= 0; at--) {
        if (view.getUint32(at, true) !== 0x02014b50) continue;
        const length = view.getUint16(at + 28, true);
        if (Buffer.from(zip.subarray(at + 46, at + 46 + length)).toString() !== name) continue;
        const local = view.getUint32(at + 42, true);
        return { view, central: at, local, data: local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true) };
    }
    throw new Error(`no ${name}`);
}

// Sets a 32-bit field of the entry in both its headers (offset in the central record; the local
// header has it 12 bytes earlier).
function setField(zip, name, centralOffset, value) {
    const h = headers(zip, name);
    h.view.setUint32(h.central + centralOffset, value >>> 0, true);
    h.view.setUint32(h.local + centralOffset - 2, value >>> 0, true);
}

const month = strToU8("[01]\n*New year\n".repeat(50));
const kept = { "seplugins/dayplate/dayplate.ini": strToU8("OFFSET = 4\r\n"),
    "seplugins/dayplate/msg02.txt": strToU8("[14]\n*Hearts\n") };

const download = async (page) => unzipSync(await page.download("#download"));

for (const { name, launch } of BROWSERS) {
    describe(name, () => {
        let browser;
        before(async () => { browser = await launch(); });
        after(async () => { await browser?.close(); });

        test("a zip entry whose size or CRC-32 does not match is named, not opened, and left out of a download", async () => {
            const cases = [
                ["one byte of stored data changed", 0, (zip) => { zip[headers(zip, "seplugins/dayplate/msg01.txt").data + 7] ^= 0x20; },
                    /its CRC-32 does not match/],
                ["its CRC-32 declared wrong", 6, (zip) => setField(zip, "seplugins/dayplate/msg01.txt", 16, 0x12345678),
                    /its CRC-32 does not match/],
                ["its size declared smaller (deflated)", 6, (zip) => setField(zip, "seplugins/dayplate/msg01.txt", 24, month.length - 100),
                    /holds more than the \d+ bytes the zip declares/],
                ["its size declared larger (deflated)", 6, (zip) => setField(zip, "seplugins/dayplate/msg01.txt", 24, month.length + 100),
                    /holds \d+ bytes where the zip declares \d+/],
                ["its size declared smaller (stored)", 0, (zip) => setField(zip, "seplugins/dayplate/msg01.txt", 24, month.length - 100),
                    /holds \d+ bytes where the zip declares \d+/],
                ["its deflate data damaged", 6, (zip) => { zip[headers(zip, "seplugins/dayplate/msg01.txt").data] = 0x07; },
                    /packed data is damaged/],
            ];
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                for (const [label, level, damage, reason] of cases) {
                    const zip = zipSync({ ...kept, "seplugins/dayplate/msg01.txt": month }, { level });
                    damage(zip);
                    await openZip(page, `${level}.zip`, zip);
                    const message = await text(page, "#message");
                    assert.match(message, /msg01\.txt could not be read \(damaged in the zip: .*\): it is left out of a download/, label);
                    assert.match(message, reason, label);
                    assert.deepEqual(await present(page), ["dayplate.ini", "msg02.txt"], label);
                    const saved = await download(page);
                    assert.match(await text(page, "#message"), /The download leaves out msg01\.txt, which could not be read/, label);
                    assert.deepEqual(Object.keys(saved).sort(), Object.keys(kept).sort(), label);
                    for (const [name, bytes] of Object.entries(kept))
                        assert.equal(Buffer.from(saved[name]).toString("hex"), Buffer.from(bytes).toString("hex"), `${label}: ${name}`);
                }
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("a stick whose data folder is empty opens, the checker says what is missing, and a file can be made", async () => {
            const stick = tempFolder();
            fs.mkdirSync(path.join(stick, "seplugins/dayplate"), { recursive: true });
            const cli = spawnSync(sim, ["check", stick], { encoding: "utf8" });
            const missing = cli.stdout.trim().split("\n").map((l) => l.slice(l.indexOf("seplugins/dayplate")));
            assert.equal(missing.length, 3, cli.stdout);
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                for (const [label, folder] of [["a fresh stick", "seplugins/dayplate/"],
                    ["zipped with its top folder", "MS0/seplugins/dayplate/"]]) {
                    await openZip(page, "fresh.zip", zipSync({ "PSP/": new Uint8Array(0), [folder]: new Uint8Array(0) }));
                    assert.match(await text(page, "#message"), new RegExp(`${folder} holds none of the plugin's files yet`), label);
                    assert.deepEqual(await present(page), [], label);
                    await checked(page);
                    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll("#findings li")].map((l) => l.textContent)),
                        missing, label);
                }
                await page.click("#files li[data-file='msg01.txt'] button");
                await page.click(".cm-content");
                await page.type("[01]\n*New year");
                await page.waitForFunction(() => document.querySelector("#files li.changed[data-file='msg01.txt']"));
                const saved = await download(page);
                assert.deepEqual(Object.keys(saved), ["seplugins/dayplate/msg01.txt"]);
                assert.equal(Buffer.from(saved["seplugins/dayplate/msg01.txt"]).toString(), "[01]\n*New year");
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("a zip with 20,000 entries in its data folder opens, and a download keeps every one", async () => {
            const files = { ...kept };
            for (let i = 0; i < 20000; i++) files[`seplugins/dayplate/notes/n${i}.txt`] = strToU8(`note ${i}\n`);
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                await openZip(page, "many.zip", zipSync(files, { level: 1 }));
                assert.deepEqual(await present(page), ["dayplate.ini", "msg02.txt"]);
                const saved = await download(page);
                assert.equal(Object.keys(saved).length, 20002);
                assert.equal(Buffer.from(saved["seplugins/dayplate/notes/n19999.txt"]).toString(), "note 19999\n");
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("a 50 MB month file opens read-only, the checker answers off the page, and another file stays editable", async () => {
            const line = "[01]\n*" + "y".repeat(60) + "\n";
            const big = strToU8(line.repeat(Math.ceil(50e6 / line.length)));
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                assert.equal(await page.evaluate(() => dayplate.checksOffThePage()), true);
                await openZip(page, "big.zip", zipSync({ ...kept, "seplugins/dayplate/msg01.txt": big }, { level: 1 }));
                await page.click("#files li[data-file='msg01.txt']");
                assert.match(await text(page, "#file-note"), /msg01\.txt is 47\.7 MB, too large to edit here/);
                assert.equal(await page.evaluate(() => document.querySelector(".cm-content").getAttribute("contenteditable")), "false");
                await checked(page);
                // The command line's words on the same files.
                const stick = tempFolder();
                fs.mkdirSync(path.join(stick, "seplugins/dayplate"), { recursive: true });
                for (const [name, bytes] of Object.entries({ ...kept, "seplugins/dayplate/msg01.txt": big }))
                    fs.writeFileSync(path.join(stick, name), bytes);
                const cli = spawnSync(sim, ["check", stick], { encoding: "utf8" });
                const lines = cli.stdout.trim().split("\n").map((l) => l.slice(l.indexOf("seplugins/dayplate")));
                assert.match(lines.join("\n"), /msg01\.txt/);
                assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll("#findings li")].map((l) => l.textContent)), lines);
                await page.click("#files li[data-file='msg02.txt']");
                await page.click(".cm-content");
                await page.press("Control", "End");
                await page.type("[15]\n*More");
                await page.waitForFunction(() => document.querySelector("#files li.changed[data-file='msg02.txt']"));
                await checked(page);
                const saved = await download(page);
                assert.equal(Buffer.from(saved["seplugins/dayplate/msg02.txt"]).toString(), "[14]\n*Hearts\n[15]\n*More");
                assert.equal(Buffer.compare(Buffer.from(saved["seplugins/dayplate/msg01.txt"]), Buffer.from(big)), 0);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });
    });
}
