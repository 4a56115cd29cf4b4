// The console's screen in the web tests: the simulator program's buffer at a moment, the page's
// canvas, and comparing them word for word.
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { root, tempFolder } from "./browser.mjs";
import { encodePng } from "../../tools/proof/emu/png.mjs";
import { writePng } from "./png_files.mjs";

export const sim = process.env.DAYPLATE_SIM || path.join(root, "build/tools/companion/command/dayplate");

// The simulator program's displayed buffer at a moment, as 32-bit words.
export function simWords(args, stick = path.join(root, "examples/stick")) {
    const file = path.join(tempFolder(), "screen.raw");
    execFileSync(sim, ["preview", "--stick", stick, ...args, "--raw", file]);
    const b = fs.readFileSync(file);
    return Array.from(new Uint32Array(b.buffer, b.byteOffset, b.length / 4));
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

// A picture smaller than the screen in both directions, so the black beyond it shows too.
export function picturePng() {
    const width = 300, height = 200;
    const rgb = Buffer.alloc(width * height * 3);
    for (let i = 0; i < width * height; i++) {
        rgb[i * 3] = i % width;
        rgb[i * 3 + 1] = (i / width) | 0;
        rgb[i * 3 + 2] = (i * 7) & 0xff;
    }
    const file = path.join(tempFolder(), "menu.png");
    fs.writeFileSync(file, encodePng(width, height, rgb));
    return file;
}

// A picture with transparency: alpha rising across it, a fully transparent band whose colour
// bytes are not black, and an opaque corner; smaller than the screen.
export function transparentPng() {
    const width = 320, height = 180;
    const rgba = Buffer.alloc(width * height * 4);
    for (let y = 0; y < height; y++)
        for (let x = 0; x < width; x++) {
            const i = (y * width + x) * 4;
            rgba[i] = (x * 3) & 0xff;
            rgba[i + 1] = 200 - y;
            rgba[i + 2] = (x + y) & 0xff;
            rgba[i + 3] = y < 30 ? 0 : x < 40 ? 255 : Math.round((x * 255) / (width - 1));
        }
    const file = path.join(tempFolder(), "menu-alpha.png");
    fs.writeFileSync(file, writePng({ width, height, type: 6, depth: 8,
        pixel: (x, y) => [...rgba.subarray((y * width + x) * 4, (y * width + x) * 4 + 4)] }));
    return file;
}

// A picture as libpng writes it (its filters chosen by libpng, not by the writers above): the
// program's own still of the example stick on a plain colour.
export function programPng() {
    const file = path.join(tempFolder(), "still.png");
    execFileSync(sim, ["preview", "--stick", path.join(root, "examples/stick"), "--at", "2024-12-24@18:00:00",
        "--background", "#336699", "--png", file]);
    return file;
}
