// The page in each browser it is tested in (Chromium, and Firefox ESR over WebDriver BiDi): the
// preview against the simulator program, word for word; the agenda and the checker's findings
// while typing against the command line; the page opened by double-click from file://; the
// first screen at desktop and phone sizes.
// Run with: node --test tests/web/ (after scripts/web.sh --build-only and the PC build).
import test, { after, before, describe } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { execFileSync, spawnSync } from "node:child_process";
import { pathToFileURL } from "node:url";
import { BROWSERS, pageFolder, root, serve, tempFolder } from "./browser.mjs";
import { canvasWords, firstDifference, picturePng, programPng, sim, simWords, transparentPng, visible } from "./screen.mjs";
import { pictureKinds } from "./png_files.mjs";

let server;
before(async () => { server = await serve(); });
after(() => server?.close());

const fileUrl = pathToFileURL(path.join(pageFolder, "index.html")).href;

// Every resource the page loaded came from where the page itself came from.
const foreignRequests = (page) => page.evaluate(() => performance.getEntriesByType("resource")
    .map((e) => e.name).filter((n) => !n.startsWith(location.origin === "null" ? "file:" : location.origin)
        && !n.startsWith("data:") && !n.startsWith("blob:")));

for (const { name, launch } of BROWSERS) {
    describe(name, () => {
        let browser;
        before(async () => { browser = await launch(); });
        after(async () => { await browser?.close(); });

        test("the preview equals the simulator program's buffer, word for word, at each moment", async () => {
            const backgrounds = [["the wallpaper", null], ["a picture", picturePng()],
                ["a picture with transparency", transparentPng()], ["a picture libpng wrote", programPng()],
                ...pictureKinds().map(([label, name, bytes]) => {
                    const file = path.join(tempFolder(), name);
                    fs.writeFileSync(file, bytes);
                    return [label, file];
                })];
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                for (const [label, png] of backgrounds) {
                    if (png) {
                        await page.setInputFiles("#picture-input", png);
                        await page.waitForFunction((n) => document.getElementById("message").textContent.includes(n),
                            path.basename(png));
                    }
                    await page.evaluate(() => { dayplate.pause(); dayplate.boot("2024-12-24T18:00:00"); });
                    for (const seconds of [1.0, 3.05, 4.2, 9.75]) {
                        await page.evaluate((us) => dayplate.runTo(us), Math.round(seconds * 1e6));
                        const expected = simWords(["--at", "2024-12-24@18:00:00", "--for", String(seconds),
                            ...(png ? ["--background", png] : [])]);
                        const words = (await page.evaluate(() => dayplate.words())).map((w) => w >>> 0);
                        assert.equal(firstDifference(words, expected), null, `${label}: buffer at ${seconds} s`);
                        assert.equal(firstDifference(await canvasWords(page), visible(expected)), null,
                            `${label}: canvas at ${seconds} s`);
                    }
                }
                assert.deepEqual(await foreignRequests(page), []);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("the agenda is the command line's, from the date the page pretends it is", async () => {
            const { page, errors, close } = await browser.openPage(server.url + "?at=2024-12-24T18:00:00");
            try {
                const expected = execFileSync(sim, ["agenda", path.join(root, "examples/stick"), "--from",
                    "2024-12-24", "--days", "14"], { encoding: "utf8" });
                assert.equal(await page.evaluate(() => document.getElementById("agenda").textContent), expected);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("a typed mistake shows the checker's finding at its line, as the command line words it", async () => {
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                const typed = "TEXT_COLUOR3 = ff00ff00";
                await page.click("#files li[data-file='dayplate.ini']");
                await page.click(".cm-content");
                await page.press("Control", "End");
                await page.type(typed);
                const stick = tempFolder();
                fs.cpSync(path.join(root, "examples/stick"), stick, { recursive: true });
                fs.appendFileSync(path.join(stick, "seplugins/dayplate/dayplate.ini"), typed);
                const cli = spawnSync(sim, ["check", stick], { encoding: "utf8" });
                const lines = cli.stdout.trim().split("\n").map((l) => l.slice(l.indexOf("seplugins/dayplate/")));
                // Typing slowly on a loaded machine lets the checker run on part of the line first:
                // the findings of the whole line are awaited, then compared.
                await page.waitForFunction(([typed, lines]) => [...document.querySelectorAll(".cm-line")].some((l) =>
                    l.textContent.includes(typed) && l.querySelector(".cm-lintRange-warning")) &&
                    document.getElementById("findings").getAttribute("aria-busy") === "false" &&
                    JSON.stringify([...document.querySelectorAll("#findings li")].map((l) => l.textContent)) === JSON.stringify(lines),
                [typed, lines]).catch(() => {});
                const shown = await page.evaluate(() => [...document.querySelectorAll("#findings li")].map((l) => l.textContent));
                assert.deepEqual(shown, lines);
                assert.match(shown.join("\n"), /^seplugins\/dayplate\/dayplate\.ini:29: warning: unknown key "TEXT_COLUOR3"/m);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("opened from file:// the page previews the example stick, and the kanji edition loads when chosen", async () => {
            const { page, errors, close } = await browser.openPage(fileUrl);
            try {
                assert.match(await page.evaluate(() => document.getElementById("stick-label").textContent),
                    /the example stick/);
                // The checker runs in a worker there too, and answers.
                assert.equal(await page.evaluate(() => dayplate.checksOffThePage()), true);
                await page.waitForFunction(() => document.getElementById("findings").getAttribute("aria-busy") === "false");
                const at = ["--at", "2024-12-24@18:00:00", "--for", "4.2"];
                const shot = () => page.evaluate(() => {
                    dayplate.pause(); dayplate.boot("2024-12-24T18:00:00"); dayplate.runTo(4200000);
                });
                await shot();
                assert.equal(firstDifference(await canvasWords(page), visible(simWords(at))), null, "standard");
                await page.evaluate(() => {
                    const select = document.getElementById("edition");
                    select.value = "kanji";
                    select.dispatchEvent(new Event("change"));
                });
                await page.waitForFunction(() => /Kanji edition/.test(document.getElementById("message").textContent));
                await shot();
                assert.equal(firstDifference(await canvasWords(page), visible(simWords([...at, "--edition", "kanji"]))),
                    null, "kanji");
                assert.deepEqual(await foreignRequests(page), []);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        // The box of each element, and whether the page scrolls sideways.
        const boxes = (page, ids) => page.evaluate((ids) => ({
            view: { width: document.documentElement.clientWidth, height: innerHeight },
            scrollWidth: document.documentElement.scrollWidth,
            boxes: Object.fromEntries(ids.map((id) => {
                const r = document.getElementById(id).getBoundingClientRect();
                return [id, { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width }];
            })),
            rendering: getComputedStyle(document.getElementById("screen")).imageRendering,
        }), ids);
        const within = (b, view) => b.left >= 0 && b.top >= 0 && b.right <= view.width && b.bottom <= view.height;

        test("the first screen shows the preview, its controls and what dayplate is, without scrolling", async () => {
            const firstScreen = ["tagline", "screen", "play", "step", "speed", "restart", "at", "set-at", "background"];
            // A laptop's 1280×720 has room for twice the console's pixels, whole in view.
            for (const [width, height] of [[1280, 720], [1280, 800], [1440, 900]]) {
                const { page, errors, close } = await browser.openPage(server.url, { width, height });
                try {
                    const seen = await boxes(page, [...firstScreen, "editor", "files"]);
                    for (const id of firstScreen)
                        assert.ok(within(seen.boxes[id], seen.view), `${width}×${height}: #${id} at ${JSON.stringify(seen.boxes[id])}`);
                    assert.equal(seen.boxes.screen.width, 2 * 480 + 2, `${width}×${height}: the screen at twice its size`);
                    assert.match(seen.rendering, /pixelated|crisp-edges/);
                    assert.ok(seen.scrollWidth <= seen.view.width, `${width}×${height}: no sideways scrolling`);
                    assert.ok(seen.boxes.editor.width >= 400, `${width}×${height}: the editor ${seen.boxes.editor.width} px wide`);
                    assert.deepEqual(errors, []);
                } finally {
                    await close();
                }
            }
        });

        test("on a 390-pixel phone the page fits the width, the preview scaled down with crisp pixels", async () => {
            const { page, errors, close } = await browser.openPage(server.url, { width: 390, height: 844 });
            try {
                const seen = await boxes(page, ["tagline", "screen", "editor", "files"]);
                assert.ok(seen.scrollWidth <= seen.view.width, `no sideways scrolling: ${seen.scrollWidth} px wide`);
                for (const id of ["tagline", "screen", "editor", "files"])
                    assert.ok(seen.boxes[id].left >= 0 && seen.boxes[id].right <= seen.view.width, `#${id} within the width`);
                assert.ok(within(seen.boxes.screen, seen.view), "the screen on the first screen");
                assert.ok(seen.boxes.screen.width >= 300, `the screen ${seen.boxes.screen.width} px wide`);
                assert.ok(seen.boxes.editor.width >= 330, `the editor ${seen.boxes.editor.width} px wide`);
                assert.match(seen.rendering, /pixelated|crisp-edges/);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });
    });
}
