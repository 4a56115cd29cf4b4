// A data file's bytes as editor text and back. An edited file keeps its byte-order mark and its
// line ends; a file that is not UTF-8 is shown but not edited, so its bytes stay as they are.

const BOM = [0xef, 0xbb, 0xbf];

export function hasBom(bytes) {
    return bytes.length >= 3 && BOM.every((b, i) => bytes[i] === b);
}

// {text, bom, eol, mixed, editable}: eol is the file's first line end ("\n" when it has none);
// mixed when it has more than one kind, which an edit makes all alike.
export function decodeText(bytes) {
    const bom = hasBom(bytes);
    const body = bom ? bytes.subarray(3) : bytes;
    let text;
    let editable = true;
    try {
        text = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true }).decode(body);
    } catch {
        text = new TextDecoder("utf-8", { ignoreBOM: true }).decode(body);
        editable = false;
    }
    const kinds = new Set(text.match(/\r\n|\r|\n/g) || []);
    const first = text.match(/\r\n|\r|\n/);
    return { text, bom, eol: first ? first[0] : "\n", mixed: kinds.size > 1, editable };
}

export function encodeLines(lines, { bom, eol }) {
    const body = new TextEncoder().encode(lines.join(eol));
    if (!bom) return body;
    const out = new Uint8Array(body.length + 3);
    out.set(BOM);
    out.set(body, 3);
    return out;
}

export function sameBytes(a, b) {
    if (a === b) return true;
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
}
