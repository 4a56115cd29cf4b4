// Debian's Firefox ESR driven over WebDriver BiDi, the protocol Firefox itself speaks
// (playwright-core's own Firefox driver needs a patched Firefox). A small client: one headless
// Firefox with a fresh profile, tabs with a viewport, script evaluation, file inputs, keys.
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { WORK_MS, root, tempFolder } from "./browser.mjs";

export const firefoxPath = process.env.FIREFOX || "/usr/bin/firefox-esr";

// Node.js 20 has a WebSocket only behind a flag; playwright-core carries one.
function webSocketClass() {
    if (globalThis.WebSocket) return globalThis.WebSocket;
    const cache = execFileSync(path.join(root, "tools/proof/emu/setup.sh"), { encoding: "utf8" }).trim();
    return createRequire(path.join(cache, "node/"))("playwright-core/lib/utilsBundle").ws;
}

function freePort() {
    return new Promise((resolve, reject) => {
        const s = net.createServer();
        s.on("error", reject);
        s.listen(0, "127.0.0.1", () => { const { port } = s.address(); s.close(() => resolve(port)); });
    });
}

// Nothing of its own goes out: no updates, telemetry, safe-browsing lists or first-run pages.
const PREFS = {
    "app.update.enabled": false, "browser.shell.checkDefaultBrowser": false,
    "browser.startup.homepage_override.mstone": "ignore", "browser.aboutwelcome.enabled": false,
    "datareporting.policy.dataSubmissionEnabled": false, "toolkit.telemetry.enabled": false,
    "browser.safebrowsing.malware.enabled": false, "browser.safebrowsing.phishing.enabled": false,
    "network.captive-portal-service.enabled": false, "network.connectivity-service.enabled": false,
    "extensions.update.enabled": false, "browser.search.update": false,
    "browser.download.folderList": 2, "browser.download.useDownloadDir": true,
    "browser.download.always_ask_before_handling_new_types": false,
    "browser.helperApps.neverAsk.saveToDisk": "application/zip", "browser.download.panel.shown": true,
};

export async function launchFirefox({ locale } = {}) {
    const profile = tempFolder();
    const downloads = path.join(profile, "downloads");
    fs.mkdirSync(downloads);
    fs.writeFileSync(path.join(profile, "user.js"), Object.entries({ ...PREFS, "browser.download.dir": downloads,
        ...(locale ? { "intl.accept_languages": `${locale},${locale.split("-")[0]}` } : {}) })
        .map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(""));
    const port = await freePort();
    const child = spawn(firefoxPath, ["--headless", "--remote-debugging-port", String(port),
        "--profile", profile, "--no-remote"], { env: { ...process.env, TZ: "UTC", MOZ_CRASHREPORTER_DISABLE: "1" },
        stdio: ["ignore", "ignore", "pipe"] });
    let log = "";
    await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`Firefox did not start:\n${log}`)), WORK_MS);
        child.stderr.on("data", (d) => {
            log += d;
            if (log.includes("WebDriver BiDi listening")) { clearTimeout(timer); resolve(); }
        });
        child.on("exit", (code) => { clearTimeout(timer); reject(new Error(`Firefox exited (${code}):\n${log}`)); });
    });
    const WS = webSocketClass();
    const ws = new WS(`ws://127.0.0.1:${port}/session`);
    await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = (e) => reject(new Error(e.message || "WebSocket error")); });
    let next = 0;
    const waiting = new Map();
    const events = [];
    ws.onmessage = (ev) => {
        const msg = JSON.parse(typeof ev.data === "string" ? ev.data : ev.data.toString());
        if (msg.id !== undefined && waiting.has(msg.id)) {
            const { resolve, reject } = waiting.get(msg.id);
            waiting.delete(msg.id);
            if (msg.type === "error") reject(new Error(`${msg.error}: ${msg.message}`)); else resolve(msg.result);
        } else if (msg.type === "event") for (const fn of events) fn(msg);
    };
    const send = (method, params = {}) => new Promise((resolve, reject) => {
        const id = ++next;
        waiting.set(id, { resolve, reject });
        ws.send(JSON.stringify({ id, method, params }));
    });
    await send("session.new", { capabilities: { alwaysMatch: { acceptInsecureCerts: false } } });
    await send("session.subscribe", { events: ["log.entryAdded"] });
    const pages = new Map(); // context -> page errors
    events.push((msg) => {
        if (msg.method !== "log.entryAdded" || msg.params.level !== "error") return;
        const errors = pages.get(msg.params.source?.context);
        if (errors && msg.params.type === "javascript") errors.push(msg.params.text);
    });
    return {
        // A new tab on url, width x height, ready once the page says so; page errors collected.
        async openPage(url, { width = 1700, height = 1200, ready = true } = {}) {
            const { context } = await send("browsingContext.create", { type: "tab" });
            const errors = [];
            pages.set(context, errors);
            const page = new FirefoxPage(send, context, errors, downloads);
            await page.setViewport(width, height);
            await send("browsingContext.navigate", { context, url, wait: "complete" });
            if (ready) await page.waitForFunction(() => window.dayplate && window.dayplate.ready);
            return { page, errors, close: () => send("browsingContext.close", { context }) };
        },
        async close() {
            try { await send("session.end"); } catch { /* the browser goes anyway */ }
            ws.close();
            child.kill();
            await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.on("exit", resolve)));
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// WebDriver's key values for the keys tests name.
const KEY_VALUES = { Control: "\uE009", End: "\uE010", Enter: "\uE007", Shift: "\uE008" };

class FirefoxPage {
    constructor(send, context, errors, downloads) {
        this.send = send;
        this.context = context;
        this.errors = errors;
        this.downloads = downloads;
    }

    // Clicks what starts a download; the downloaded file's bytes, once Firefox has saved it.
    async download(selector) {
        const before = new Set(fs.readdirSync(this.downloads));
        await this.click(selector);
        const end = Date.now() + WORK_MS;
        for (;;) {
            const names = fs.readdirSync(this.downloads);
            const fresh = names.filter((n) => !before.has(n) && !n.endsWith(".part"));
            if (fresh.length && !names.some((n) => n.endsWith(".part"))) {
                const file = path.join(this.downloads, fresh[0]);
                const bytes = fs.readFileSync(file);
                fs.rmSync(file);
                if (bytes.length) return bytes;
            }
            if (Date.now() > end) throw new Error("no download came");
            await new Promise((r) => setTimeout(r, 100));
        }
    }

    setViewport(width, height) {
        return this.send("browsingContext.setViewport", { context: this.context, viewport: { width, height } });
    }

    // fn(arg) in the page, awaited; its result comes back as JSON.
    async evaluate(fn, arg) {
        const expression = `(async () => JSON.stringify(await (${fn})(${JSON.stringify(arg)}) ?? null))()`;
        const r = await this.send("script.evaluate", { expression, target: { context: this.context },
            awaitPromise: true, resultOwnership: "none" });
        if (r.type === "exception") throw new Error(`in the page: ${r.exceptionDetails.text}`);
        return JSON.parse(r.result.value);
    }

    async reload() {
        await this.send("browsingContext.reload", { context: this.context, wait: "complete" });
        await this.waitForFunction(() => window.dayplate && window.dayplate.ready);
    }

    async waitForFunction(fn, arg, timeoutMs = WORK_MS) {
        const end = Date.now() + timeoutMs;
        for (;;) {
            if (await this.evaluate(fn, arg)) return;
            if (Date.now() > end) throw new Error(`timed out waiting for ${fn}`);
            await new Promise((r) => setTimeout(r, 50));
        }
    }

    // Chooses files in the <input type=file> the selector names, as the user would.
    async setInputFiles(selector, files) {
        const r = await this.send("script.evaluate", { expression: `document.querySelector(${JSON.stringify(selector)})`,
            target: { context: this.context }, awaitPromise: false, resultOwnership: "root" });
        if (r.type !== "success" || r.result.type !== "node") throw new Error(`no ${selector} in the page`);
        await this.send("input.setFiles", { context: this.context, element: { sharedId: r.result.sharedId },
            files: [].concat(files) });
    }

    // A click at the middle of the element the selector names.
    async click(selector) {
        // Brought into the window first, as a user scrolls to what they click.
        const r = await this.send("script.evaluate", { expression: `(() => { const el = document.querySelector(${JSON.stringify(selector)}); ` +
            `el?.scrollIntoView({ block: "center" }); return el; })()`,
            target: { context: this.context }, awaitPromise: false, resultOwnership: "root" });
        if (r.type !== "success" || r.result.type !== "node") throw new Error(`no ${selector} in the page`);
        await this.send("input.performActions", { context: this.context, actions: [{ type: "pointer", id: "mouse",
            parameters: { pointerType: "mouse" }, actions: [
                { type: "pointerMove", x: 0, y: 0, origin: { type: "element", element: { sharedId: r.result.sharedId } } },
                { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }] }] });
    }

    // Text typed key by key ("\n" as Enter).
    type(text) {
        return this.keys([...text].flatMap((c) => {
            const key = c === "\n" ? "\uE007" : c;
            return [["down", key], ["up", key]];
        }));
    }

    // Keys held together, then released: names as in KEY_VALUES.
    press(...names) {
        const keys = names.map((n) => KEY_VALUES[n] || n);
        return this.keys([...keys.map((k) => ["down", k]), ...keys.reverse().map((k) => ["up", k])]);
    }

    // Keys pressed and released in turn (key values: "j", "\uE008" for Shift and so on).
    async keys(steps) {
        await this.send("input.performActions", { context: this.context, actions: [{ type: "key", id: "keyboard",
            actions: steps.map(([kind, value]) => ({ type: kind === "down" ? "keyDown" : "keyUp", value: KEY_VALUES[value] || value })) }] });
    }
}
