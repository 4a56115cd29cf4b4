// The pad: keys held while pressed, on-screen buttons that latch (press to hold, press again to
// release, so that one pointer makes every chord), sent to the console together.

// Button bits as the console's pad service reports them.
export const BUTTONS = {
    SELECT: 0x0001, START: 0x0008, UP: 0x0010, RIGHT: 0x0020, DOWN: 0x0040, LEFT: 0x0080,
    L: 0x0100, R: 0x0200, TRIANGLE: 0x1000, CIRCLE: 0x2000, CROSS: 0x4000, SQUARE: 0x8000,
};

import { tr } from "./words.js";

// The keyboard map, shown on the page. The analog stick goes all the way in one direction.
// `what` is the button's name in English; name(entry) gives it in the page's language.
export const KEYS = [
    { code: "KeyQ", key: "Q", what: "L trigger", button: "L" },
    { code: "KeyE", key: "E", what: "R trigger", button: "R" },
    { code: "KeyK", key: "K", what: "Cross", button: "CROSS" },
    { code: "KeyJ", key: "J", what: "Square", button: "SQUARE" },
    { code: "KeyI", key: "I", what: "Triangle", button: "TRIANGLE" },
    { code: "KeyL", key: "L", what: "Circle", button: "CIRCLE" },
    { code: "KeyV", key: "V", what: "Start", button: "START" },
    { code: "KeyC", key: "C", what: "Select", button: "SELECT" },
    { code: "KeyW", key: "W", what: "D-pad up", button: "UP" },
    { code: "KeyS", key: "S", what: "D-pad down", button: "DOWN" },
    { code: "KeyA", key: "A", what: "D-pad left", button: "LEFT" },
    { code: "KeyD", key: "D", what: "D-pad right", button: "RIGHT" },
    { code: "ArrowUp", key: "↑", what: "stick up", stick: [0, -1] },
    { code: "ArrowDown", key: "↓", what: "stick down", stick: [0, 1] },
    { code: "ArrowLeft", key: "←", what: "stick left", stick: [-1, 0] },
    { code: "ArrowRight", key: "→", what: "stick right", stick: [1, 0] },
];

// Each name whole, so that a translation keeps the console's own names (○ × △ □, L, R, SELECT,
// START) where the language calls them so.
export function name(entry) {
    switch (entry.what) {
    case "L trigger": return tr("L trigger");
    case "R trigger": return tr("R trigger");
    case "Cross": return tr("Cross");
    case "Square": return tr("Square");
    case "Triangle": return tr("Triangle");
    case "Circle": return tr("Circle");
    case "Start": return tr("Start");
    case "Select": return tr("Select");
    case "D-pad up": return tr("D-pad up");
    case "D-pad down": return tr("D-pad down");
    case "D-pad left": return tr("D-pad left");
    case "D-pad right": return tr("D-pad right");
    case "stick up": return tr("stick up");
    case "stick down": return tr("stick down");
    case "stick left": return tr("stick left");
    default: return tr("stick right");
    }
}

// Where the focus takes the keys for itself: typing, or arrows and letters choosing a value.
const KEY_TAKERS = ".cm-editor, textarea, select, input:not([type=checkbox]):not([type=radio])" +
    ":not([type=button]):not([type=file]):not([type=color])";

export function takesKeys(el) {
    return Boolean(el && el.closest && el.closest(KEY_TAKERS));
}

export class Pad {
    constructor(send) {
        this.send = send; // (buttons, x, y)
        this.keys = new Set(); // KEYS entries held on the keyboard
        this.latched = new Set(); // KEYS entries latched on screen
        // Released before the console ran with them: kept held until it has, so that a tap
        // quicker than a frame is still one press.
        this.unseen = new Set();
        this.leaving = new Set();
        this.buttons = new Map(); // KEYS entry -> its on-screen button
    }

    held() {
        return new Set([...this.keys, ...this.latched, ...this.leaving]);
    }

    anyHeld() {
        return this.keys.size + this.latched.size + this.leaving.size > 0;
    }

    update() {
        let buttons = 0;
        let dx = 0, dy = 0;
        for (const e of this.held()) {
            if (e.button) buttons |= BUTTONS[e.button];
            if (e.stick) { dx += e.stick[0]; dy += e.stick[1]; }
        }
        const axis = (d) => (d < 0 ? 0 : d > 0 ? 255 : 128);
        this.send(buttons, axis(dx), axis(dy));
        for (const [entry, el] of this.buttons) el.setAttribute("aria-pressed", String(this.latched.has(entry)));
    }

    press(entry, down) {
        if (down) {
            this.keys.add(entry);
            this.unseen.add(entry);
        } else if (this.keys.delete(entry) && this.unseen.has(entry)) {
            this.leaving.add(entry);
        }
        this.update();
    }

    toggle(entry) {
        if (this.latched.delete(entry)) {
            if (this.unseen.has(entry)) this.leaving.add(entry);
        } else {
            this.latched.add(entry);
            this.unseen.add(entry);
        }
        this.update();
    }

    // The console has run with what is held: presses released meanwhile let go now.
    ran() {
        this.unseen.clear();
        if (this.leaving.size) {
            this.leaving.clear();
            this.update();
        }
    }

    releaseAll() {
        this.keys.clear();
        this.latched.clear();
        this.unseen.clear();
        this.leaving.clear();
        this.update();
    }

    // Keys act wherever the focus is, except where it takes them (the editor, a field, a list to
    // choose from); onFocus(taker) hears which, to show that the keys are off there.
    attachKeyboard(target, onFocus = () => {}) {
        const handle = (down) => (ev) => {
            const entry = KEYS.find((k) => k.code === ev.code);
            if (!entry || ev.ctrlKey || ev.metaKey || ev.altKey) return;
            if (down && takesKeys(ev.target)) return;
            if (!down && !this.keys.has(entry)) return;
            ev.preventDefault();
            if (ev.repeat) return;
            this.press(entry, down);
        };
        target.addEventListener("keydown", handle(true));
        target.addEventListener("keyup", handle(false));
        target.addEventListener("focusin", (ev) => onFocus(takesKeys(ev.target) ? ev.target : null));
        target.addEventListener("focusout", (ev) => { if (!ev.relatedTarget) onFocus(null); });
        window.addEventListener("blur", () => {
            this.keys.clear();
            this.update();
        });
    }

    // On-screen buttons: elements with data-pad="BUTTON" or data-pad="stick-up" etc.; each is
    // labelled with what it is and its key, and says whether it is held.
    attachButtons(root) {
        for (const el of root.querySelectorAll("[data-pad]")) {
            const entry = KEYS.find((k) => (k.button || "stick-" + k.what.split(" ")[1]) === el.dataset.pad);
            if (!entry) continue;
            el.setAttribute("aria-pressed", "false");
            this.buttons.set(entry, el);
            el.addEventListener("click", () => this.toggle(entry));
        }
        this.label();
    }

    // The on-screen buttons' names, in the page's language.
    label() {
        for (const [entry, el] of this.buttons) {
            el.setAttribute("aria-label", tr("{1} (key {2})", name(entry), entry.key));
            el.title = tr("{1} (key {2}): press to hold, press again to let go", name(entry), entry.key);
        }
    }
}
