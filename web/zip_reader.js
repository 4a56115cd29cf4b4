// Reading a .zip: its directory once (so an entry is found without scanning the archive again),
// and one entry's bytes checked against the size and CRC-32 the directory declares, so a damaged
// or mis-declared entry is refused rather than opened cut or empty.
import { inflateSync } from "fflate";
import { tr } from "./words.js";

const CRC_TABLE = (() => {
    const t = new Int32Array(256);
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        t[n] = c;
    }
    return t;
})();

export function crc32(bytes) {
    let c = -1;
    for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ -1) >>> 0;
}

export class ZipError extends Error {}

function decodeName(raw, utf8) {
    if (utf8) return new TextDecoder().decode(raw);
    let s = "";
    for (const b of raw) s += String.fromCharCode(b);
    return s;
}

// [{name, method, flags, crc, packedSize, size, offset}] from the central directory.
export function readDirectory(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let end = -1;
    for (let i = bytes.length - 22; i >= 0 && i >= bytes.length - 22 - 65535; i--)
        if (view.getUint32(i, true) === 0x06054b50) { end = i; break; }
    if (end < 0) throw new ZipError(tr("no zip directory at its end"));
    let count = view.getUint16(end + 10, true);
    let at = view.getUint32(end + 16, true);
    // Zip64: the counts and offsets in the record before the end.
    if ((count === 0xffff || at === 0xffffffff) && end >= 20 && view.getUint32(end - 20, true) === 0x07064b50) {
        const record = Number(view.getBigUint64(end - 12, true));
        if (record + 56 > bytes.length || view.getUint32(record, true) !== 0x06064b50)
            throw new ZipError(tr("a damaged zip64 directory record"));
        count = Number(view.getBigUint64(record + 32, true));
        at = Number(view.getBigUint64(record + 48, true));
    }
    const entries = [];
    for (let i = 0; i < count; i++) {
        if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50)
            throw new ZipError(tr("its directory is damaged at entry {1} of {2}", i + 1, count));
        const flags = view.getUint16(at + 8, true);
        const nameLength = view.getUint16(at + 28, true);
        const extraLength = view.getUint16(at + 30, true);
        const commentLength = view.getUint16(at + 32, true);
        const e = { flags, method: view.getUint16(at + 10, true), crc: view.getUint32(at + 16, true),
            packedSize: view.getUint32(at + 20, true), size: view.getUint32(at + 24, true),
            offset: view.getUint32(at + 42, true),
            name: decodeName(bytes.subarray(at + 46, at + 46 + nameLength), flags & 0x800) };
        // Zip64 sizes and offset, in that order, for the fields that say 0xffffffff.
        for (let x = at + 46 + nameLength; x + 4 <= at + 46 + nameLength + extraLength;) {
            const id = view.getUint16(x, true), length = view.getUint16(x + 2, true);
            if (id === 1) {
                let f = x + 4;
                for (const key of ["size", "packedSize", "offset"])
                    if (e[key] === 0xffffffff && f + 8 <= x + 4 + length) { e[key] = Number(view.getBigUint64(f, true)); f += 8; }
            }
            x += 4 + length;
        }
        entries.push(e);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return entries;
}

// The entry's bytes; a ZipError saying what is wrong when they do not match what the directory
// declares (size, CRC-32), or cannot be read.
export function readEntry(bytes, e) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (e.offset + 30 > bytes.length || view.getUint32(e.offset, true) !== 0x04034b50)
        throw new ZipError(tr("its data is not where the zip's directory says"));
    if (e.flags & 1) throw new ZipError(tr("it is encrypted"));
    const start = e.offset + 30 + view.getUint16(e.offset + 26, true) + view.getUint16(e.offset + 28, true);
    if (start + e.packedSize > bytes.length) throw new ZipError(tr("the zip is cut short inside it"));
    const packed = bytes.subarray(start, start + e.packedSize);
    let out;
    if (e.method === 0) {
        out = packed.slice();
    } else if (e.method === 8) {
        // Into a buffer one byte longer than declared: more than it holds shows as a full buffer,
        // and memory stays bounded by what the directory declares.
        try {
            out = inflateSync(packed, { out: new Uint8Array(e.size + 1) });
        } catch (err) {
            throw new ZipError(tr("its packed data is damaged: {1}", err.message || err));
        }
        if (out.length > e.size) throw new ZipError(tr("it holds more than the {1} bytes the zip declares", e.size));
    } else {
        throw new ZipError(tr("it is packed by a method the page does not read ({1})", e.method));
    }
    if (out.length !== e.size) throw new ZipError(tr("it holds {1} bytes where the zip declares {2}", out.length, e.size));
    if (crc32(out) !== e.crc) throw new ZipError(tr("its CRC-32 does not match the zip's"));
    return out;
}
