// The page in Japanese, in each browser it is tested in, with the browser's language set to
// Japanese as a user's system sets it: every control's accessible name (the editor's search panel
// too), every heading, tooltip, finding, settings key's meaning and the message line are Japanese (names as axe-core computes them from the accessibility
// tree), <html lang> follows; a choice of English on the page is remembered.
// Run with: node --test tests/web/ (after scripts/web.sh --build-only and the PC build).
import test, { after, before, describe } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { BROWSERS, WORK_MS, pageFolder, serve, webPackageText } from "./browser.mjs";

const axeSource = webPackageText("axe-core/axe.min.js");

let server;
before(async () => { server = await serve(); });
after(() => server?.close());

// What may stay in Latin letters in a Japanese text: file and folder names, keys and the
// console's button names in capitals, the program's and commands' names, hexadecimal values,
// the language's own name in the switch, and codes such as .zip, .ics, UTF-8, CR LF.
const ALLOWED = [
    /[\w.-]*[\w-]\.(txt|ini|zip|ics|prx|md|png|js)\b/g, /\b[\w-]+\/[\w/.-]*/g, /\b[A-Z][A-Z0-9_+-]*\b/g,
    /\bdayplate\b/g, /\bEnglish\b/g, /\bms0:\S*/g, /\b[0-9A-Fa-f]{8}\b/g, /\{(text|age)\}/g,
    /\.(zip|ics)\b/g, /\bzip\b/g, /\b(import|holidays|install|uninstall|doctor|check|agenda)\b/g, /\bUTF-8\b/g,
    /\[[a-z0-9-]+\]/g, // a finding's rule name
];
export function english(text) {
    let rest = text;
    for (const pattern of ALLOWED) rest = rest.replace(pattern, " ");
    return /[A-Za-z]{3,}/.test(rest) ? text : null;
}

// Every control, heading, tooltip and landmark the page shows, with its accessible name.
async function shown(page) {
    return page.evaluate(async (source) => {
        if (!window.axe) (0, eval)(source);
        window.axe.setup(document);
        const seen = (el) => el.getClientRects().length > 0 && !el.closest("[hidden]");
        const out = [];
        for (const el of document.querySelectorAll("button, input, select, summary, a[href], h1, h2, h3, " +
            "[tabindex='0'], [role=status], label, th, option, legend, .small, .doc, .meaning, footer p, " +
            "#findings li")) {
            if (!seen(el) && el.tagName !== "OPTION") continue;
            // A list item has no name of its own: what it says is its text.
            const name = el.tagName === "OPTION" || el.tagName === "LI" ? el.textContent
                : window.axe.commons.text.accessibleText(el);
            out.push({ what: `${el.tagName.toLowerCase()}${el.id ? "#" + el.id : ""}`, name });
        }
        for (const el of document.querySelectorAll("[title]"))
            if (seen(el)) out.push({ what: `title of ${el.tagName.toLowerCase()}#${el.id}`, name: el.title });
        window.axe.teardown();
        return out;
    }, axeSource);
}

for (const { name, launch } of BROWSERS) {
    describe(name, () => {
        let browser;
        before(async () => { browser = await launch({ locale: "ja-JP" }); });
        after(async () => { await browser?.close(); });

        test("with the browser in Japanese, every control, heading, tooltip and finding is Japanese", async () => {
            const { page, errors, close } = await browser.openPage(server.url + "?at=2024-12-24T18:00:00");
            try {
                assert.equal(await page.evaluate(() => document.documentElement.lang), "ja");
                assert.equal(await page.evaluate(() => document.getElementById("language").value), "ja");
                // A finding on the page, with its rule's link.
                await page.click("#files li[data-file='dayplate.ini'] button");
                await page.click(".cm-content");
                await page.press("Control", "End");
                await page.type("\nTEXT_COLUOR3 = ff00ff00\nFADEOUT_SPEED = 1０");
                await page.waitForFunction(() => document.querySelectorAll("#findings li.warning").length > 0 &&
                    document.querySelector("#findings button.fix"));
                // The Fix of the full-width digit, in Japanese too.
                const fix = await page.evaluate(() => [...document.querySelectorAll("#findings button.fix")]
                    .map((b) => [b.textContent, b.getAttribute("aria-label").slice(0, 4)]));
                assert.deepEqual(fix, [["修正", "修正: "]]);
                // Each finding's rule leads to the rules' page in Japanese, which is shipped beside the page.
                const rules = await page.evaluate(() => [...document.querySelectorAll("#findings a.rule")]
                    .map((a) => a.getAttribute("href")));
                assert.ok(rules.includes("docs/user/rules.ja.md#unknown-key"), rules.join(" "));
                assert.deepEqual(rules.filter((r) => !r.startsWith("docs/user/rules.ja.md#")), []);
                assert.ok(fs.existsSync(path.join(pageFolder, "docs/user/rules.ja.md")));
                // The editor's own search panel.
                await page.click(".cm-content");
                await page.press("Control", "f");
                await page.waitForFunction(() => document.querySelector(".cm-search input[name=search]") !== null);
                const seen = await shown(page);
                assert.ok(seen.length > 100, `${seen.length} names`);
                const said = (what) => seen.filter((s) => s.what.startsWith(what)).map((s) => s.name);
                assert.ok(said("li").some((name) => name.includes(": 警告: ")), said("li").join("\n"));
                assert.ok(said("button").includes("すべて置換"), said("button").join("\n"));
                assert.ok(said("p").some((name) => name.startsWith("文字の色 1")), said("p").join("\n"));
                const left = seen.filter((s) => english(s.name)).map((s) => `${s.what}: ${s.name}`);
                assert.deepEqual(left, []);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("English chosen on the page is remembered, and the page speaks it", async () => {
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                await page.evaluate(() => {
                    const select = document.getElementById("language");
                    select.value = "en";
                    select.dispatchEvent(new Event("change"));
                });
                assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
                assert.equal(await page.evaluate(() => document.getElementById("open-zip").textContent), "Open .zip…");
                // The page opened again, in the same browser.
                await page.evaluate(() => { window.beforeReload = true; setTimeout(() => location.reload(), 50); });
                for (const end = Date.now() + WORK_MS; ;) {
                    try {
                        if (await page.evaluate(() => !window.beforeReload && window.dayplate && window.dayplate.ready)) break;
                    } catch {
                        // the page is being replaced
                    }
                    if (Date.now() > end) throw new Error("the page did not open again");
                    await new Promise((r) => setTimeout(r, 100));
                }
                assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
                assert.equal(await page.evaluate(() => document.getElementById("preview-title").textContent), "Preview");
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });
    });
}

test("the scan for English names an English text and lets a Japanese one with file names and keys pass", () => {
    const cases = [
        ["Open .zip…", true],
        ["the month before", true],
        [".zip を開く…", false],
        ["seplugins/dayplate/dayplate.ini:29: 警告: 不明なキー \"TEXT_COLUOR3\"", false],
        ["×ボタン (キー K)", false],
        ["SELECT", false],
        ["dayplate import と dayplate holidays JP のように書き込みます", false],
        ["日本語 / English", false],
        ["warning: 不明なキー", true],
    ];
    for (const [text, isEnglish] of cases) assert.equal(english(text) !== null, isEnglish, text);
});
