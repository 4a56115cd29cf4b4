// The settings form: beside dayplate.ini's text while the editor shows it, each key with its
// meaning, a colour picker and an alpha for the colours, the range for the numbers (all from the
// checker's table of keys). A change rewrites only the value on the key's line, or adds the key's
// line when the file has none, so comments, order and line ends stay as the user wrote them;
// the preview follows at once.
import { MAX_EDIT_BYTES } from "../stick.js";
import { decodeText } from "../text_file.js";
import { $, actualName, app, filesChanged, on } from "../state.js";
import { setShownLine, shownFile } from "./files.js";
import { tr } from "../words.js";

const SETTINGS_FILE = "dayplate.ini";

let reading = null; // the engine's settings(): the keys, their values and lines
let rows = new Map(); // key name -> its controls
let refreshQueued = false;

const hex2 = (n) => n.toString(16).padStart(2, "0");

// AABBGGRR as the picker's #rrggbb and the alpha byte.
function splitColor(aabbggrr) {
    const v = parseInt(aabbggrr, 16) >>> 0;
    const r = v & 0xff, g = (v >>> 8) & 0xff, b = (v >>> 16) & 0xff;
    return { rgb: `#${hex2(r)}${hex2(g)}${hex2(b)}`, alpha: v >>> 24 };
}

function joinColor(rgb, alpha) {
    const r = rgb.slice(1, 3), g = rgb.slice(3, 5), b = rgb.slice(5, 7);
    return `${hex2(alpha)}${b}${g}${r}`;
}

function textLines() {
    const name = actualName(SETTINGS_FILE);
    return name ? decodeText(app.stick.files.get(name).bytes).text.split(/\r\n|\r|\n/) : [];
}

// The line with its value replaced, everything up to the '=' and the blanks around the value
// kept; a colour keeps its 0x prefix and its letter case.
function rewritten(line, key, value) {
    const m = /^([^=]*=[ \t]*)(.*?)([ \t]*)$/.exec(line);
    if (key.kind !== "colour") return m[1] + value + m[3];
    const old = m[2];
    const prefix = /^0x/i.test(old) ? old.slice(0, 2) : "";
    const upper = /[A-F]/.test(old) && !/[a-f]/.test(old);
    return m[1] + prefix + (upper ? value.toUpperCase() : value) + m[3];
}

// Writes the key's value into the text: on its line, or as a new line beside the nearest key
// that has one (after the one before it in the table, else before the one after it).
function write(key, value) {
    const line = key.line > 0 ? textLines()[key.line - 1] : undefined;
    if (line !== undefined && line.replace(/[ \t]/g, "").startsWith(key.name + "=")) {
        setShownLine(key.line, rewritten(line, key, value));
    } else if (key.line > 0) {
        // The editor counts lines the plugin does not (lone CR line ends): the last line wins.
        setShownLine(Number.MAX_SAFE_INTEGER, `${key.name} = ${value}`, true);
    } else {
        const text = `${key.name} = ${value}`;
        const keys = reading.keys;
        const i = keys.indexOf(key);
        const before = keys.slice(0, i).reverse().find((k) => k.line > 0);
        const after = keys.slice(i + 1).find((k) => k.line > 0);
        if (before) setShownLine(before.line + 1, text, true);
        else if (after) setShownLine(after.line, text, true);
        else setShownLine(Number.MAX_SAFE_INTEGER, text, true);
    }
    // The bytes are written as the editor changes: read where each key now stands.
    reading = app.engine.settings();
    showLines();
    // The checker, the agenda and the preview once per frame however fast a picker moves.
    if (!refreshQueued) {
        refreshQueued = true;
        requestAnimationFrame(() => {
            refreshQueued = false;
            filesChanged();
        });
    }
}

function where(key) {
    return key.line > 0 ? tr("line {1}", key.line) : tr("not in the file: {1} built in", key.default);
}

function build() {
    const form = $("settings-form");
    rows = new Map();
    form.replaceChildren(...reading.keys.map((key) => {
        const row = document.createElement("fieldset");
        row.className = `setting ${key.kind}`;
        row.dataset.key = key.name;
        const legend = document.createElement("legend");
        const name = document.createElement("code");
        name.textContent = key.name;
        const at = document.createElement("span");
        at.className = "where";
        legend.append(name, " ", at);
        const meaning = document.createElement("p");
        meaning.className = "meaning";
        meaning.textContent = tr(key.meaning); // the checker's table's words, from the catalogue
        const controls = document.createElement("div");
        controls.className = "values";
        const r = { key, at };
        if (key.kind === "colour") {
            r.picker = Object.assign(document.createElement("input"), { type: "color" });
            r.picker.setAttribute("aria-label", tr("{1}: colour", key.name));
            r.alpha = Object.assign(document.createElement("input"), { type: "range", min: 0, max: 255, step: 1 });
            r.alpha.setAttribute("aria-label", tr("{1}: alpha, the opacity when fully faded in, 0 to 255", key.name));
            r.hex = document.createElement("output");
            r.hex.className = "hex";
            const change = () => {
                const value = joinColor(r.picker.value, Number(r.alpha.value));
                r.hex.textContent = value.toUpperCase();
                write(r.key, value);
            };
            r.picker.addEventListener("input", change);
            r.alpha.addEventListener("input", change);
            const alphaLabel = document.createElement("label");
            alphaLabel.append(tr("alpha"), " ", r.alpha);
            controls.append(r.picker, alphaLabel, r.hex);
        } else {
            r.number = Object.assign(document.createElement("input"),
                { type: "number", min: key.min, max: key.max, step: 1, required: true });
            r.number.setAttribute("aria-label", tr("{1}: {2} to {3}", key.name, key.min, key.max));
            const range = document.createElement("span");
            range.className = "range";
            range.textContent = tr("{1} to {2}; any other value gives {3}", key.min, key.max, key.fallback);
            r.number.addEventListener("input", () => {
                const n = Number(r.number.value);
                // Only a value the plugin keeps as written goes into the text.
                if (r.number.value === "" || !Number.isInteger(n) || n < key.min || n > key.max) return;
                write(r.key, String(n));
            });
            controls.append(r.number, range);
        }
        row.append(legend, meaning, controls);
        rows.set(key.name, r);
        return row;
    }));
}

function showLines() {
    for (const key of reading.keys) {
        const r = rows.get(key.name);
        r.key = key;
        r.at.textContent = where(key);
    }
}

// The values the plugin ends up with, except in the control the user is working.
function showValues() {
    showLines();
    for (const key of reading.keys) {
        const r = rows.get(key.name);
        if (key.kind === "colour") {
            const { rgb, alpha } = splitColor(key.value);
            if (document.activeElement !== r.picker) r.picker.value = rgb;
            if (document.activeElement !== r.alpha) r.alpha.value = alpha;
            r.hex.textContent = key.value;
        } else if (document.activeElement !== r.number) {
            r.number.value = key.value;
        }
    }
}

function update() {
    const name = shownFile();
    const panel = $("settings-panel");
    panel.hidden = !name || name.toLowerCase() !== SETTINGS_FILE;
    if (panel.hidden) return;
    reading = app.engine.settings();
    if (rows.size !== reading.keys.length) build();
    const file = app.stick.files.get(name);
    const meta = app.meta.get(name);
    const locked = file.bytes.length > MAX_EDIT_BYTES || !meta.editable;
    $("settings-form").disabled = locked;
    $("settings-note").textContent = locked
        ? tr("{1} cannot be edited here, so the form only shows what it sets", name)
        : tr("What the plugin ends up with; a change rewrites only the key's own line.");
    showValues();
}

export function setUp() {
    on("language", () => {
        rows = new Map(); // made again in the new language
        update();
    });
    on("shown", update);
    on("files", update);
}

// What tests use: the form's keys as the page reads them.
export const settingsHooks = {
    settings: () => app.engine.settings(),
};
