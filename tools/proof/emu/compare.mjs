// Compares two console framebuffers (raw 512 x 272 AABBGGRR words: the emulator's and the
// simulator's) word for word over the visible screen, less the masked rectangles, and writes
// both as PNG with a third picture that marks the differing pixels.
//
//   node tools/proof/emu/compare.mjs --emu E.raw --sim S.raw --out PREFIX [--mask x,y,w,h]...
//                              [--screen SCREEN.png]
//
// --screen also compares the emulator's own screen output (a PNG of its canvas) with S.raw.
// Prints "<PREFIX name>: N differing pixels of M compared"; exit status 0 when N is 0, 1 when
// not, 2 for bad arguments or files.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { BUFFER_BYTES, BUFFER_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, decodePng, encodePng, framebufferPng } from "./png.mjs";

// The emulator's screen output is 480 x 270: the first and the last of the 272 lines are not shown.
export const SCREEN_ROWS_SHOWN = { first: 1, last: SCREEN_HEIGHT - 2 };

export function parseMask(text) {
    const parts = text.split(",").map(Number);
    if (parts.length !== 4 || parts.some((v) => !Number.isInteger(v) || v < 0))
        throw new Error(`a mask is x,y,width,height in pixels, not "${text}"`);
    const [x, y, w, h] = parts;
    return { x, y, w, h };
}

// Counts the differing words; `marks` gets the picture of where they are.
export function compareBuffers(emu, sim, masks) {
    const masked = (x, y) => masks.some((m) => x >= m.x && x < m.x + m.w && y >= m.y && y < m.y + m.h);
    const marks = Buffer.alloc(SCREEN_WIDTH * SCREEN_HEIGHT * 3);
    let compared = 0, differing = 0;
    const box = { x0: SCREEN_WIDTH, y0: SCREEN_HEIGHT, x1: -1, y1: -1 };
    for (let y = 0; y < SCREEN_HEIGHT; ++y)
        for (let x = 0; x < SCREEN_WIDTH; ++x) {
            const at = (y * BUFFER_WIDTH + x) * 4, mark = (y * SCREEN_WIDTH + x) * 3;
            const grey = emu[at + 1] >> 2;  // a dim copy of the screen under the marks
            if (masked(x, y)) {
                marks.fill(0x30, mark, mark + 3);
                continue;
            }
            ++compared;
            if (emu.readUInt32LE(at) === sim.readUInt32LE(at)) {
                marks.fill(grey, mark, mark + 3);
                continue;
            }
            ++differing;
            marks[mark] = 0xff;
            marks[mark + 1] = 0;
            marks[mark + 2] = 0xff;
            box.x0 = Math.min(box.x0, x); box.y0 = Math.min(box.y0, y);
            box.x1 = Math.max(box.x1, x); box.y1 = Math.max(box.y1, y);
        }
    return { compared, differing, box, marks };
}

// The emulator's own screen output against a framebuffer, red, green and blue only (the screen
// has no alpha), over the lines it shows and outside the masks.
export function compareScreen(screen, sim, masks) {
    if (screen.width !== SCREEN_WIDTH || screen.height !== SCREEN_HEIGHT)
        throw new Error(`the screen output is ${screen.width} x ${screen.height}, not ${SCREEN_WIDTH} x ${SCREEN_HEIGHT}`);
    const masked = (x, y) => masks.some((m) => x >= m.x && x < m.x + m.w && y >= m.y && y < m.y + m.h);
    let compared = 0, differing = 0;
    for (let y = SCREEN_ROWS_SHOWN.first; y <= SCREEN_ROWS_SHOWN.last; ++y)
        for (let x = 0; x < SCREEN_WIDTH; ++x) {
            if (masked(x, y)) continue;
            ++compared;
            const s = (y * BUFFER_WIDTH + x) * 4, e = (y * SCREEN_WIDTH + x) * 3;
            if (screen.rgb[e] !== sim[s] || screen.rgb[e + 1] !== sim[s + 1] || screen.rgb[e + 2] !== sim[s + 2])
                ++differing;
        }
    return { compared, differing };
}

function readBuffer(file) {
    const raw = fs.readFileSync(file);
    if (raw.length !== BUFFER_BYTES)
        throw new Error(`${file}: a framebuffer has ${BUFFER_BYTES} bytes, this file ${raw.length}`);
    return raw;
}

function main(argv) {
    const masks = [];
    const args = {};
    for (let i = 0; i < argv.length; i += 2) {
        const [key, value] = [argv[i], argv[i + 1]];
        if (value === undefined || !key.startsWith("--")) throw new Error(`expected --name value pairs, got "${key}"`);
        if (key === "--mask") masks.push(parseMask(value));
        else args[key.slice(2)] = value;
    }
    for (const need of ["emu", "sim", "out"]) if (!args[need]) throw new Error(`missing --${need}`);
    const emu = readBuffer(args.emu), sim = readBuffer(args.sim);
    fs.mkdirSync(path.dirname(args.out), { recursive: true });
    fs.writeFileSync(`${args.out}-emu.png`, framebufferPng(emu));
    fs.writeFileSync(`${args.out}-sim.png`, framebufferPng(sim));
    const result = compareBuffers(emu, sim, masks);
    fs.writeFileSync(`${args.out}-diff.png`, encodePng(SCREEN_WIDTH, SCREEN_HEIGHT, result.marks));
    const where = result.differing === 0 ? "" :
        ` (within x ${result.box.x0}-${result.box.x1}, y ${result.box.y0}-${result.box.y1})`;
    console.log(`${path.basename(args.out)}: ${result.differing} differing pixels of ${result.compared} compared${where}`);
    let differing = result.differing;
    if (args.screen) {
        const screen = compareScreen(decodePng(fs.readFileSync(args.screen)), sim, masks);
        console.log(`${path.basename(args.out)}-screen: ${screen.differing} differing pixels of ${screen.compared} compared (the emulator's screen output)`);
        differing += screen.differing;
    }
    return differing === 0 ? 0 : 1;
}

if (path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    try {
        process.exitCode = main(process.argv.slice(2));
    } catch (e) {
        console.error(`emu compare: ${e.message}`);
        process.exitCode = 2;
    }
}
