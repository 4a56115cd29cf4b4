// PNG writing for console framebuffers: 512-pixel lines of 32-bit AABBGGRR words, of which the
// visible 480 x 272 are written as an RGB picture (the display ignores the alpha byte).
import zlib from "node:zlib";

export const BUFFER_WIDTH = 512;
export const SCREEN_WIDTH = 480;
export const SCREEN_HEIGHT = 272;
export const BUFFER_BYTES = BUFFER_WIDTH * SCREEN_HEIGHT * 4;

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});

function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "latin1");
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, tail]);
}

// rgb: Buffer of width * height * 3 bytes, rows top to bottom.
export function encodePng(width, height, rgb) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8;  // bits per channel
    header[9] = 2;  // colour type: RGB
    const rows = Buffer.alloc((width * 3 + 1) * height);
    for (let y = 0; y < height; ++y) rgb.copy(rows, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
    return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(rows)), chunk("IEND", Buffer.alloc(0))]);
}

// The visible part of a framebuffer as an RGB picture.
export function framebufferPng(raw) {
    if (raw.length !== BUFFER_BYTES) throw new Error(`a framebuffer has ${BUFFER_BYTES} bytes, not ${raw.length}`);
    const rgb = Buffer.alloc(SCREEN_WIDTH * SCREEN_HEIGHT * 3);
    for (let y = 0; y < SCREEN_HEIGHT; ++y)
        for (let x = 0; x < SCREEN_WIDTH; ++x) {
            const from = (y * BUFFER_WIDTH + x) * 4, to = (y * SCREEN_WIDTH + x) * 3;
            rgb[to] = raw[from];          // red, bits 0-7
            rgb[to + 1] = raw[from + 1];  // green
            rgb[to + 2] = raw[from + 2];  // blue
        }
    return encodePng(SCREEN_WIDTH, SCREEN_HEIGHT, rgb);
}

// Reads an 8-bit RGB or RGBA PNG without interlacing (what a browser screenshot is) into RGB.
export function decodePng(data) {
    if (data.length < 8 || data.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG file");
    let width = 0, height = 0, channels = 0;
    const idat = [];
    for (let at = 8; at + 8 <= data.length;) {
        const length = data.readUInt32BE(at), type = data.toString("latin1", at + 4, at + 8);
        const body = data.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            channels = { 2: 3, 6: 4 }[body[9]];
            if (body[8] !== 8 || !channels || body[12] !== 0)
                throw new Error("only 8-bit RGB or RGBA PNG without interlacing is read here");
        } else if (type === "IDAT") {
            idat.push(body);
        }
        at += 12 + length;
    }
    const rows = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    const out = Buffer.alloc(width * height * 3);
    let previous = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
        const filter = rows[y * (stride + 1)];
        const line = Buffer.from(rows.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; ++i) {
            const left = i >= channels ? line[i - channels] : 0, up = previous[i];
            const upLeft = i >= channels ? previous[i - channels] : 0;
            let predictor = 0;
            if (filter === 1) predictor = left;
            else if (filter === 2) predictor = up;
            else if (filter === 3) predictor = (left + up) >> 1;
            else if (filter === 4) {
                const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
                predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
            }
            line[i] = (line[i] + predictor) & 0xff;
        }
        for (let x = 0; x < width; ++x) line.copy(out, (y * width + x) * 3, x * channels, x * channels + 3);
        previous = line;
    }
    return { width, height, rgb: out };
}
