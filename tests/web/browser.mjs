// The built page (out/web/) in Debian's headless Chromium, driven by playwright-core from the
// emulator stage's cache, served by a plain static file server: no special headers.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const pageFolder = process.env.DAYPLATE_WEB || path.join(root, "out/web");

// How long a test waits for what the page does in its own time (loading, the checker's findings, a
// save into a folder with its lock, journal and settling, a page's own step): room for a loaded
// two-core machine, and a hang still fails.
export const WORK_MS = 120000;

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
    ".css": "text/css", ".json": "application/json", ".txt": "text/plain" };

export function serve(folder = pageFolder) {
    const server = http.createServer((req, res) => {
        let rel = decodeURIComponent(new URL(req.url, "http://x").pathname).slice(1) || "index.html";
        const file = path.join(folder, rel);
        if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            res.writeHead(404);
            return res.end();
        }
        res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
        res.end(fs.readFileSync(file));
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () =>
        resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() })));
}

// The npm packages of the page's own cache (fflate reads the downloaded zips).
export function webRequire(name) {
    const cache = execFileSync(path.join(root, "web/setup.sh"), { encoding: "utf8" }).trim();
    return createRequire(path.join(cache, "node/"))(name);
}

// A file of one of the page's cached npm packages, as text.
export function webPackageText(file) {
    const cache = execFileSync(path.join(root, "web/setup.sh"), { encoding: "utf8" }).trim();
    return fs.readFileSync(path.join(cache, "node/node_modules", file), "utf8");
}

// locale: the browser's language, as a user's system sets it ("ja-JP").
export async function launch({ locale } = {}) {
    const cache = execFileSync(path.join(root, "tools/proof/emu/setup.sh"), { encoding: "utf8" }).trim();
    const { chromium } = createRequire(path.join(cache, "node/"))("playwright-core");
    return chromium.launch({
        executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
        headless: true,
        env: { ...process.env, TZ: "UTC" },
        args: ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--ignore-gpu-blocklist", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", ...(locale ? [`--lang=${locale}`] : [])],
    });
}

// A new page on the served folder, ready once the example stick is open; page errors collected.
export async function openPage(browser, url) {
    const context = await browser.newContext({ viewport: { width: 1700, height: 1200 }, acceptDownloads: true });
    context.setDefaultTimeout(WORK_MS);
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    page.on("crash", () => errors.push("page crashed"));
    await page.goto(url);
    await page.waitForFunction(() => window.dayplate && window.dayplate.ready);
    return { page, errors, close: () => context.close() };
}

// The rule links of the findings a selector finds on the page: each finding's line that ends
// with its rule, and where its link leads; an anchor the rules page beside the page lacks is
// given as missing.
export async function ruleLinks(page, items) {
    const links = await page.locator(items).evaluateAll((lis) => lis.map((li) => ({
        text: li.textContent, href: li.querySelector("a.rule")?.getAttribute("href") ?? null })));
    const rules = fs.readFileSync(path.join(pageFolder, "docs/user/rules.md"), "utf8");
    return links.map(({ text, href }) => {
        const [file, anchor] = (href || "").split("#");
        const missing = href !== null && (file !== "docs/user/rules.md" || !rules.includes(`<a id="${anchor}"></a>`));
        return { text, href, ...(missing ? { missing: true } : {}) };
    });
}

export function tempFolder() {
    return fs.mkdtempSync(path.join(os.tmpdir(), "dayplate-web-"));
}

// The browsers every page test of tests/web/browsers.test.mjs runs in, behind one small surface
// (launch({locale}) with the language the browser is set to):
// openPage(url, {width, height, ready}) gives {page, errors, close}, the page having
// evaluate(fn, arg), waitForFunction(fn, arg, ms), setInputFiles(selector, files), setViewport,
// click(selector), type(text), press(...keys held together), keys([["down"|"up", key], ...]),
// download(selector) (the bytes of the file a click on it downloads), reload() (the page loaded
// anew in the same tab, ready: a new session over the same storage).
export const BROWSERS = [
    { name: "Chromium", launch: async ({ locale } = {}) => {
        const browser = await launch({ locale });
        return {
            async openPage(url, { width = 1700, height = 1200, ready = true } = {}) {
                const context = await browser.newContext({ viewport: { width, height }, acceptDownloads: true,
                    ...(locale ? { locale } : {}) });
                context.setDefaultTimeout(WORK_MS);
                const p = await context.newPage();
                const errors = [];
                p.on("pageerror", (e) => errors.push(e.message));
                p.on("crash", () => errors.push("page crashed"));
                await p.goto(url);
                const page = {
                    evaluate: (fn, arg) => p.evaluate(fn, arg),
                    waitForFunction: (fn, arg, ms = WORK_MS) => p.waitForFunction(fn, arg, { timeout: ms }),
                    setInputFiles: (selector, files) => p.locator(selector).setInputFiles(files),
                    setViewport: (w, h) => p.setViewportSize({ width: w, height: h }),
                    click: (selector) => p.locator(selector).first().click(),
                    async download(selector) {
                        const [d] = await Promise.all([p.waitForEvent("download"), p.locator(selector).click()]);
                        return fs.readFileSync(await d.path());
                    },
                    type: (text) => p.keyboard.type(text),
                    press: (...keys) => p.keyboard.press(keys.join("+")),
                    async keys(steps) {
                        for (const [kind, key] of steps) await (kind === "down" ? p.keyboard.down(key) : p.keyboard.up(key));
                    },
                    async reload() {
                        await p.reload();
                        await p.waitForFunction(() => window.dayplate && window.dayplate.ready);
                    },
                };
                if (ready) await page.waitForFunction(() => window.dayplate && window.dayplate.ready);
                return { page, errors, close: () => context.close() };
            },
            close: () => browser.close(),
        };
    } },
    { name: "Firefox", launch: async (options) => (await import("./firefox.mjs")).launchFirefox(options) },
];
