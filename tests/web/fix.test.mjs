// The page's Fix and "Fix all": the fixer's C++ (the command line's check --fix) mends the open
// files, a UTF-16 settings file and a full-width day tag here, in each browser: the diff is shown
// before "Fix all" changes anything, the checker's findings afterwards are the fixed files', and
// Undo gives back the bytes that were open.
// Run with: node --test tests/web/ (after scripts/web.sh --build-only).
import test, { after, before, describe } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { BROWSERS, serve, tempFolder, webRequire } from "./browser.mjs";

const { zipSync, unzipSync, strToU8 } = webRequire("fflate");

let server;
before(async () => { server = await serve(); });
after(() => server?.close());

const utf16 = (text) => Buffer.concat([Buffer.from([0xFF, 0xFE]), Buffer.from(text, "utf16le")]);
const settings = "FADEIN_SPEED=20\nOFFSET=4\n";
const STICK = {
    "seplugins/dayplate/dayplate.ini": utf16(settings),
    "seplugins/dayplate/msg05.txt": Buffer.from("［０４］\n*歯医者\n"),
    "seplugins/dayplate/msg06.txt": Buffer.from("[01]\n*fine\n"),
    // A one-digit tag: its rule's fix cannot say which day was meant, so it has no Fix.
    "seplugins/dayplate/msg07.txt": Buffer.from("[4]\n*a\n"),
};
const hex = (bytes) => Buffer.from(bytes).toString("hex");

async function openStick(page) {
    const file = path.join(tempFolder(), "fix.zip");
    fs.writeFileSync(file, zipSync(Object.fromEntries(Object.entries(STICK).map(([n, b]) => [n, new Uint8Array(b)]))));
    await page.setInputFiles("#zip-input", file);
    await page.waitForFunction(() => document.getElementById("stick-label").textContent.startsWith("fix.zip"));
    await checked(page);
}

const checked = (page) => page.waitForFunction(() => document.getElementById("findings").getAttribute("aria-busy") === "false" &&
    document.querySelectorAll("#findings li").length > 0);
const message = (page, start) => page.waitForFunction((s) => document.getElementById("message").textContent.startsWith(s), start);
const text = (page, selector) => page.evaluate((s) => document.querySelector(s).textContent, selector);
const rules = (page) => page.evaluate(() => dayplate.findings().map((f) => `${f.file} ${f.rule}`));
// The open stick as a download would save it: name -> hex.
const saved = async (page) => Object.fromEntries(Object.entries(unzipSync(await page.download("#download")))
    .filter(([n]) => !n.endsWith("/")).map(([n, b]) => [n, hex(b)]));
const asOpened = Object.fromEntries(Object.entries(STICK).map(([n, b]) => [n, hex(b)]));

for (const { name, launch } of BROWSERS) {
    describe(name, () => {
        let browser;
        before(async () => { browser = await launch(); });
        after(async () => { await browser?.close(); });

        test("a finding's Fix mends it at once and Undo gives the bytes back; Fix all shows its diff first", async () => {
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                await openStick(page);
                const found = await rules(page);
                assert.ok(found.includes("dayplate.ini utf16-file"), found.join("\n"));
                assert.ok(found.includes("msg05.txt day-tag-unread"), found.join("\n"));
                assert.ok(found.includes("msg07.txt day-tag-unread"), found.join("\n"));
                // Only a finding a fix may mend has a button.
                const buttons = await page.evaluate(() => [...document.querySelectorAll("#findings li")]
                    .filter((li) => li.querySelector("button.fix")).map((li) => li.textContent.split(":")[0].split("/").pop() + " " +
                        li.querySelector("a.rule").textContent));
                assert.deepEqual(buttons.sort(), ["dayplate.ini [utf16-file]", "msg05.txt [day-tag-unread]"]);

                // The full-width tag's Fix: mended at once, its diff shown, the old bytes kept as .bak.
                await page.click("#findings li:has(a[href$='#day-tag-unread']) button.fix");
                await message(page, "Fixed in the open stick: msg05.txt");
                assert.equal(await text(page, "#fix-diff"), "--- seplugins/dayplate/msg05.txt\n+++ seplugins/dayplate/msg05.txt\n" +
                    "@@ -1,2 +1,2 @@\n-［０４］\n+[04]\n *歯医者\n");
                await checked(page);
                const once = await saved(page);
                assert.equal(once["seplugins/dayplate/msg05.txt"], hex(Buffer.from("[04]\n*歯医者\n")));
                assert.equal(once["seplugins/dayplate/msg05.txt.bak"], asOpened["seplugins/dayplate/msg05.txt"]);
                assert.equal(once["seplugins/dayplate/dayplate.ini"], asOpened["seplugins/dayplate/dayplate.ini"]);
                assert.ok(!(await rules(page)).includes("msg05.txt day-tag-unread"));
                await page.click("#fix-undo");
                await message(page, "Undone:");
                await checked(page);
                assert.deepEqual(await saved(page), asOpened);

                // Fix all: the diff first, nothing changed until it is applied.
                await page.click("#fix-all");
                await message(page, "Reviewed: the fixes would change");
                assert.match(await text(page, "#fix-diff"), /^\+\[04\]$/m);
                assert.match(await text(page, "#fix-summary"), /^dayplate\.ini: would be mended: \[utf16-file\]$/m);
                assert.deepEqual(await saved(page), asOpened);
                await page.click("#fix-apply");
                await message(page, "Fixed in the open stick:");
                await checked(page);
                const fixed = await saved(page);
                assert.equal(fixed["seplugins/dayplate/dayplate.ini"], hex(Buffer.from(settings)));
                assert.equal(fixed["seplugins/dayplate/dayplate.ini.bak"], asOpened["seplugins/dayplate/dayplate.ini"]);
                assert.equal(fixed["seplugins/dayplate/msg05.txt"], hex(Buffer.from("[04]\n*歯医者\n")));
                // The checker's findings on the fixed files: neither is left, and no Fix is offered.
                const after = await rules(page);
                assert.deepEqual(after.filter((r) => /utf16-file|day-tag-unread/.test(r)), ["msg07.txt day-tag-unread"]);
                assert.equal(await page.evaluate(() => document.querySelectorAll("#findings button.fix").length), 0);
                await page.click("#fix-undo");
                await message(page, "Undone:");
                await checked(page);
                assert.deepEqual(await saved(page), asOpened);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });
    });
}
