// Saving into an opened folder in each browser, under the command line's lock and journal: a save
// stopped at any step (the tab closed, the stick pulled) is settled wholly by the next session and
// by the dayplate command on the same bytes, a failing put-in-place step is taken back, and the
// page and a command each keep off a stick the other holds. The folder is the origin's private
// file system, the File System Access API's own.
// Run with: node --test tests/web/ (after scripts/web.sh --build-only and the PC build).
import test, { after, before, describe } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { spawnSync } from "node:child_process";
import { BROWSERS, serve, tempFolder } from "./browser.mjs";
import { sim } from "./screen.mjs";

let server;
before(async () => { server = await serve(); });
after(() => server?.close());

const DATA = "seplugins/dayplate/";
const OLD = { [`${DATA}dayplate.ini`]: "OFFSET = 4\n", [`${DATA}msg_cd.txt`]: "[12/31]New year\n",
    [`${DATA}msg05.txt`]: "[05]\n*not edited\n", "PSP/GAME/save.dat": "a save\n" };
const NEW = { ...OLD, [`${DATA}dayplate.ini`]: "OFFSET = 4\nFADEIN_SPEED = 5\n", [`${DATA}msg_cd.txt`]: "[12/31]New year\n[12/25]Xmas\n" };

// The folder's files, path -> text.
const folderNow = (page) => page.evaluate(async () => {
    const out = {};
    const walk = async (dir, prefix) => {
        for await (const [name, h] of dir.entries()) {
            if (h.kind === "directory") await walk(h, `${prefix}${name}/`);
            else out[prefix + name] = await (await h.getFile()).text();
        }
    };
    await walk(await navigator.storage.getDirectory(), "");
    return out;
});

const layFolder = (page, files) => page.evaluate(async (files) => {
    const top = await navigator.storage.getDirectory();
    for await (const [name] of top.entries()) await top.removeEntry(name, { recursive: true });
    for (const [p, text] of Object.entries(files)) {
        let dir = top;
        const parts = p.split("/");
        for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
        const w = await (await dir.getFileHandle(parts[parts.length - 1], { create: true })).createWritable();
        await w.write(text);
        await w.close();
    }
}, files);

const message = (page) => page.evaluate(() => document.getElementById("message").textContent);

// Opens the folder as the picker gives it; the message once it is open.
async function openFolder(page) {
    await page.evaluate(async () => {
        document.getElementById("message").textContent = "";
        await dayplate.openHandle(await navigator.storage.getDirectory());
    });
    return message(page);
}

async function typeAtEnd(page, file, text) {
    await page.click(`#files li[data-file='${file}']`);
    await page.click(".cm-content");
    await page.press("Control", "End");
    await page.type(text);
}

// The two edits that make NEW of OLD, then a click on "Save into folder".
async function editAndSave(page) {
    await typeAtEnd(page, "dayplate.ini", "FADEIN_SPEED = 5\n");
    await typeAtEnd(page, "msg_cd.txt", "[12/25]Xmas\n");
    await page.evaluate(() => { document.getElementById("message").textContent = ""; });
    await page.click("#write-back");
}

// From now on the page's n-th change to the folder (a file or folder made, a file put in place, an
// entry removed) never returns, as when the tab is closed or the stick pulled there; failing:
// {names, after, times}: putting a file of one of those names in place fails with "the stick was
// pulled", times times, once after such files have been put in place.
const stopAt = (page, n, failing = { names: [], after: 0, times: 0 }) => page.evaluate(([n, failing]) => {
    window.folderSteps = 0;
    const never = () => new Promise(() => {});
    const step = () => ++window.folderSteps >= n;
    const patch = (proto, name, mutates) => {
        const original = proto[name];
        proto[name] = function (...args) {
            return mutates(args) && step() ? never() : original.apply(this, args);
        };
    };
    patch(FileSystemDirectoryHandle.prototype, "getFileHandle", (a) => a[1] && a[1].create);
    patch(FileSystemDirectoryHandle.prototype, "getDirectoryHandle", (a) => a[1] && a[1].create);
    patch(FileSystemDirectoryHandle.prototype, "removeEntry", () => true);
    const createWritable = FileSystemFileHandle.prototype.createWritable;
    FileSystemFileHandle.prototype.createWritable = async function (...args) {
        const w = await createWritable.apply(this, args);
        w.fileName = this.name;
        return w;
    };
    const close = FileSystemWritableFileStream.prototype.close;
    FileSystemWritableFileStream.prototype.close = function (...args) {
        if (failing.names.includes(this.fileName) && failing.after-- <= 0 && failing.times-- > 0)
            return Promise.reject(new Error("the stick was pulled"));
        return step() ? never() : close.apply(this, args);
    };
}, [n, failing]);

// A folder's files in one text, whatever order they were listed in.
const canon = (files) => JSON.stringify(Object.keys(files).sort().map((k) => [k, files[k]]));

// No leftover: neither lock nor journal nor a copy beside a file. Chromium writes a file aside as
// NAME.crswap until the writable closes: the browser's own, gone with the tab.
const leftovers = (files) => Object.keys(files).filter((p) => !(p in OLD) && !p.endsWith(".crswap"));
const withoutSwaps = (files) => Object.fromEntries(Object.entries(files).filter(([p]) => !p.endsWith(".crswap")));

// The dayplate command on the folder's bytes: its exit status and what it said.
function command(files, ...args) {
    const stick = path.join(tempFolder(), "STICK");
    for (const [p, text] of Object.entries(files)) {
        fs.mkdirSync(path.dirname(path.join(stick, p)), { recursive: true });
        fs.writeFileSync(path.join(stick, p), text);
    }
    const run = (...a) => {
        const r = spawnSync(sim, [...a, stick], { encoding: "utf8" });
        return { status: r.status, said: r.stdout + r.stderr };
    };
    const read = () => {
        const out = {};
        const walk = (dir, prefix) => {
            for (const e of fs.readdirSync(dir, { withFileTypes: true }))
                if (e.isDirectory()) walk(path.join(dir, e.name), `${prefix}${e.name}/`);
                else out[prefix + e.name] = fs.readFileSync(path.join(dir, e.name), "utf8");
        };
        walk(stick, "");
        return out;
    };
    return { run, read, stick };
}

BROWSERS.forEach(({ name, launch }, nth) => {
    describe(name, () => {
        let browser;
        before(async () => { browser = await launch(); });
        after(async () => { await browser?.close(); });

        test("a save stopped at any step is settled wholly by the next session, and by the dayplate command on the same bytes", async (t) => {
            const { page, errors, close } = await browser.openPage(server.url);
            const outcomes = { old: 0, new: 0 };
            try {
                // Each browser stops at every other step, the two together at every one.
                for (let n = 1 + nth; ; n += BROWSERS.length) {
                    await layFolder(page, OLD);
                    await openFolder(page);
                    await stopAt(page, n);
                    await editAndSave(page);
                    await page.waitForFunction((n) => window.folderSteps >= n ||
                        document.getElementById("message").textContent !== "", n);
                    const stopped = await folderNow(page);
                    const said = await message(page);
                    if (said) {
                        assert.match(said, /^Wrote (dayplate\.ini, msg_cd\.txt|msg_cd\.txt, dayplate\.ini) into the folder\.$/);
                        // The save that ran to its end: the new files, nothing beside them.
                        assert.deepEqual(stopped, NEW);
                        await page.evaluate(() => { window.folderSteps = -1e9; }); // no more stops
                        break;
                    }
                    // The command on the bytes the stopped page left: while the page's lock is
                    // fresh it writes nothing; once it is old, it settles the change wholly.
                    const c = command(stopped);
                    if ("dayplate.lock" in stopped && stopped["dayplate.lock"].startsWith("dayplate lock\npage ")) {
                        const busy = c.run("uninstall");
                        assert.equal(busy.status, 2, busy.said);
                        assert.match(busy.said, /the dayplate web page \(its lock renewed \d+ s ago\) is changing this memory stick; nothing was changed/);
                        assert.deepEqual(c.read(), stopped, `step ${n}: the command wrote nothing`);
                        fs.writeFileSync(path.join(c.stick, "dayplate.lock"),
                            stopped["dayplate.lock"].replace(/time \d+/, `time ${Math.floor(Date.now() / 1000) - 120}`));
                    }
                    const settled = c.run("uninstall");
                    assert.equal(settled.status, 0, settled.said);
                    const byCommand = withoutSwaps(c.read());
                    assert.deepEqual(leftovers(byCommand), [], `step ${n}: ${settled.said}`);
                    assert.ok([canon(OLD), canon(NEW)].includes(canon(byCommand)),
                        `step ${n}: the command left a mixed folder: ${JSON.stringify(byCommand)}`);

                    // The next session settles it the same way, and says so when it did anything.
                    await page.evaluate(() => window.addEventListener("beforeunload", (e) => e.stopImmediatePropagation(), true));
                    await page.reload();
                    const opened = await openFolder(page);
                    // A lock the stopped page left goes with the next save (the command took it over).
                    const after = await folderNow(page);
                    delete after["dayplate.lock"];
                    assert.deepEqual(after, byCommand, `step ${n}: the page and the command settle alike (${opened})`);
                    if ("dayplate.journal" in stopped)
                        assert.match(opened, /a change that a run stopped part way was pending, and the page (finished|took) it/);
                    else assert.doesNotMatch(opened, /pending/);
                    outcomes[canon(after) === canon(NEW) ? "new" : "old"]++;
                }
                assert.ok(outcomes.old > 0 && outcomes.new > 0, JSON.stringify(outcomes));
                t.diagnostic(`stops settled to the old files: ${outcomes.old}, to the new: ${outcomes.new}`);
                // A second save opens with no word of a change left part way: none was.
                await typeAtEnd(page, "msg05.txt", "*again\n");
                await page.evaluate(() => { document.getElementById("message").textContent = ""; });
                await page.click("#write-back");
                await page.waitForFunction(() => /Wrote|failed/.test(document.getElementById("message").textContent));
                assert.match(await message(page), /^Wrote msg05\.txt into the folder\.$/);
                assert.doesNotMatch(await message(page), /interrupted|pending|took back/);
                assert.deepEqual(leftovers(await folderNow(page)), []);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("the command's lock keeps the page off the stick; a failed put-in-place step whose taking back fails too is taken back by the command and by the next session", async () => {
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                await layFolder(page, { ...OLD, "dayplate.lock": "dayplate lock\npid 1\nboot x\nstart 1\n" });
                await openFolder(page);
                await editAndSave(page);
                await page.waitForFunction(() => document.getElementById("message").textContent !== "");
                assert.match(await message(page), /a dayplate command is changing this memory stick \(dayplate\.lock\); try again when it has finished .*; nothing in the folder was changed/);
                assert.deepEqual(leftovers(await folderNow(page)), ["dayplate.lock"]);
                await page.evaluate(async () => (await navigator.storage.getDirectory()).removeEntry("dayplate.lock"));

                // The second file fails to be put in place, the first having been: it gets its bytes back.
                await stopAt(page, 1e9, { names: ["dayplate.ini", "msg_cd.txt"], after: 1, times: 1 });
                await page.evaluate(() => { document.getElementById("message").textContent = ""; });
                await page.click("#write-back");
                await page.waitForFunction(() => document.getElementById("message").textContent !== "");
                assert.match(await message(page), /the stick was pulled; seplugins\/dayplate\/\S+ had been put in place and got back the bytes they held before: the folder is as it was/);
                assert.deepEqual(await folderNow(page), OLD);

                // Then neither can be written again: the taking back fails too.
                await stopAt(page, 1e9, { names: ["dayplate.ini", "msg_cd.txt"], after: 1, times: 1e9 });
                await page.evaluate(() => { document.getElementById("message").textContent = ""; });
                await page.click("#write-back");
                await page.waitForFunction(() => document.getElementById("message").textContent !== "");
                assert.match(await message(page), /the stick was pulled; taking the change back failed \(.*\): the journal dayplate\.journal holds it, and the next session or any dayplate install, uninstall, import or holidays takes it back/);
                const left = await folderNow(page);
                assert.ok("dayplate.journal" in left && !("dayplate.lock" in left), Object.keys(left).join(", "));

                const c = command(left);
                const settled = c.run("uninstall");
                assert.equal(settled.status, 0, settled.said);
                assert.match(settled.said, /took back the change an interrupted run left on \S+: seplugins\/dayplate\//);
                assert.deepEqual(withoutSwaps(c.read()), OLD, settled.said);

                await page.evaluate(() => window.addEventListener("beforeunload", (e) => e.stopImmediatePropagation(), true));
                await page.reload();
                assert.match(await openFolder(page), /a change that a run stopped part way was pending, and the page took it back: took back the change an interrupted run left on \S+: seplugins\/dayplate\//);
                assert.deepEqual(withoutSwaps(await folderNow(page)), OLD);
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });

        test("a data folder opened on its own holds its own lock and journal, and the next session finishes a save stopped in it", async () => {
            const own = (files) => Object.fromEntries(Object.entries(files).filter(([p]) => p.startsWith(DATA))
                .map(([p, text]) => [p.slice(DATA.length), text]));
            const { page, errors, close } = await browser.openPage(server.url);
            try {
                await layFolder(page, own(OLD));
                await openFolder(page);
                // The lock and the journal, a new copy and a backup of each file, "ready", then the
                // first file put in place: the second is not.
                await stopAt(page, 18);
                await editAndSave(page);
                await page.waitForFunction(() => window.folderSteps >= 18);
                const stopped = await folderNow(page);
                assert.match(stopped["dayplate.journal"], /^dayplate change 1\nfile\tdayplate\/(dayplate\.ini|msg_cd\.txt)\t/);
                assert.equal(Object.keys(own(NEW)).filter((p) => stopped[p] === own(NEW)[p] && own(OLD)[p] !== own(NEW)[p]).length, 1,
                    "one file put in place");
                await page.evaluate(() => window.addEventListener("beforeunload", (e) => e.stopImmediatePropagation(), true));
                await page.reload();
                assert.match(await openFolder(page), /a change that a run stopped part way was pending, and the page finished it/);
                assert.deepEqual(withoutSwaps(await folderNow(page)), own(NEW));
                assert.deepEqual(errors, []);
            } finally {
                await close();
            }
        });
    });
});
