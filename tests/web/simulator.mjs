// What the page's tests hold it against: the simulator program's screens and agenda for a stick,
// and the page's canvas read back as words.
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { root, tempFolder } from "./browser.mjs";

export const sim = process.env.DAYPLATE_SIM || path.join(root, "build/tools/companion/sim/dayplate");

// A stick folder with these data files (name -> bytes or text).
export function stickWith(files) {
    const stick = tempFolder();
    const data = path.join(stick, "seplugins/dayplate");
    fs.mkdirSync(data, { recursive: true });
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(data, name), bytes);
    return stick;
}

// The simulator program's displayed buffer at a moment, as 32-bit words.
export function simWords(args, stick) {
    const file = path.join(tempFolder(), "screen.raw");
    execFileSync(sim, ["preview", "--stick", stick, ...args, "--raw", file]);
    const b = fs.readFileSync(file);
    return Array.from(new Uint32Array(b.buffer, b.byteOffset, b.length / 4));
}

export function simAgenda(stick, from, days) {
    return execFileSync(sim, ["agenda", stick, "--from", from, "--days", String(days)], { encoding: "utf8" });
}

// The canvas as the user sees it, pixel words (R in the low byte).
export async function canvasWords(page) {
    return page.evaluate(() => {
        const c = document.getElementById("screen");
        const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
        return Array.from(new Uint32Array(d.buffer));
    });
}

// The visible 480 columns of a 512-word-wide buffer, opaque as a screen shows them.
export function visible(words) {
    const out = [];
    for (let y = 0; y < 272; y++)
        for (let x = 0; x < 480; x++) out.push((words[y * 512 + x] | 0xff000000) >>> 0);
    return out;
}

export function firstDifference(a, b) {
    const i = a.findIndex((w, k) => w !== b[k]);
    return i < 0 && a.length === b.length ? null : `word ${i}: ${a[i]?.toString(16)} vs ${b[i]?.toString(16)}`;
}
