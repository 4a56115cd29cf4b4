// The page's install and doctor against the command line's: the same stick (the origin's private
// folder stands in for the one the folder picker gives) ends up with the same files byte for
// byte, and both say the same, line for line; a refused install leaves the stick as it was.
// Run with: node --test tests/web/ (after scripts/build-console.sh, the PC build and
// scripts/web.sh --build-only).
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { spawnSync } from "node:child_process";
import { launch, openPage, root, ruleLinks, serve, tempFolder, webRequire } from "./browser.mjs";

const sim = process.env.DAYPLATE_SIM || path.join(root, "build/tools/companion/command/dayplate");
const module = path.join(root, "out/console/dayplate.prx");
const example = path.join(root, "examples/stick/seplugins/dayplate");

let browser, server;
before(async () => {
    server = await serve();
    browser = await launch();
});
after(async () => {
    await browser?.close();
    server?.close();
});

// Sticks as folders (paths ending in "/") and files.
const STICKS = {
    "a list with another plugin's line, no data folder": {
        "PSP/GAME/": null,
        "seplugins/vsh.txt": "ms0:/seplugins/other.prx 1\r\n",
        "seplugins/other.prx": "not ours",
    },
    "the plugin's line there but off, a data folder of the user's own": {
        "PSP/": null,
        "seplugins/plugins.txt": "vsh, ms0:/seplugins/dayplate.prx, off\n",
        "seplugins/dayplate/msg01.txt": "[01]\n*Mine\n",
    },
};

function layOnDisk(folder, stick) {
    for (const [p, text] of Object.entries(stick)) {
        const full = path.join(folder, p);
        if (text === null) fs.mkdirSync(full, { recursive: true });
        else {
            fs.mkdirSync(path.dirname(full), { recursive: true });
            fs.writeFileSync(full, text);
        }
    }
}

function readDisk(folder, prefix = "") {
    const out = {};
    for (const e of fs.readdirSync(folder, { withFileTypes: true })) {
        const p = prefix + e.name;
        if (e.isDirectory()) Object.assign(out, { [`${p}/`]: null }, readDisk(path.join(folder, e.name), `${p}/`));
        else out[p] = fs.readFileSync(path.join(folder, e.name)).toString("hex");
    }
    return out;
}

// The command in a folder holding the stick, the module and the example as the page lays them
// (the example where it is in the project, so that the words naming it read the same).
const EXAMPLE_AT = "examples/stick/seplugins/dayplate";
function command(stick, args) {
    const dir = tempFolder();
    layOnDisk(path.join(dir, "stick"), stick);
    fs.copyFileSync(module, path.join(dir, "dayplate.prx"));
    fs.cpSync(example, path.join(dir, EXAMPLE_AT), { recursive: true });
    return { dir, run: (name, ...more) => spawnSync(sim, [name, "stick", ...more], { cwd: dir, encoding: "utf8" }) };
}

const lines = (text) => text.split("\n").filter(Boolean);

async function layInOrigin(page, stick) {
    await page.evaluate(async (stick) => {
        const top = await (await navigator.storage.getDirectory()).getDirectoryHandle("stick", { create: true });
        for (const [p, text] of Object.entries(stick)) {
            const parts = p.split("/");
            let dir = top;
            for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
            if (text !== null) {
                const w = await (await dir.getFileHandle(parts[parts.length - 1], { create: true })).createWritable();
                await w.write(text);
                await w.close();
            }
        }
    }, stick);
}

async function readOrigin(page) {
    return page.evaluate(async () => {
        const out = {};
        const hex = (b) => [...new Uint8Array(b)].map((x) => x.toString(16).padStart(2, "0")).join("");
        async function walk(dir, prefix) {
            for await (const [name, h] of dir.entries()) {
                if (h.kind === "directory") {
                    out[`${prefix}${name}/`] = null;
                    await walk(h, `${prefix}${name}/`);
                } else out[prefix + name] = hex(await (await h.getFile()).arrayBuffer());
            }
        }
        await walk(await (await navigator.storage.getDirectory()).getDirectoryHandle("stick"), "");
        return out;
    });
}

const said = (page) => page.locator("#install-said li").allTextContents();

// Every line that ends with its rule links to the rule's entry, and only those.
function assertRulesLinked(links) {
    for (const l of links) {
        const rule = / \[([a-z0-9-]+)\]$/.exec(l.text)?.[1];
        assert.deepEqual(l, rule ? { text: l.text, href: `docs/user/rules.md#${rule}` } : { text: l.text, href: null });
    }
}
const onStick = (page, hook) => page.evaluate(async (hook) =>
    dayplate[hook](await (await navigator.storage.getDirectory()).getDirectoryHandle("stick")), hook);

for (const [name, stick] of Object.entries(STICKS)) {
    test(`install and doctor on a stick equal the command line's: ${name}`, async () => {
        const c = command(stick);
        const installed = c.run("install", "--module", "dayplate.prx", "--example", EXAMPLE_AT);
        assert.equal(installed.status, 0, installed.stderr);
        const doctored = c.run("doctor", "--example", EXAMPLE_AT);
        const { page, errors, close } = await openPage(browser, server.url);
        try {
            await layInOrigin(page, stick);
            await onStick(page, "installOn");
            assert.deepEqual(await said(page), lines(installed.stdout));
            assert.deepEqual(await readOrigin(page), readDisk(path.join(c.dir, "stick")));
            await onStick(page, "doctorOn");
            assert.deepEqual(await said(page), [...lines(doctored.stdout), ...lines(doctored.stderr)]);
            assertRulesLinked(await ruleLinks(page, "#install-said li"));
            assert.deepEqual(errors, []);
        } finally {
            await close();
        }
    });
}

// Sticks the install refuses, and why.
const REFUSED = {
    "both kinds of list": { "seplugins/vsh.txt": "", "seplugins/plugins.txt": "" },
    "a stick with nothing but an empty PSP folder: no list": { "PSP/": null },
};

for (const [name, stick] of Object.entries(REFUSED)) {
    test(`a refused install says why in the command's words and changes nothing on the stick: ${name}`, async () => {
        const c = command(stick);
        const refused = c.run("install", "--module", "dayplate.prx", "--example", EXAMPLE_AT);
        assert.equal(refused.status, 2);
        const { page, errors, close } = await openPage(browser, server.url);
        try {
            await layInOrigin(page, stick);
            const before = await readOrigin(page);
            await onStick(page, "installOn");
            assert.deepEqual(await said(page), lines(refused.stderr));
            // The refusal names its rule, and links to it.
            const links = await ruleLinks(page, "#install-said li");
            assertRulesLinked(links);
            assert.ok(links.some((l) => l.href), JSON.stringify(links));
            assert.deepEqual(await readOrigin(page), before);
            assert.deepEqual(errors, []);
        } finally {
            await close();
        }
    });
}

test("without a folder to write into: a zip laid out as the stick's top and the list's line, as the install writes them", async () => {
    // The command on a stick holding the example's data folder and an empty list of each kind.
    const lists = {};
    let installed = null;
    for (const list of ["vsh.txt", "plugins.txt"]) {
        const c = command({ [`seplugins/${list}`]: "" });
        fs.cpSync(example, path.join(c.dir, "stick/seplugins/dayplate"), { recursive: true });
        assert.equal(c.run("install", "--module", "dayplate.prx", "--example", EXAMPLE_AT).status, 0);
        lists[list] = fs.readFileSync(path.join(c.dir, "stick/seplugins", list), "utf8").trim();
        installed = readDisk(path.join(c.dir, "stick"));
        delete installed[`seplugins/${list}`];
        delete installed[`seplugins/${list}.dayplate.bak`];
    }
    const { unzipSync } = webRequire("fflate");
    const { page, errors, close } = await openPage(browser, server.url);
    try {
        const [download] = await Promise.all([page.waitForEvent("download"), page.locator("#install-zip").click()]);
        const zip = unzipSync(fs.readFileSync(await download.path()));
        const got = {};
        for (const [p, b] of Object.entries(zip)) {
            for (let i = p.indexOf("/"); i >= 0; i = p.indexOf("/", i + 1)) got[p.slice(0, i + 1)] = null;
            got[p] = Buffer.from(b).toString("hex");
        }
        assert.deepEqual(got, installed);
        const line = await page.locator("#install-line").textContent();
        assert.ok(line.includes(`seplugins/vsh.txt:      ${lists["vsh.txt"]}\n`), line);
        assert.ok(line.endsWith(`seplugins/plugins.txt:  ${lists["plugins.txt"]}`), line);
        // Doctor on a zip of a stick, in the command's words.
        const c = command(STICKS["a list with another plugin's line, no data folder"]);
        const doctored = c.run("doctor", "--example", EXAMPLE_AT);
        const { zipSync, strToU8 } = webRequire("fflate");
        const stickZip = zipSync(Object.fromEntries(Object.entries(STICKS["a list with another plugin's line, no data folder"])
            .filter(([, t]) => t !== null).map(([p, t]) => [p, strToU8(t)])));
        await page.locator("#doctor-zip").setInputFiles({ name: "stick.zip", mimeType: "application/zip", buffer: Buffer.from(stickZip) });
        await page.locator("#message", { hasText: "Doctor on stick.zip" }).waitFor();
        assert.deepEqual(await said(page), [...lines(doctored.stdout), ...lines(doctored.stderr)]);
        const links = await ruleLinks(page, "#install-said li");
        assertRulesLinked(links);
        assert.ok(links.some((l) => l.href === "docs/user/rules.md#not-loaded"), JSON.stringify(links));
        assert.deepEqual(errors, []);
    } finally {
        await close();
    }
});
