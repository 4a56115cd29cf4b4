// PNG pictures read by the page itself (fast-png decodes them), turned into the RGBA bytes the
// simulator program gets from libpng: alpha not premultiplied (a canvas would premultiply and
// round each browser its own way), grey and palettes expanded, tRNS as alpha, and 16-bit
// channels taken as linear light and brought to sRGB the way libpng's 8-bit reading does.
import { decode } from "fast-png";
import { Unzlib } from "fflate";
import { tr } from "./words.js";

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const MAX_PIXELS = 16 << 20;

export function isPng(bytes) {
    return bytes.length > 8 && SIGNATURE.every((b, i) => bytes[i] === b);
}

// libpng reads a 16-bit colour channel through a table of 2048 steps (the value's top 11 bits),
// each holding the nearest 8-bit sRGB value of that linear light.
let linearTable = null;
function linearToSrgb() {
    if (linearTable) return linearTable;
    linearTable = new Uint8Array(2048).fill(255);
    for (let i = 0, last = 0; i < 255; i++) {
        const boundary = Math.floor(65535 * Math.pow((i * 257 + 128) / 65535, 2.2) + 0.5);
        const end = Math.floor((boundary * 2047 + 32768) / 65535) + 1;
        for (; last < end; last++) linearTable[last] = i;
    }
    return linearTable;
}

// libpng's rounding of a 16-bit alpha to 8 bits.
const alpha16 = (v) => (v >> 8) + ((((v & 0xff) - (v >> 8) + 128) * 65535) >> 24);

// The PNG's header fields, read before decoding so a huge picture is refused early.
function header(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (bytes.length < 29 || String.fromCharCode(...bytes.subarray(12, 16)) !== "IHDR")
        throw new Error(tr("the picture has no header"));
    return { width: view.getUint32(16), height: view.getUint32(20), depth: bytes[24], type: bytes[25],
        interlaced: bytes[28] === 1 };
}

const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }; // by colour type
// Adam7's passes: first column and line, steps between them.
const PASSES = [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]];

// The bytes of filtered image data the header calls for: each line a filter byte and its samples.
function imageBytes({ width, height, depth, type, interlaced }) {
    const bits = depth * (CHANNELS[type] || 1);
    const lines = (w, h) => (w > 0 && h > 0 ? h * (1 + Math.ceil((w * bits) / 8)) : 0);
    if (!interlaced) return lines(width, height);
    return PASSES.reduce((n, [x, y, dx, dy]) =>
        n + lines(Math.ceil((width - x) / dx), Math.ceil((height - y) / dy)), 0);
}

// A file cut short, or image data short of what the header calls for, in the words libpng (and
// so the simulator program) uses for them; fast-png's own for these cases name its internals.
function checkLength(bytes, head) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let inflated = 0;
    const inflate = new Unzlib((chunk) => { inflated += chunk.length; });
    for (let at = 8; at < bytes.length;) {
        if (at + 8 > bytes.length) throw new Error("read beyond end of data");
        const length = view.getUint32(at);
        const name = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
        if (at + 12 + length > bytes.length) throw new Error("read beyond end of data");
        if (name === "IDAT") {
            try {
                inflate.push(bytes.subarray(at + 8, at + 8 + length));
            } catch {
                return; // damaged rather than short: fast-png says how
            }
        }
        if (name === "IEND") break;
        at += 12 + length;
    }
    if (inflated < imageBytes(head)) throw new Error("Not enough image data");
}

// {rgba, width, height} with width x height RGBA bytes, or null when the bytes are not a PNG
// this reads.
export function decodePng(bytes) {
    if (!isPng(bytes)) return null;
    const { width, height, depth: fileDepth, type, interlaced } = header(bytes);
    // Only the top left 512 x 272 is used; a picture far larger would only fill memory.
    if (width * height > MAX_PIXELS) throw new Error(tr("{1}×{2} pixels is more than the page reads", width, height));
    // fast-png 8.0.0 steps through interlaced lines a whole byte a pixel, which misreads 1, 2
    // and 4-bit ones: those few go to the browser's decoder (null) rather than come out wrong.
    if (interlaced && fileDepth < 8) return null;
    let png;
    try {
        checkLength(bytes, { width, height, depth: fileDepth, type, interlaced });
        png = decode(bytes);
    } catch (e) {
        throw new Error(tr("the PNG is damaged or cut short: {1}", (e.cause || e).message));
    }
    const { data, depth, channels, palette, transparency } = png;
    if (png.width !== width || png.height !== height || width === 0 || height === 0)
        throw new Error(tr("the picture's header is not one PNG reads"));
    if (type === 3 && !palette) throw new Error(tr("the picture has no palette"));
    const packed = depth < 8;
    const stride = packed ? Math.ceil((width * depth) / 8) : width * channels;
    // Sample s of line y at the file's depth.
    const sample = packed
        ? (y, s) => (data[y * stride + ((s * depth) >> 3)] >> (8 - depth - ((s * depth) & 7))) & ((1 << depth) - 1)
        : (y, s) => data[y * stride + s];
    const toSrgb = depth === 16 ? linearToSrgb() : null;
    const color = depth === 16 ? (v) => toSrgb[v >> 5] : packed ? (v) => (v * 255) / ((1 << depth) - 1) : (v) => v;
    const alpha = depth === 16 ? alpha16 : (v) => v;
    // A grey or RGB file's tRNS names one colour, at the file's depth, that is transparent.
    const key = !palette && transparency ? transparency : null;
    const rgba = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; y++)
        for (let x = 0; x < width; x++) {
            const o = (y * width + x) * 4;
            if (palette) {
                // An index past the palette is black, as libpng's zeroed palette reads it.
                const entry = palette[sample(y, x)] || [0, 0, 0];
                rgba.set(entry.slice(0, 3), o);
                rgba[o + 3] = entry.length > 3 ? entry[3] : 255;
            } else if (channels <= 2) {
                const g = sample(y, x * channels);
                rgba[o] = rgba[o + 1] = rgba[o + 2] = color(g);
                rgba[o + 3] = channels === 2 ? alpha(sample(y, x * 2 + 1)) : key && g === key[0] ? 0 : 255;
            } else {
                const s = x * channels;
                for (let k = 0; k < 3; k++) rgba[o + k] = color(sample(y, s + k));
                rgba[o + 3] = channels === 4 ? alpha(sample(y, s + 3)) :
                    key && [0, 1, 2].every((k) => sample(y, s + k) === key[k]) ? 0 : 255;
            }
        }
    return { rgba, width, height };
}
