// The settings form beside the settings file's text: its keys, meanings and ranges come from the
// checker's table, a change rewrites only the value on the key's line (a missing key gets a line
// of its own), the rest of the file stays byte for byte, and the preview follows at once.
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { launch, openPage, serve, webRequire } from "./browser.mjs";
import { canvasWords, firstDifference, simWords, stickWith, visible } from "./simulator.mjs";

const { zipSync, unzipSync } = webRequire("fflate");
const bytes = (s) => Uint8Array.from(Buffer.from(s, "binary"));

let browser, server;
before(async () => {
    server = await serve();
    browser = await launch();
});
after(async () => {
    await browser?.close();
    server?.close();
});

// A byte-order mark, CR LF, a comment with double spaces, a key set twice, a colour in capitals
// with a 0x prefix, no OFFSET.
const ORIGINAL = "\xEF\xBB\xBF# my colours\r\n" +
    "TEXT_COLOR1 = 0xCCFFFFFF\r\n" +
    "\r\n" +
    "FADEIN_SPEED = 10\r\n" +
    "#  keep  this  comment\r\n" +
    "FADEIN_SPEED=12\r\n" +
    "BACK_COLOR2 = 9a00003f\r\n";
const MONTH = "[24]\r\n*Xmas eve\r\n";

const row = (page, key) => page.locator(`#settings-form fieldset[data-key="${key}"]`);

test("a change in the form rewrites only its key's line, and the preview shows it at once", async () => {
    const { page, errors, close } = await openPage(browser, server.url + "?at=2024-12-24T18:00:00");
    try {
        await page.evaluate(() => dayplate.pause());
        await page.locator("#zip-input").setInputFiles({ name: "mine.zip", mimeType: "application/zip",
            buffer: Buffer.from(zipSync({ "seplugins/dayplate/dayplate.ini": bytes(ORIGINAL),
                "seplugins/dayplate/msg12.txt": bytes(MONTH) })) });
        await page.locator("#stick-label", { hasText: "mine.zip" }).waitFor();
        await page.locator("#files li[data-file='dayplate.ini'] button").click();
        await page.locator("#settings-panel").waitFor();

        // The keys as the checker reads the file: the second FADEIN_SPEED wins.
        const table = await page.evaluate(() => dayplate.settings().keys);
        const speed = table.find((k) => k.name === "FADEIN_SPEED");
        assert.deepEqual([speed.min, speed.max, speed.fallback, speed.value, speed.line], [1, 30, 15, 12, 6]);
        assert.match(await row(page, "FADEIN_SPEED").textContent(), /line 6.*fades in.*1 to 30; any other value gives 15/s);
        assert.equal(await row(page, "FADEIN_SPEED").locator("input").getAttribute("max"), "30");
        assert.match(await row(page, "OFFSET").textContent(), /not in the file: 0 built in/);
        assert.equal(await row(page, "TEXT_COLOR1").locator("input[type=color]").inputValue(), "#ffffff");
        assert.equal(await row(page, "TEXT_COLOR1").locator("input[type=range]").inputValue(), "204");

        await row(page, "TEXT_COLOR1").locator("input[type=color]").fill("#00ff80");
        await row(page, "TEXT_COLOR1").locator("input[type=range]").evaluate((el) => {
            el.value = "128";
            el.dispatchEvent(new Event("input", { bubbles: true }));
        });
        await row(page, "FADEIN_SPEED").locator("input").fill("5");
        await row(page, "OFFSET").locator("input").fill("24");
        // Outside the range: nothing is written, and the field says so.
        await row(page, "FADEOUT_SPEED").locator("input").fill("31");
        assert.equal(await row(page, "FADEOUT_SPEED").locator("input").evaluate((el) => el.validity.valid), false);

        await page.waitForFunction(() => dayplate.state().offset_lines === 24);
        const state = await page.evaluate(() => dayplate.state());
        assert.equal(state.text_color, "8080FF00");

        const expected = "\xEF\xBB\xBF# my colours\r\n" +
            "TEXT_COLOR1 = 0x8080FF00\r\n" +
            "\r\n" +
            "FADEIN_SPEED = 10\r\n" +
            "#  keep  this  comment\r\n" +
            "FADEIN_SPEED=5\r\n" +
            "OFFSET = 24\r\n" +
            "BACK_COLOR2 = 9a00003f\r\n";
        const [download] = await Promise.all([page.waitForEvent("download"), page.locator("#download").click()]);
        const zip = unzipSync(fs.readFileSync(await download.path()));
        assert.equal(Buffer.from(zip["seplugins/dayplate/dayplate.ini"]).toString("binary"), expected);
        assert.equal(Buffer.from(zip["seplugins/dayplate/msg12.txt"]).toString("binary"), MONTH);
        assert.match(await page.locator(".cm-content").textContent(), /FADEIN_SPEED=5/);

        // The preview started again on the new text, past start-up, as the simulator program
        // shows the same files.
        const stick = stickWith({ "dayplate.ini": bytes(expected), "msg12.txt": bytes(MONTH) });
        const screen = simWords(["--at", "2024-12-24@18:00:00", "--for", "3.05"], stick);
        assert.equal(firstDifference(await canvasWords(page), visible(screen)), null);
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});

test("the form is beside the settings file only, and shows what a file it cannot edit sets", async () => {
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        await page.locator("#zip-input").setInputFiles({ name: "latin1.zip", mimeType: "application/zip",
            buffer: Buffer.from(zipSync({ "seplugins/dayplate/dayplate.ini": bytes("# caf\xE9\nOFFSET = 12\n"),
                "seplugins/dayplate/msg12.txt": bytes(MONTH) })) });
        await page.locator("#stick-label", { hasText: "latin1.zip" }).waitFor();
        await page.locator("#files li[data-file='msg12.txt'] button").click();
        assert.equal(await page.locator("#settings-panel").isHidden(), true);
        await page.locator("#files li[data-file='dayplate.ini'] button").click();
        await page.locator("#settings-panel").waitFor();
        assert.equal(await row(page, "OFFSET").locator("input").inputValue(), "12");
        assert.equal(await row(page, "OFFSET").locator("input").isDisabled(), true);
        assert.match(await page.locator("#settings-note").textContent(), /cannot be edited here/);
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});
