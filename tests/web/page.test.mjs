// The web page in Chromium: a pad chord against the simulator program, the kanji edition, the
// downloaded zip, saving into a folder, and bad input (the preview, the agenda and the checker's
// findings while typing in each browser: browsers.test.mjs).
// Run with: node --test tests/web/ (after scripts/web.sh --build-only and the PC build).
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { spawnSync } from "node:child_process";
import { launch, openPage, root, serve, tempFolder, webRequire } from "./browser.mjs";
import { canvasWords, firstDifference, sim, simWords, visible } from "./screen.mjs";
import { shortPngs } from "./png_files.mjs";

const exampleData = path.join(root, "examples/stick/seplugins/dayplate");
const { zipSync, unzipSync, strToU8 } = webRequire("fflate");

let browser, server;
before(async () => {
    server = await serve();
    browser = await launch();
});
after(async () => {
    await browser?.close();
    server?.close();
});

test("a pad chord on the keyboard changes the text colour, and the canvas shows it", async () => {
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        await page.evaluate(() => { dayplate.pause(); dayplate.boot("2024-12-24T18:00:00", true); });
        const before = await page.evaluate(() => dayplate.state().text_color);
        await page.locator("#screen").focus();
        await page.keyboard.down("j"); // Square
        await page.keyboard.down("e"); // R trigger
        await page.evaluate(() => dayplate.runTo(3100000));
        await page.keyboard.up("e");
        await page.keyboard.up("j");
        await page.evaluate(() => dayplate.runTo(3500000));
        assert.equal(before, "CCFFFFFF");
        assert.equal(await page.evaluate(() => dayplate.state().text_color), "CC5050FF");
        const scenario = path.join(tempFolder(), "chord.txt");
        fs.writeFileSync(scenario, "3.05 hold SQUARE+R\n3.1 release\n");
        const expected = simWords(["--at", "2024-12-24@18:00:00", "--scenario", scenario, "--for", "3.5"]);
        const plain = simWords(["--at", "2024-12-24@18:00:00", "--for", "3.5"]);
        assert.notEqual(firstDifference(visible(expected), visible(plain)), null, "the colour shows on the screen");
        assert.equal(firstDifference(await canvasWords(page), visible(expected)), null);
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});

// Types at the end of the settings file; returns the finding list items' text.
async function typeIntoSettings(page, text) {
    await page.locator("#files li[data-file='dayplate.ini']").click();
    await page.locator(".cm-content").click();
    await page.keyboard.press("Control+End");
    await page.keyboard.type(text);
}

// Clicks "Save into folder"; what the page says once the save has ended (it takes the stick's
// lock, writes a journal and settles: its own time on a loaded machine).
async function saveIntoFolder(page) {
    await page.evaluate(() => { document.getElementById("message").textContent = ""; });
    await page.locator("#write-back").click();
    await page.waitForFunction(() => document.getElementById("message").textContent !== "");
    return page.locator("#message").textContent();
}

test("the kanji edition checks and draws the kanji the standard one lacks", async () => {
    const stick = path.join(root, "examples/stick-kanji");
    const data = path.join(stick, "seplugins/dayplate");
    const zip = Object.fromEntries(fs.readdirSync(data).map((n) =>
        [`seplugins/dayplate/${n}`, fs.readFileSync(path.join(data, n))]));
    // 誕 (in a May message) is not in the standard font.
    const lacking = (findings) => findings.filter((f) => f.includes("msg05.txt") && f.includes("誕"));
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        await page.locator("#zip-input").setInputFiles({ name: "kanji.zip", mimeType: "application/zip",
            buffer: Buffer.from(zipSync(zip)) });
        await page.locator("#stick-label", { hasText: "kanji.zip" }).waitFor();
        await page.locator("#findings[aria-busy=false]").waitFor();
        assert.notDeepEqual(lacking(await page.locator("#findings li").allTextContents()), []);

        await page.locator("#edition").selectOption("kanji");
        await page.locator("#message", { hasText: "Kanji edition" }).waitFor();
        const shown = await page.locator("#findings li").allTextContents();
        assert.deepEqual(lacking(shown), []);
        const cli = spawnSync(sim, ["check", "--edition", "kanji", stick], { encoding: "utf8" });
        assert.deepEqual(shown, cli.stdout.split("\n").filter(Boolean).map((l) => l.replace(`${stick}/`, "")));

        const at = ["--at", "2025-05-20@18:00:00", "--for", "4.2"];
        await page.evaluate(() => { dayplate.pause(); dayplate.boot("2025-05-20T18:00:00"); dayplate.runTo(4200000); });
        const expected = simWords([...at, "--edition", "kanji"], stick);
        assert.notEqual(firstDifference(expected, simWords(at, stick)), null, "the editions draw the day differently");
        assert.equal(firstDifference(await canvasWords(page), visible(expected)), null);
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});

// A stick of one data file opened in the page as a zip, beside `dayplate check` on the same stick:
// the page's findings list, the command's stdout lines (the stick's path taken off), its stderr,
// and the page for what else a test reads from it.
async function checkedBoth(name, file, bytes, look) {
    const stick = path.join(tempFolder(), name);
    const data = path.join(stick, "seplugins/dayplate");
    fs.mkdirSync(data, { recursive: true });
    fs.writeFileSync(path.join(data, file), bytes);
    const zip = { [`seplugins/dayplate/${file}`]: fs.readFileSync(path.join(data, file)) };
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        await page.locator("#zip-input").setInputFiles({ name: `${name}.zip`, mimeType: "application/zip",
            buffer: Buffer.from(zipSync(zip)) });
        await page.locator("#stick-label", { hasText: `${name}.zip` }).waitFor();
        await page.locator("#findings[aria-busy=false]").waitFor();
        const shown = await page.locator("#findings li").allTextContents();
        const cli = spawnSync(sim, ["check", stick], { encoding: "utf8" });
        const expected = cli.stdout.split("\n").filter(Boolean).map((l) => l.replace(`${stick}/`, ""));
        await look({ shown, expected, stderr: cli.stderr, page });
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
}

test("a region whose window is over is named in the findings as check names it", async () => {
    await checkedBoth("stale", "msg03.txt",
        "#dayplate import begin: each calendar import rewrites the lines down to the end line\n" +
        "#dayplate window 2020-03-01 to 2020-03-31\n[20] 2020-03-20\n*spring\n#dayplate import end\n",
        ({ shown, expected }) => {
            assert.ok(expected.some((l) => l.includes("imported for 2020-03-01 to 2020-03-31; run the import again")),
                expected.join("\n"));
            assert.deepEqual(shown, expected);
        });
});

test("a finding repeated on many lines is listed folded as check prints it, and every line counted", async () => {
    await checkedBoth("repeated", "msg05.txt", "[03]\n".repeat(1000) + "[5]\n[03]\n".repeat(7),
        async ({ shown, expected, stderr, page }) => {
            assert.ok(expected.includes("seplugins/dayplate/msg05.txt: … and 1003 more lines like this [repeated-tag]"),
                expected.join("\n"));
            assert.deepEqual(shown, expected);
            // The file list counts every line's warning, as the command's summary does.
            assert.match(stderr, /^1013 warnings/);
            assert.match(await page.locator("#files li[data-file=\"msg05.txt\"]").textContent(), / · 1013⚠/);
        });
});

test("the downloaded zip holds the edited and created files and every untouched file byte for byte", async () => {
    const bytes = (s) => Uint8Array.from(Buffer.from(s, "binary"));
    // Files a text editor would be tempted to rewrite: a byte-order mark, CR LF, NULs, not UTF-8.
    const original = {
        "dayplate.ini": bytes("\xEF\xBB\xBFTEXT_COLOR1 = ccffffff\r\nOFFSET = 4\r\n"),
        "msg12.txt": bytes("[24]\r\n*Xmas eve\x00\x00\r\n[25]\n*Xmas\n"),
        "msg_cd.txt": bytes("[12/31]New year\xE9\n"),
        "notes/readme.txt": bytes("not the plugin's\n"),
        // Too large to edit: kept as it is.
        "msg01.txt": bytes("[01]\n*" + "x".repeat(5 << 20) + "\n"),
    };
    const fixture = {};
    for (const [name, b] of Object.entries(original)) fixture[`MyStick/seplugins/dayplate/${name}`] = b;
    fixture["MyStick/music/song.mp3"] = bytes("ID3");
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        await page.locator("#zip-input").setInputFiles({ name: "stick.zip", mimeType: "application/zip",
            buffer: Buffer.from(zipSync(fixture)) });
        await page.locator("#stick-label", { hasText: "stick.zip" }).waitFor();
        await page.locator("#files li[data-file='msg01.txt']").click();
        assert.match(await page.locator("#file-note").textContent(), /msg01\.txt is 5\.0 MB, too large to edit/);
        await typeIntoSettings(page, "FADEIN_SPEED = 5");
        // A month the stick has no file for is created from the list.
        await page.locator("#files li.missing[data-file='msg05.txt']").click();
        await page.locator(".cm-content").click();
        await page.keyboard.type("[05]\n*Hello");
        const [download] = await Promise.all([page.waitForEvent("download"), page.locator("#download").click()]);
        const zip = unzipSync(fs.readFileSync(await download.path()));
        const expected = Object.fromEntries(Object.entries(original).map(([n, b]) => [`seplugins/dayplate/${n}`, b]));
        expected["seplugins/dayplate/dayplate.ini"] = Uint8Array.from([...original["dayplate.ini"], ...strToU8("FADEIN_SPEED = 5")]);
        expected["seplugins/dayplate/msg05.txt"] = strToU8("[05]\n*Hello");
        assert.deepEqual(Object.keys(zip).sort(), Object.keys(expected).sort());
        for (const [name, b] of Object.entries(expected))
            assert.equal(Buffer.from(zip[name]).toString("hex"), Buffer.from(b).toString("hex"), name);
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});

test("the data folder is found where the console looks, and another can be pointed at", async () => {
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        await page.locator("#zip-input").setInputFiles({ name: "two.zip", mimeType: "application/zip",
            buffer: Buffer.from(zipSync({
                "backup/dayplate/msg_cd.txt": strToU8("[12/31]Old\n"),
                "seplugins/dayplate/dayplate.ini": strToU8("OFFSET = 4\n"),
            })) });
        await page.locator("#stick-label", { hasText: "two.zip: seplugins/dayplate/" }).waitFor();
        const present = () => page.locator("#files li.present").evaluateAll((l) => l.map((e) => e.dataset.file));
        assert.deepEqual(await present(), ["dayplate.ini"]);
        await page.locator("#folder").selectOption("backup/dayplate/");
        await page.locator("#stick-label", { hasText: "two.zip: backup/dayplate/" }).waitFor();
        assert.deepEqual(await present(), ["msg_cd.txt"]);
        assert.match(await page.locator("#message").textContent(), /not seplugins\/dayplate\/ where the plugin looks/);
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});

test("saving into the opened folder writes the edited file alone, its line ends kept", async () => {
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        // The origin's private folder stands in for one the folder picker gives.
        const before = await page.evaluate(async () => {
            const top = await navigator.storage.getDirectory();
            const data = await (await top.getDirectoryHandle("seplugins", { create: true }))
                .getDirectoryHandle("dayplate", { create: true });
            const put = async (name, text) => {
                const w = await (await data.getFileHandle(name, { create: true })).createWritable();
                await w.write(text);
                await w.close();
            };
            await put("dayplate.ini", "OFFSET = 4\r\n");
            await put("msg_cd.txt", "[12/31]New year\r\n");
            await new Promise((r) => setTimeout(r, 50));
            await dayplate.openHandle(top);
            return (await (await data.getFileHandle("msg_cd.txt")).getFile()).lastModified;
        });
        await typeIntoSettings(page, "FADEIN_SPEED = 5\n");
        assert.match(await saveIntoFolder(page), /Wrote dayplate\.ini into the folder/);
        const after = await page.evaluate(async () => {
            const data = await (await (await navigator.storage.getDirectory())
                .getDirectoryHandle("seplugins")).getDirectoryHandle("dayplate");
            const file = async (name) => (await data.getFileHandle(name)).getFile();
            return { ini: await (await file("dayplate.ini")).text(),
                cd: (await file("msg_cd.txt")).lastModified };
        });
        assert.equal(after.ini, "OFFSET = 4\r\nFADEIN_SPEED = 5\r\n");
        assert.equal(after.cd, before, "the untouched file is not written");
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});

test("saving into the opened folder writes every changed file or none", async () => {
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        await page.evaluate(async () => {
            const top = await navigator.storage.getDirectory();
            for await (const name of top.keys()) await top.removeEntry(name, { recursive: true });
            const data = await (await top.getDirectoryHandle("seplugins", { create: true }))
                .getDirectoryHandle("dayplate", { create: true });
            for (const [name, text] of [["dayplate.ini", "OFFSET = 4\n"], ["msg_cd.txt", "[12/31]New year\n"]]) {
                const w = await (await data.getFileHandle(name, { create: true })).createWritable();
                await w.write(text);
                await w.close();
            }
            await dayplate.openHandle(top);
        });
        await typeIntoSettings(page, "FADEIN_SPEED = 5\n");
        await page.locator("#files li[data-file='msg_cd.txt']").click();
        await page.locator(".cm-content").click();
        await page.keyboard.press("Control+End");
        await page.keyboard.type("[12/25]Xmas\n");
        // The second file's new copy fails to be written, as on a full disk, the first's written
        // (whatever the lock and the journal wrote before).
        await page.evaluate(() => {
            const createWritable = FileSystemFileHandle.prototype.createWritable;
            FileSystemFileHandle.prototype.createWritable = async function (...args) {
                const w = await createWritable.apply(this, args);
                w.fileName = this.name;
                return w;
            };
            const write = FileSystemWritableFileStream.prototype.write;
            let copies = 0;
            FileSystemWritableFileStream.prototype.write = function (...args) {
                const copy = /^\.(dayplate\.ini|msg_cd\.txt)\.dayplate-tmp-new-/.test(this.fileName);
                return copy && ++copies === 2 ? Promise.reject(new Error("no space left")) : write.apply(this, args);
            };
        });
        assert.match(await saveIntoFolder(page), /no space left; nothing was put in place: the folder is as it was/);
        const after = await page.evaluate(async () => {
            const data = await (await (await navigator.storage.getDirectory())
                .getDirectoryHandle("seplugins")).getDirectoryHandle("dayplate");
            const text = async (name) => (await (await data.getFileHandle(name)).getFile()).text();
            return { ini: await text("dayplate.ini"), cd: await text("msg_cd.txt") };
        });
        assert.deepEqual(after, { ini: "OFFSET = 4\n", cd: "[12/31]New year\n" });
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});

test("saving into the opened folder stops for the command line's lock, a journal not of this program's and a file changed meanwhile", async () => {
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        const folderNow = () => page.evaluate(async () => {
            const top = await navigator.storage.getDirectory();
            const data = await (await top.getDirectoryHandle("seplugins")).getDirectoryHandle("dayplate");
            const text = async (name) => (await (await data.getFileHandle(name)).getFile()).text();
            return { ini: await text("dayplate.ini"), cd: await text("msg_cd.txt") };
        });
        const put = (path, text) => page.evaluate(async ([path, text]) => {
            let dir = await navigator.storage.getDirectory();
            const parts = path.split("/");
            for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
            const w = await (await dir.getFileHandle(parts[parts.length - 1], { create: true })).createWritable();
            await w.write(text);
            await w.close();
        }, [path, text]);
        await page.evaluate(async () => {
            const top = await navigator.storage.getDirectory();
            for await (const name of top.keys()) await top.removeEntry(name, { recursive: true });
        });
        await put("seplugins/dayplate/dayplate.ini", "OFFSET = 4\n");
        await put("seplugins/dayplate/msg_cd.txt", "[12/31]New year\n");
        await page.evaluate(async () => dayplate.openHandle(await navigator.storage.getDirectory()));
        await typeIntoSettings(page, "FADEIN_SPEED = 5\n");
        await page.locator("#files li[data-file='msg_cd.txt']").click();
        await page.locator(".cm-content").click();
        await page.keyboard.press("Control+End");
        await page.keyboard.type("[12/25]Xmas\n");
        const untouched = { ini: "OFFSET = 4\n", cd: "[12/31]New year\n" };
        const removeTop = (name) => page.evaluate(async (name) =>
            (await navigator.storage.getDirectory()).removeEntry(name), name);

        for (const [name, says] of [["dayplate.lock", /a dayplate command is changing this memory stick \(dayplate\.lock\); try again when it has finished .*; nothing in the folder was changed/],
            ["dayplate.journal", /dayplate\.journal: its first line is not "dayplate change 1": not a journal this program wrote, so nothing was changed/]]) {
            await put(name, "dayplate lock\npid 1\n");
            assert.match(await saveIntoFolder(page), says, name);
            assert.deepEqual(await folderNow(), untouched, name);
            await removeTop(name);
        }

        // Edited in the folder after the page read it: that edit stays.
        await put("seplugins/dayplate/msg_cd.txt", "[12/31]New year, edited elsewhere\n");
        assert.match(await saveIntoFolder(page), /msg_cd\.txt changed in the folder since the page read it; nothing was changed/);
        assert.deepEqual(await folderNow(), { ...untouched, cd: "[12/31]New year, edited elsewhere\n" });
        await put("seplugins/dayplate/msg_cd.txt", "[12/31]New year\n");

        // A failure while putting files in place: tests/web/folder_write.test.mjs.
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});

// A PNG whose image data stops half way.
test("bad input gives a message, keeps the open stick and the page working", async () => {
    const cases = [
        ["broken zip", "broken.zip", Buffer.from("PK\x03\x04 this is not a zip at all"), /broken\.zip is not a zip that can be read/],
        ["zip without the data folder", "photos.zip", Buffer.from(zipSync({ "DCIM/a.jpg": strToU8("x") })), /photos\.zip holds no data folder/],
        ["neither zip nor folder", "notes.docx", Buffer.from("x"), /notes\.docx is neither a folder, a \.zip, a calendar \(\.ics\) nor a picture/],
    ];
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        for (const [label, name, buffer, message] of cases) {
            await page.evaluate(({ name, data }) => {
                const dt = new DataTransfer();
                dt.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
                document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
            }, { name, data: buffer.toString("base64") });
            await page.locator("#message.error").waitFor();
            assert.match(await page.locator("#message").textContent(), message, label);
            assert.match(await page.locator("#stick-label").textContent(), /the example stick/, label);
            await page.evaluate(() => document.getElementById("message").className = "");
        }
        // A picture cut short: the page says so in the program's words, and the menu beneath
        // stays as it was.
        const background = await page.evaluate(() => document.getElementById("background").value);
        for (const [label, png] of shortPngs()) {
            const file = path.join(tempFolder(), "menu.png");
            fs.writeFileSync(file, png);
            const program = spawnSync(sim, ["preview", "--stick", path.join(root, "examples/stick"), "--background",
                file, "--png", path.join(tempFolder(), "out.png")], { encoding: "utf8" });
            const reason = /cannot read PNG: (.*) \(a background/.exec(program.stderr)?.[1];
            assert.ok(reason, `${label}: the program refuses it: ${program.stderr}`);
            await page.locator("#picture-input").setInputFiles({ name: "menu.png", mimeType: "image/png", buffer: png });
            await page.locator("#message.error").waitFor();
            assert.equal(await page.locator("#message").textContent(), "menu.png could not be read as a picture " +
                `(the PNG is damaged or cut short: ${reason}); the background stays`, label);
            assert.equal(await page.evaluate(() => document.getElementById("background").value), background);
            await page.evaluate(() => document.getElementById("message").className = "");
        }
        // A file whose data in the zip is damaged: the rest opens, and the page says what is missing.
        const zip = zipSync({ "seplugins/dayplate/msg01.txt": strToU8("[01]\n*New year\n".repeat(50)),
            "seplugins/dayplate/dayplate.ini": strToU8("OFFSET = 4\n"),
            "seplugins/dayplate/../../evil.txt": strToU8("x") });
        zip[30 + "seplugins/dayplate/msg01.txt".length] = 0x07; // a deflate block of the reserved type
        await page.locator("#zip-input").setInputFiles({ name: "damaged.zip", mimeType: "application/zip",
            buffer: Buffer.from(zip) });
        await page.locator("#message.warn").waitFor();
        assert.match(await page.locator("#message").textContent(),
            /msg01\.txt could not be read \(damaged in the zip.*\): it is left out of a download/);
        assert.match(await page.locator("#message").textContent(),
            /\.\.\/\.\.\/evil\.txt could not be read \(a name that leads out of the folder\)/);
        assert.deepEqual(await page.locator("#files li.present").evaluateAll((l) => l.map((e) => e.dataset.file)),
            ["dayplate.ini"]);
        const state = await page.evaluate(() => { dayplate.runFor(100000); return dayplate.state(); });
        assert.equal(state.time_us >= 100000, true, "the console runs on");
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});
