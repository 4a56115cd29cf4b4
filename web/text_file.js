// A data file's bytes as editor text and back. An edited file keeps its byte-order mark and each
// line's own line end (a line added or changed takes the file's first kind), so undoing every
// edit gives back the bytes; a file that is not UTF-8 is shown but not edited, so its bytes stay
// as they are.

const BOM = [0xef, 0xbb, 0xbf];

export function hasBom(bytes) {
    return bytes.length >= 3 && BOM.every((b, i) => bytes[i] === b);
}

// {text, bom, eol, mixed, editable, lines, ends}: eol is the file's first line end ("\n" when it
// has none); mixed when it has more than one kind; lines as the editor splits them, and the end
// each one had ("" for the last).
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
    const found = text.match(/\r\n|\r|\n/g) || [];
    const kinds = new Set(found);
    return { text, bom, eol: found.length ? found[0] : "\n", mixed: kinds.size > 1, editable,
        lines: text.split(/\r\n|\r|\n/), ends: [...found, ""] };
}

// The lines as bytes: the lines the edit left alone at the start and at the end keep the ends
// they had, and so do the changed lines between them, in turn, as far as there were lines there
// before; a line added, and one that was the last but no longer is, ends with eol.
export function encodeLines(lines, { bom, eol, lines: before = [], ends = [] }) {
    let head = 0;
    while (head < lines.length && head < before.length && lines[head] === before[head]) head++;
    let tail = 0;
    while (tail < lines.length - head && tail < before.length - head &&
        lines[lines.length - 1 - tail] === before[before.length - 1 - tail]) tail++;
    let text = "";
    for (let i = 0; i < lines.length; i++) {
        const was = i < head ? i : i >= lines.length - tail ? before.length - (lines.length - i) :
            i < before.length - tail ? i : -1;
        const end = i === lines.length - 1 ? "" : (was >= 0 && ends[was]) || eol;
        text += lines[i] + end;
    }
    const body = new TextEncoder().encode(text);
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
