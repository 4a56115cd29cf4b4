// The date-time the page pretends it is: {year, month, day, hour, minute, second}, read from and
// written as the date field's text (2024-12-24T18:00:00).

export function localNow() {
    const d = new Date();
    return { year: d.getFullYear(), month: d.getMonth() + 1, day: d.getDate(),
        hour: d.getHours(), minute: d.getMinutes(), second: d.getSeconds() };
}

export function parseAt(text) {
    const m = /^(\d{4})-(\d{2})-(\d{2})(?:[T@ ](\d{2}):(\d{2})(?::(\d{2}))?)?$/.exec(text);
    if (!m) return null;
    const at = { year: +m[1], month: +m[2], day: +m[3], hour: m[4] === undefined ? 12 : +m[4],
        minute: +(m[5] || 0), second: +(m[6] || 0) };
    const check = new Date(Date.UTC(at.year, at.month - 1, at.day));
    if (check.getUTCMonth() !== at.month - 1 || at.hour > 23 || at.minute > 59 || at.second > 59) return null;
    return at;
}

export function formatAt(at) {
    const p = (n, w = 2) => String(n).padStart(w, "0");
    return `${p(at.year, 4)}-${p(at.month)}-${p(at.day)}T${p(at.hour)}:${p(at.minute)}:${p(at.second)}`;
}
