// PNG pictures read by the page itself, as the simulator program reads them: colour bytes as the
// file holds them, alpha not premultiplied (a canvas would premultiply and round each browser
// its own way). Every colour type and bit depth; not interlaced pictures (null: the caller uses
// the browser's decoder).
import { unzlibSync } from "fflate";

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };
const MAX_PIXELS = 16 << 20;

export function isPng(bytes) {
    return bytes.length > 8 && SIGNATURE.every((b, i) => bytes[i] === b);
}

// {rgba, width, height} with width x height RGBA bytes, or null when not a PNG this reads.
export function decodePng(bytes) {
    if (!isPng(bytes)) return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let width = 0, height = 0, depth = 0, type = 0, interlace = 0;
    let palette = null, trns = null;
    const idat = [];
    for (let at = 8; at + 8 <= bytes.length;) {
        const length = view.getUint32(at);
        const name = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
        const data = bytes.subarray(at + 8, at + 8 + length);
        if (data.length !== length) throw new Error("the picture is cut short");
        if (name === "IHDR") {
            width = view.getUint32(at + 8);
            height = view.getUint32(at + 12);
            [depth, type] = [data[8], data[9]];
            interlace = data[12];
        } else if (name === "PLTE") palette = data;
        else if (name === "tRNS") trns = data;
        else if (name === "IDAT") idat.push(data);
        else if (name === "IEND") break;
        at += 12 + length;
    }
    if (interlace !== 0 || !(type in CHANNELS) || width === 0 || height === 0) return null;
    // Only the top left 512 x 272 is used; a picture far larger would only fill memory.
    if (width * height > MAX_PIXELS) throw new Error(`${width}×${height} pixels is more than the page reads`);
    const joined = new Uint8Array(idat.reduce((n, d) => n + d.length, 0));
    idat.reduce((o, d) => (joined.set(d, o), o + d.length), 0);
    const bitsPerPixel = CHANNELS[type] * depth;
    const stride = Math.ceil((width * bitsPerPixel) / 8);
    const raw = unzlibSync(joined, { out: new Uint8Array((stride + 1) * height) });
    const step = Math.max(1, bitsPerPixel >> 3);
    if (raw.length < (stride + 1) * height) throw new Error("the picture's data is cut short");
    const lines = new Uint8Array(stride * height);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const line = lines.subarray(y * stride, (y + 1) * stride);
        const up = y ? lines.subarray((y - 1) * stride, y * stride) : new Uint8Array(stride);
        for (let x = 0; x < stride; x++) {
            const a = x >= step ? line[x - step] : 0, b = up[x], c = x >= step ? up[x - step] : 0;
            let v = src[x];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            line[x] = v;
        }
    }
    // Sample s (0-based) of line y, at the file's depth; 16-bit samples keep their high byte.
    const sample = (y, s) => {
        const line = y * stride;
        if (depth === 8) return lines[line + s];
        if (depth === 16) return lines[line + s * 2];
        const bit = s * depth;
        return (lines[line + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
    };
    const wide = (y, s) => (depth === 16 ? (lines[y * stride + s * 2] << 8) | lines[y * stride + s * 2 + 1] : sample(y, s));
    const scale = depth < 8 ? 255 / ((1 << depth) - 1) : 1;
    const key = (i) => (depth === 16 ? (trns[i * 2] << 8) | trns[i * 2 + 1] : trns[i * 2 + 1]);
    const rgba = new Uint8Array(width * height * 4);
    const n = CHANNELS[type];
    for (let y = 0; y < height; y++)
        for (let x = 0; x < width; x++) {
            const o = (y * width + x) * 4;
            if (type === 3) {
                const i = sample(y, x);
                rgba.set(palette ? palette.subarray(i * 3, i * 3 + 3) : [0, 0, 0], o);
                rgba[o + 3] = trns && i < trns.length ? trns[i] : 255;
            } else if (type === 0 || type === 4) {
                const g = sample(y, x * n) * scale;
                rgba[o] = rgba[o + 1] = rgba[o + 2] = g;
                rgba[o + 3] = type === 4 ? sample(y, x * n + 1) : trns && wide(y, x) === key(0) ? 0 : 255;
            } else {
                for (let k = 0; k < 3; k++) rgba[o + k] = sample(y, x * n + k);
                rgba[o + 3] = type === 6 ? sample(y, x * n + 3) :
                    trns && [0, 1, 2].every((k) => wide(y, x * n + k) === key(k)) ? 0 : 255;
            }
        }
    return { rgba, width, height };
}
