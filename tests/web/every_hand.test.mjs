// The page by every hand: one pointer makes every chord with latching buttons, a press is one
// press at any speed, the pad's keys act from a list and say when they are off, every control is
// reached with Tab and named in the accessibility tree, a finding goes to its line and keeps its
// blanks, and the state shows the frame cost.
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import { launch, openPage, serve, webRequire } from "./browser.mjs";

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

// The example stick past start-up on Christmas Eve, paused: the tests move the time themselves.
async function ready(page) {
    await page.evaluate(() => { dayplate.pause(); dayplate.boot("2024-12-24T18:00:00", true); });
    const keys = await page.evaluate(() => dayplate.settings().keys);
    return Object.fromEntries(keys.map((k) => [k.name, k.value]));
}

const state = (page) => page.evaluate(() => dayplate.state());
const tick = (page, ms, times = 1) => page.evaluate(({ ms, times }) => {
    for (let i = 0; i < times; i++) dayplate.tick(ms);
}, { ms, times });

test("one pointer makes every chord: the on-screen buttons latch until pressed again", async () => {
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        const colour = await ready(page);
        const pad = (name) => page.locator(`#pad [data-pad="${name}"]`);
        const before = await state(page);
        assert.equal(before.background_on, 1);
        const chords = [
            ["□ + R steps the text colour", ["SQUARE", "R"], (s) => assert.equal(s.text_color, colour.TEXT_COLOR2)],
            ["□ + L steps the box colour", ["SQUARE", "L"], (s) => assert.equal(s.back_color, colour.BACK_COLOR2)],
            ["✕ + L turns the box off", ["CROSS", "L"], (s) => assert.equal(s.background_on, 0)],
            ["R with the stick down moves the overlay down", ["R", "stick-down"], (s) => assert.ok(s.offset_lines > 0)],
            ["R with the stick up moves it back to the top", ["R", "stick-up"], (s) => assert.equal(s.offset_lines, 0)],
            ["✕ + R steps the mode", ["CROSS", "R"], (s) => assert.equal(s.mode, "steady")],
        ];
        for (const [label, buttons, check] of chords) {
            for (const b of buttons) await pad(b).click();
            for (const b of buttons) assert.equal(await pad(b).getAttribute("aria-pressed"), "true", label);
            await tick(page, 50, 4); // held for 200 ms: under the 300 ms a chord waits before acting again
            for (const b of buttons) await pad(b).click();
            for (const b of buttons) assert.equal(await pad(b).getAttribute("aria-pressed"), "false", label);
            await tick(page, 250, 2);
            check(await state(page));
        }
        // Only one of each: the text colour went one step, not round again.
        assert.equal((await state(page)).text_color, colour.TEXT_COLOR2);
        assert.equal(await pad("L").getAttribute("aria-label"), "L trigger (key Q)");
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});

test("above 1× a key press is one press, however long it is held or however short", async () => {
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        const colour = await ready(page);
        await page.locator("#speed").selectOption("20");
        await page.locator("#screen").focus();
        // Held for six frames: 2 s of the console's time at 20×, where the chord would act six times.
        await page.keyboard.down("j");
        await page.keyboard.down("e");
        await tick(page, 16, 6);
        assert.equal(await page.locator("#speed-note").isVisible(), true);
        await page.keyboard.up("e");
        await page.keyboard.up("j");
        const released = (await state(page)).time_us;
        await tick(page, 16, 6);
        const s = await state(page);
        assert.equal(s.text_color, colour.TEXT_COLOR2);
        assert.equal(s.time_us - released, 6 * 16 * 20 * 1000, "nothing held: 20 times real time");
        assert.equal(await page.locator("#speed-note").isVisible(), false);
        // Pressed and let go between two frames: still one press.
        await page.keyboard.down("j");
        await page.keyboard.down("e");
        await page.keyboard.up("e");
        await page.keyboard.up("j");
        await tick(page, 16, 6);
        assert.equal((await state(page)).text_color, colour.TEXT_COLOR3);
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});

test("the pad's keys act from the file list, and say they are off in the editor and a list", async () => {
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        const colour = await ready(page);
        await page.locator("#files li[data-file='msg12.txt'] button").focus();
        await page.keyboard.down("j");
        await page.keyboard.down("e");
        await tick(page, 50, 2);
        await page.keyboard.up("e");
        await page.keyboard.up("j");
        await tick(page, 50);
        assert.equal((await state(page)).text_color, colour.TEXT_COLOR2);
        assert.equal(await page.locator("#keys-off").isVisible(), false);
        await page.locator(".cm-content").focus();
        assert.match(await page.locator("#keys-off").textContent(), /off while the editor has the focus/);
        await page.locator("#speed").focus();
        assert.match(await page.locator("#keys-off").textContent(), /off while a list has the focus/);
        await page.locator("#screen").focus();
        assert.equal(await page.locator("#keys-off").isVisible(), false);
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});

test("every control is reached with Tab and has a name in the accessibility tree", async () => {
    const { page, errors, close } = await openPage(browser, server.url);
    try {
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

        // Open .zip… from the keyboard asks for a file.
        await page.locator("#open-zip").focus();
        const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.keyboard.press("Enter")]);
        assert.equal(chooser.isMultiple(), false);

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
    }
});

test("a finding clicked goes to its line, and keeps the blanks it quotes", async () => {
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        await page.locator("#zip-input").setInputFiles({ name: "blanks.zip", mimeType: "application/zip",
            buffer: Buffer.from(zipSync({ "seplugins/dayplate/msg12.txt": strToU8("[23]\n*Wrap\n[24]\n*Buy  cake  誕\n"),
                "seplugins/dayplate/dayplate.ini": strToU8("OFFSET = 4\n") })) });
        await page.locator("#stick-label", { hasText: "blanks.zip" }).waitFor();
        const finding = page.locator("#findings li button", { hasText: "no glyph for U+8A95" });
        assert.match(await finding.evaluate((el) => el.innerText), /"Buy {2}cake {2}□"/);
        await finding.click();
        assert.equal(await page.locator("#files li.shown").getAttribute("data-file"), "msg12.txt");
        assert.equal(await page.locator(".cm-activeLine").textContent(), "*Buy  cake  誕");
        assert.equal(await page.evaluate(() => document.activeElement.classList.contains("cm-content")), true);
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});

test("the state shows the frame cost of the preview as it plays", async () => {
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        await page.locator("#state", { hasText: /frame cost {2}\d+\.\d\d ms, at most \d+\.\d\d ms \(last \d+ frames\)/ })
            .waitFor({ timeout: 10000 });
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});
