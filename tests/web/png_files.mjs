// PNG files of the kinds a user may choose as the menu picture, written here sample by sample
// (every colour type and bit depth, a palette with transparency, Adam7 interlacing) so the page's
// reading of them can be held against the simulator program's libpng.
import zlib from "node:zlib";

const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };
// Adam7: each pass's first column and line, and its steps.
const PASSES = [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]];

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "latin1");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
}

// One line of samples packed at the depth, most significant bits first, behind a filter byte.
// Lines alternate between no filter and Sub, so both ways of reading a line are used.
function packLine(samples, depth, bytesPerPixel, filter) {
    const bytes = Buffer.alloc(Math.ceil((samples.length * depth) / 8));
    samples.forEach((v, i) => {
        if (depth === 16) bytes.writeUInt16BE(v, i * 2);
        else if (depth === 8) bytes[i] = v;
        else bytes[(i * depth) >> 3] |= v << (8 - depth - ((i * depth) & 7));
    });
    if (filter === 1)
        for (let i = bytes.length - 1; i >= bytesPerPixel; i--) bytes[i] = (bytes[i] - bytes[i - bytesPerPixel]) & 0xff;
    return Buffer.concat([Buffer.from([filter]), bytes]);
}

// A PNG of width x height whose pixel (x, y) has the samples pixel(x, y) gives (an array, at the
// file's depth). palette: [[r, g, b], ...]; trns: the tRNS chunk's bytes; interlace: Adam7.
// Damaged on purpose: only the first `lines` lines of image data, or the compressed data cut to
// `streamBytes` bytes (the chunks themselves whole).
export function writePng({ width, height, type, depth, pixel, palette, trns, interlace = false, lines: kept,
    streamBytes }) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = depth;
    header[9] = type;
    header[12] = interlace ? 1 : 0;
    const bytesPerPixel = Math.max(1, (CHANNELS[type] * depth) >> 3);
    const lines = [];
    for (const [x0, y0, dx, dy] of interlace ? PASSES : [[0, 0, 1, 1]])
        for (let y = y0; y < height; y += dy) {
            const samples = [];
            for (let x = x0; x < width; x += dx) samples.push(...pixel(x, y));
            if (samples.length) lines.push(packLine(samples, depth, bytesPerPixel, lines.length % 2));
        }
    const chunks = [chunk("IHDR", header)];
    if (palette) chunks.push(chunk("PLTE", Buffer.from(palette.flat())));
    if (trns) chunks.push(chunk("tRNS", Buffer.from(trns)));
    const stream = zlib.deflateSync(Buffer.concat(lines.slice(0, kept ?? lines.length)));
    chunks.push(chunk("IDAT", stream.subarray(0, streamBytes ?? stream.length)), chunk("IEND", Buffer.alloc(0)));
    return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), ...chunks]);
}

// The picture kinds the preview is held against the simulator program with, each smaller than
// the screen, with alpha (or tRNS) from opaque to clear and colour bytes under clear pixels:
// [label, file name, PNG bytes].
export function pictureKinds() {
    const width = 200, height = 150;
    const ramp = (x, y, max) => Math.round(((x + y) % 256) * max / 255);
    const palette = Array.from({ length: 64 }, (_, i) => [(i * 37) & 255, (i * 91) & 255, 255 - i * 4]);
    return [
        ["a 16-bit RGBA picture", "rgba16.png", writePng({ width, height, type: 6, depth: 16,
            pixel: (x, y) => [x * 327, y * 437 + 11, (x * y * 97) & 0xffff, y < 20 ? 0 : x * 329]})],
        ["a palette picture with tRNS", "palette-trns.png", writePng({ width, height, type: 3, depth: 8, palette,
            trns: Array.from({ length: 48 }, (_, i) => (i * 16) & 255), pixel: (x, y) => [(x + 3 * y) % 64]})],
        ["a grey picture with alpha", "grey-alpha.png", writePng({ width, height, type: 4, depth: 8,
            pixel: (x, y) => [ramp(x, y, 255), y < 20 ? 0 : Math.round((x * 255) / (width - 1))]})],
        ["an interlaced picture", "interlaced.png", writePng({ width: 203, height: 141, type: 6, depth: 8, interlace: true,
            pixel: (x, y) => [x & 255, (y * 3) & 255, (x ^ y) & 255, y < 20 ? 0 : (x + y) & 255]})],
        ["an interlaced 16-bit RGB picture", "interlaced-rgb16.png", writePng({ width: 203, height: 141, type: 2,
            depth: 16, interlace: true, pixel: (x, y) => [x * 321, y * 463 + 7, (x * y * 131) & 0xffff]})],
        ["an interlaced 16-bit RGBA picture", "interlaced-rgba16.png", writePng({ width: 203, height: 141, type: 6,
            depth: 16, interlace: true,
            pixel: (x, y) => [x * 321, y * 463 + 7, (x * y * 131) & 0xffff, y < 20 ? 0 : (x * y * 53) & 0xffff]})],
    ];
}

// PNG files cut short in each way a copy or a writer stops early: [label, PNG bytes].
export function shortPngs() {
    const picture = { width: 64, height: 64, type: 2, depth: 8, pixel: (x, y) => [x, y, x ^ y] };
    const whole = writePng(picture);
    return [
        ["the file cut inside its image data", whole.subarray(0, whole.length - 60)],
        ["the compressed data ending early", writePng({ ...picture, streamBytes: 400 })],
        ["fewer lines than the header says", writePng({ ...picture, lines: 40 })],
        ["interlaced, its last pass missing", writePng({ ...picture, interlace: true, lines: 64 + 32 })],
    ];
}
