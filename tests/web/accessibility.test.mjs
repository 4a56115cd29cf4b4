// The page as assistive technology meets it, in each browser it is tested in: axe-core's rules
// (contrast, names that match what a control shows, landmarks, focusable scrolling regions …)
// find nothing on the first screen at desktop and phone sizes, nor with the keys unfolded, a
// review's diff and the install's line shown.
// Run with: node --test tests/web/ (after scripts/web.sh --build-only and the PC build).
import test, { after, before, describe } from "node:test";
import assert from "node:assert/strict";
import { BROWSERS, serve, webPackageText } from "./browser.mjs";

const axeSource = webPackageText("axe-core/axe.min.js");

let server;
before(async () => { server = await serve(); });
after(() => server?.close());

// axe-core's violations on the page as it is now: "rule: where, where …" for each.
async function violations(page) {
    return page.evaluate(async (source) => {
        if (!window.axe) (0, eval)(source);
        const r = await window.axe.run(document, { resultTypes: ["violations"] });
        return r.violations.map((v) => `${v.id} (${v.nodes.length}): ` +
            v.nodes.slice(0, 5).map((n) => n.target.join(" ")).join(", "));
    }, axeSource);
}

for (const { name, launch } of BROWSERS) {
    describe(name, () => {
        let browser;
        before(async () => { browser = await launch(); });
        after(async () => { await browser?.close(); });

        test("axe-core finds no violation at desktop and phone sizes", async () => {
            for (const [width, height] of [[1280, 720], [1280, 800], [390, 844]]) {
                const { page, errors, close } = await browser.openPage(server.url + "?at=2024-12-24T18:00:00",
                    { width, height });
                try {
                    await page.waitForFunction(() => document.getElementById("findings").getAttribute("aria-busy") === "false");
                    assert.deepEqual(await violations(page), [], `${width}×${height}`);
                    assert.deepEqual(errors, []);
                } finally {
                    await close();
                }
            }
        });

        test("axe-core finds no violation with the keys unfolded, a review's diff and a finding shown", async () => {
            const { page, errors, close } = await browser.openPage(server.url + "?at=2024-12-24T18:00:00");
            try {
                await page.evaluate(() => { document.getElementById("keys-details").open = true; });
                await page.click("#holidays-review");
                await page.waitForFunction(() => document.getElementById("import-diff").textContent !== "");
                // A line the checker warns about, so that a finding of each panel is on the page.
                await page.click("#files li[data-file='msg01.txt'] button");
                await page.click(".cm-content");
                await page.press("Control", "End");
                await page.type("\n[32]\n");
                await page.waitForFunction(() => document.querySelectorAll("#findings li.warning, #findings li.error").length > 0);
                assert.deepEqual(await violations(page), []);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });
    });
}
