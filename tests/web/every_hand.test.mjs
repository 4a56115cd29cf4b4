// The page by every hand: one pointer makes every chord with latching buttons, a press is one
// press at any speed, the pad's keys act from a list and say when they are off, a finding goes
// to its line and keeps its blanks, and the state shows the frame cost, in each browser the page
// is tested in; and in Chromium, whose accessibility tree the test reads, every control is
// reached with Tab and named.
import test, { after, before, describe } from "node:test";
import assert from "node:assert/strict";
import { BROWSERS, launch, openPage, serve } from "./browser.mjs";
import { stickZip } from "./simulator.mjs";

let server;
before(async () => { server = await serve(); });
after(() => server?.close());

// The example stick past start-up on Christmas Eve, paused: the tests move the time themselves.
async function ready(page) {
    await page.evaluate(() => { dayplate.pause(); dayplate.boot("2024-12-24T18:00:00", true); });
    const keys = await page.evaluate(() => dayplate.settings().keys);
    return Object.fromEntries(keys.map((k) => [k.name, k.value]));
}

const state = (page) => page.evaluate(() => dayplate.state());
const tick = (page, ms, times = 1) => page.evaluate(([ms, times]) => {
    for (let i = 0; i < times; i++) dayplate.tick(ms);
}, [ms, times]);
const click = (page, selector) => page.evaluate((s) => document.querySelector(s).click(), selector);
const attr = (page, selector, name) => page.evaluate(([s, n]) => document.querySelector(s).getAttribute(n), [selector, name]);
const shown = (page, selector) => page.evaluate((s) => getComputedStyle(document.querySelector(s)).visibility === "visible", selector);
const focus = (page, selector) => page.evaluate((s) => document.querySelector(s).focus(), selector);
// A key going down or up where the focus is, as the keyboard sends it.
const key = (page, kind, code) => page.evaluate(([kind, code]) => {
    (document.activeElement || document.body).dispatchEvent(new KeyboardEvent(kind,
        { code, key: code.slice(3).toLowerCase(), bubbles: true, cancelable: true }));
}, [kind, code]);

for (const { name, launch: launchBrowser } of BROWSERS) {
    describe(name, () => {
        let browser;
        before(async () => { browser = await launchBrowser(); });
        after(async () => { await browser?.close(); });

        test("one pointer makes every chord: the on-screen buttons latch until pressed again", async () => {
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                const color = await ready(page);
                const pad = (name) => `#pad [data-pad="${name}"]`;
                const before = await state(page);
                assert.equal(before.background_on, 1);
                const chords = [
                    ["□ + R steps the text colour", ["SQUARE", "R"], (s) => assert.equal(s.text_color, color.TEXT_COLOR2)],
                    ["□ + L steps the box colour", ["SQUARE", "L"], (s) => assert.equal(s.back_color, color.BACK_COLOR2)],
                    ["✕ + L turns the box off", ["CROSS", "L"], (s) => assert.equal(s.background_on, 0)],
                    ["R with the stick down moves the overlay down", ["R", "stick-down"], (s) => assert.ok(s.offset_lines > 0)],
                    ["R with the stick up moves it back to the top", ["R", "stick-up"], (s) => assert.equal(s.offset_lines, 0)],
                    ["✕ + R steps the mode", ["CROSS", "R"], (s) => assert.equal(s.mode, "steady")],
                ];
                for (const [label, buttons, check] of chords) {
                    for (const b of buttons) await click(page, pad(b));
                    for (const b of buttons) assert.equal(await attr(page, pad(b), "aria-pressed"), "true", label);
                    await tick(page, 50, 4); // held for 200 ms: under the 300 ms a chord waits before acting again
                    for (const b of buttons) await click(page, pad(b));
                    for (const b of buttons) assert.equal(await attr(page, pad(b), "aria-pressed"), "false", label);
                    await tick(page, 250, 2);
                    check(await state(page));
                }
                // Only one of each: the text colour went one step, not round again.
                assert.equal((await state(page)).text_color, color.TEXT_COLOR2);
                assert.equal(await attr(page, pad("L"), "aria-label"), "L trigger (key Q)");
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("above 1× a key press is one press, however long it is held or however short", async () => {
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                const color = await ready(page);
                await page.evaluate(() => { const s = document.getElementById("speed"); s.value = "20"; s.dispatchEvent(new Event("change")); });
                await focus(page, "#screen");
                // Held for six frames: 2 s of the console's time at 20×, where the chord would act six times.
                await key(page, "keydown", "KeyJ");
                await key(page, "keydown", "KeyE");
                await tick(page, 16, 6);
                assert.equal(await shown(page, "#speed-note"), true);
                await key(page, "keyup", "KeyE");
                await key(page, "keyup", "KeyJ");
                const released = (await state(page)).time_us;
                await tick(page, 16, 6);
                const s = await state(page);
                assert.equal(s.text_color, color.TEXT_COLOR2);
                assert.equal(s.time_us - released, 6 * 16 * 20 * 1000, "nothing held: 20 times real time");
                assert.equal(await shown(page, "#speed-note"), false);
                // Pressed and let go between two frames: still one press.
                await key(page, "keydown", "KeyJ");
                await key(page, "keydown", "KeyE");
                await key(page, "keyup", "KeyE");
                await key(page, "keyup", "KeyJ");
                await tick(page, 16, 6);
                assert.equal((await state(page)).text_color, color.TEXT_COLOR3);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("the pad's keys act from the file list, and say they are off in the editor and a list", async () => {
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                const color = await ready(page);
                await focus(page, "#files li[data-file='msg12.txt'] button");
                await key(page, "keydown", "KeyJ");
                await key(page, "keydown", "KeyE");
                await tick(page, 50, 2);
                await key(page, "keyup", "KeyE");
                await key(page, "keyup", "KeyJ");
                await tick(page, 50);
                assert.equal((await state(page)).text_color, color.TEXT_COLOR2);
                assert.equal(await shown(page, "#keys-off"), false);
                await focus(page, ".cm-content");
                assert.match(await page.evaluate(() => document.getElementById("keys-off").textContent), /off while the editor has the focus/);
                await focus(page, "#speed");
                assert.match(await page.evaluate(() => document.getElementById("keys-off").textContent), /off while a list has the focus/);
                await focus(page, "#screen");
                assert.equal(await shown(page, "#keys-off"), false);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("a finding clicked goes to its line, and keeps the blanks it quotes", async () => {
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                await page.setInputFiles("#zip-input", stickZip("blanks.zip", { "msg12.txt": "[23]\n*Wrap\n[24]\n*Buy  cake  誕\n",
                    "dayplate.ini": "OFFSET = 4\n" }));
                // The stick opens first and its findings follow when the checker is done.
                await page.waitForFunction(() => document.getElementById("stick-label").textContent.includes("blanks.zip") &&
                    document.getElementById("findings").getAttribute("aria-busy") === "false");
                const finding = await page.evaluate(() => {
                    const b = [...document.querySelectorAll("#findings li button")].find((e) => e.textContent.includes("no glyph for U+8A95"));
                    b.click();
                    return b.innerText;
                });
                assert.match(finding, /"Buy {2}cake {2}□"/);
                assert.equal(await attr(page, "#files li.shown", "data-file"), "msg12.txt");
                assert.equal(await page.evaluate(() => document.querySelector(".cm-activeLine").textContent), "*Buy  cake  誕");
                assert.equal(await page.evaluate(() => document.activeElement.classList.contains("cm-content")), true);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("the state shows the frame cost of the preview as it plays, to no finer digit than the clock has", async () => {
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                const line = /frame cost {2}(\d+(?:\.\d+)? ms|under 1 ms), at most (\d+(?:\.\d+)? ms|under 1 ms)/;
                await page.waitForFunction((source) => new RegExp(source).test(document.getElementById("state").textContent),
                    line.source);
                const shown = line.exec(await page.evaluate(() => document.getElementById("state").textContent));
                // Firefox without cross-origin isolation counts whole ms: "1.00 ms" would claim more.
                const step = await page.evaluate(() => dayplate.clockStepMs());
                const finest = Math.max(0, Math.ceil(-Math.log10(step) - 0.01));
                for (const value of shown.slice(1)) {
                    const digits = (/\.(\d+)/.exec(value) || ["", ""])[1].length;
                    assert.ok(digits <= finest, `${value} with a clock of ${step} ms steps`);
                }
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });
    });
}

test("Chromium: every control is reached with Tab and has a name in the accessibility tree", async () => {
    const browser = await launch();
    const { page, errors, close } = await openPage(browser, server.url);
    // Listened for from the start: the browser hands choosers over only once it is asked to.
    const choosers = [];
    page.on("filechooser", (c) => choosers.push(c));
    try {
        // Open .zip… from the keyboard asks for a file.
        await page.locator("#open-zip").focus();
        await page.keyboard.press("Enter");
        for (let i = 0; i < 100 && choosers.length === 0; i++) await new Promise((r) => setTimeout(r, 100));
        assert.equal(choosers.length, 1, "a file chooser from Enter on Open .zip…");
        assert.equal(choosers[0].isMultiple(), false);
        await page.locator("#files li[data-file='dayplate.ini'] button").click(); // the settings form too
        await page.locator("#settings-panel").waitFor();
        const controls = await page.evaluate(() => {
            const all = document.querySelectorAll("button, input, select, textarea, summary, a[href], " +
                "[tabindex]:not([tabindex='-1']), [contenteditable='true']");
            const shown = [...all].filter((el) => el.getClientRects().length > 0 && !el.disabled &&
                !el.closest("fieldset:disabled") && !el.closest("[hidden]"));
            return shown.map((el, i) => {
                el.dataset.control = i;
                return el.id || el.dataset.pad || el.getAttribute("aria-label") || el.textContent.trim().slice(0, 30);
            });
        });
        const reached = new Set();
        await page.locator("body").focus();
        for (let i = 0; i < controls.length + 20; i++) {
            await page.keyboard.press("Tab");
            const at = await page.evaluate(() => document.activeElement?.dataset.control);
            if (at !== undefined) reached.add(Number(at));
        }
        const missed = controls.filter((_, i) => !reached.has(i));
        assert.deepEqual(missed, []);
        assert.ok(controls.includes("open-zip"));


        const cdp = await page.context().newCDPSession(page);
        const { nodes } = await cdp.send("Accessibility.getFullAXTree");
        const roles = new Set(["button", "textbox", "combobox", "checkbox", "spinbutton", "slider", "link",
            "listbox", "menuitem", "tab", "radio", "switch", "ColorWell", "DisclosureTriangle", "DateTime", "Canvas"]);
        const operable = nodes.filter((n) => !n.ignored && roles.has(n.role?.value));
        assert.ok(operable.length >= controls.length - 5, `${operable.length} operable nodes`);
        const unnamed = operable.filter((n) => !(n.name?.value || "").trim()).map((n) => n.role.value);
        assert.deepEqual(unnamed, []);
        assert.deepEqual(errors, []);
    } finally {
        await close();
        await browser.close();
    }
});
