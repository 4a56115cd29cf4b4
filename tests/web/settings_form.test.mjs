// The settings form beside the settings file's text, in each browser the page is tested in: its
// keys, meanings and ranges come from the checker's table, a change rewrites only the value on the
// key's line (a missing key gets a line of its own), the rest of the file stays byte for byte, and
// the preview follows at once; each line keeps its line end, and undoing every edit undoes them.
import test, { after, before, describe } from "node:test";
import assert from "node:assert/strict";
import { BROWSERS, serve } from "./browser.mjs";
import { canvasWords, firstDifference, simWords, visible } from "./screen.mjs";
import { stickWith, stickZip } from "./simulator.mjs";

const bytes = (s) => Uint8Array.from(Buffer.from(s, "binary"));

let server;
before(async () => { server = await serve(); });
after(() => server?.close());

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

// What a user does and sees in the form, through evaluate alone so that every browser runs it.
const field = (key, what) => `#settings-form fieldset[data-key="${key}"] ${what}`;
const click = (page, selector) => page.evaluate((s) => document.querySelector(s).click(), selector);
const text = (page, selector) => page.evaluate((s) => document.querySelector(s).textContent, selector);
const value = (page, selector) => page.evaluate((s) => document.querySelector(s).value, selector);
// As typing or dragging does: the focus, the value, then an input event.
const enter = (page, selector, v) => page.evaluate(([s, v]) => {
    const el = document.querySelector(s);
    el.focus();
    el.value = v;
    el.dispatchEvent(new Event("input", { bubbles: true }));
}, [selector, v]);

async function open(page, name, files) {
    await page.setInputFiles("#zip-input", stickZip(name, files));
    await page.waitForFunction((n) => document.getElementById("stick-label").textContent.includes(n), name);
    await click(page, "#files li[data-file='dayplate.ini'] button");
    await page.waitForFunction(() => !document.getElementById("settings-panel").hidden);
}

for (const { name, launch } of BROWSERS) {
    describe(name, () => {
        let browser;
        before(async () => { browser = await launch(); });
        after(async () => { await browser?.close(); });

        test("a change in the form rewrites only its key's line, and the preview shows it at once", async () => {
            const { page, errors, close } = await browser.openPage(server.url + "?at=2024-12-24T18:00:00");
            try {
                await page.evaluate(() => dayplate.pause());
                await open(page, "mine.zip", { "dayplate.ini": bytes(ORIGINAL), "msg12.txt": bytes(MONTH) });

                // The keys as the checker reads the file: the second FADEIN_SPEED wins.
                const speed = (await page.evaluate(() => dayplate.settings().keys)).find((k) => k.name === "FADEIN_SPEED");
                assert.deepEqual([speed.min, speed.max, speed.fallback, speed.value, speed.line], [1, 30, 15, 12, 6]);
                assert.match(await text(page, field("FADEIN_SPEED", "")), /line 6.*fades in.*1 to 30; any other value gives 15/s);
                assert.equal(await page.evaluate((s) => document.querySelector(s).max, field("FADEIN_SPEED", "input")), "30");
                assert.match(await text(page, field("OFFSET", "")), /not in the file: 0 built in/);
                assert.equal(await value(page, field("TEXT_COLOR1", "input[type=color]")), "#ffffff");
                assert.equal(await value(page, field("TEXT_COLOR1", "input[type=range]")), "204");

                await enter(page, field("TEXT_COLOR1", "input[type=color]"), "#00ff80");
                await enter(page, field("TEXT_COLOR1", "input[type=range]"), "128");
                await enter(page, field("FADEIN_SPEED", "input"), "5");
                await enter(page, field("OFFSET", "input"), "24");
                // Outside the range: nothing is written, and the field says so.
                await enter(page, field("FADEOUT_SPEED", "input"), "31");
                assert.equal(await page.evaluate((s) => document.querySelector(s).validity.valid,
                    field("FADEOUT_SPEED", "input")), false);

                await page.waitForFunction(() => dayplate.state().offset_lines === 24);
                assert.equal((await page.evaluate(() => dayplate.state())).text_color, "8080FF00");
                const expected = "\xEF\xBB\xBF# my colours\r\n" +
                    "TEXT_COLOR1 = 0x8080FF00\r\n" +
                    "\r\n" +
                    "FADEIN_SPEED = 10\r\n" +
                    "#  keep  this  comment\r\n" +
                    "FADEIN_SPEED=5\r\n" +
                    "OFFSET = 24\r\n" +
                    "BACK_COLOR2 = 9a00003f\r\n";
                const saved = await page.evaluate(() => dayplate.fileBytes("dayplate.ini"));
                assert.equal(Buffer.from(saved).toString("binary"), expected);
                assert.equal(Buffer.from(await page.evaluate(() => dayplate.fileBytes("msg12.txt"))).toString("binary"), MONTH);
                assert.match(await text(page, ".cm-content"), /FADEIN_SPEED=5/);

                // The preview started again on the new text, past start-up, as the simulator
                // program shows the same files.
                const stick = stickWith({ "dayplate.ini": bytes(expected), "msg12.txt": bytes(MONTH) });
                const screen = simWords(["--at", "2024-12-24@18:00:00", "--for", "3.05"], stick);
                assert.equal(firstDifference(await canvasWords(page), visible(screen)), null);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("on a file that mixes line ends, each line keeps its own, and undoing every edit gives the bytes back", async () => {
            const mixed = "# mine\r\nTEXT_COLOR1 = 0xCCFFFFFF\n\r\nFADEIN_SPEED = 10\r\nOFFSET = 4\n";
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                await open(page, "mixed.zip", { "dayplate.ini": bytes(mixed), "msg12.txt": bytes(MONTH) });
                const saved = async () => Buffer.from(await page.evaluate(() => dayplate.fileBytes("dayplate.ini"))).toString("binary");
                const marked = () => page.evaluate(() => !!document.querySelector("#files li.changed[data-file='dayplate.ini']"));
                await enter(page, field("TEXT_COLOR1", "input[type=color]"), "#00ff80");
                await enter(page, field("OFFSET", "input"), "8");
                await page.click(".cm-content");
                await page.press("Control", "End");
                await page.type("\n# more");
                assert.equal(await saved(), "# mine\r\nTEXT_COLOR1 = 0xCC80FF00\n\r\nFADEIN_SPEED = 10\r\nOFFSET = 8\n\r\n# more");
                assert.equal(await marked(), true);
                for (let i = 0; i < 20 && (await saved()) !== mixed; i++) await page.press("Control", "z");
                assert.equal(await saved(), mixed);
                assert.equal(await marked(), false);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("the form is beside the settings file only, and shows what a file it cannot edit sets", async () => {
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                await open(page, "latin1.zip", { "dayplate.ini": bytes("# caf\xE9\nOFFSET = 12\n"), "msg12.txt": bytes(MONTH) });
                assert.equal(await value(page, field("OFFSET", "input")), "12");
                assert.equal(await page.evaluate((s) => document.querySelector(s).matches(":disabled"), field("OFFSET", "input")), true);
                assert.match(await text(page, "#settings-note"), /cannot be edited here/);
                await click(page, "#files li[data-file='msg12.txt'] button");
                assert.equal(await page.evaluate(() => document.getElementById("settings-panel").hidden), true);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });
    });
}
