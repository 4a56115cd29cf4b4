// The pad: buttons on screen and on the keyboard, each held while pressed, sent to the console.

// Button bits as the console's pad service reports them.
export const BUTTONS = {
    SELECT: 0x0001, START: 0x0008, UP: 0x0010, RIGHT: 0x0020, DOWN: 0x0040, LEFT: 0x0080,
    L: 0x0100, R: 0x0200, TRIANGLE: 0x1000, CIRCLE: 0x2000, CROSS: 0x4000, SQUARE: 0x8000,
};

// The keyboard map, shown on the page. The analog stick goes all the way in one direction.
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

export class Pad {
    constructor(send) {
        this.send = send; // (buttons, x, y)
        this.held = new Set(); // KEYS entries held, by keyboard or on screen
    }

    press(entry, down) {
        if (down) this.held.add(entry); else this.held.delete(entry);
        let buttons = 0;
        let dx = 0, dy = 0;
        for (const e of this.held) {
            if (e.button) buttons |= BUTTONS[e.button];
            if (e.stick) { dx += e.stick[0]; dy += e.stick[1]; }
        }
        const axis = (d) => (d < 0 ? 0 : d > 0 ? 255 : 128);
        this.send(buttons, axis(dx), axis(dy));
    }

    releaseAll() {
        this.held.clear();
        this.send(0, 128, 128);
    }

    // Keys act unless the user is typing in the editor or a field.
    attachKeyboard(target) {
        const typing = (ev) => ev.target.closest && ev.target.closest(".cm-editor, input, select, textarea");
        const handle = (down) => (ev) => {
            const entry = KEYS.find((k) => k.code === ev.code);
            if (!entry || typing(ev) || ev.ctrlKey || ev.metaKey || ev.altKey) return;
            ev.preventDefault();
            if (ev.repeat) return;
            this.press(entry, down);
        };
        target.addEventListener("keydown", handle(true));
        target.addEventListener("keyup", handle(false));
        window.addEventListener("blur", () => this.releaseAll());
    }

    // On-screen buttons: elements with data-pad="BUTTON" or data-pad="stick-up" etc.
    attachButtons(root) {
        for (const el of root.querySelectorAll("[data-pad]")) {
            const entry = KEYS.find((k) => (k.button || "stick-" + k.what.split(" ")[1]) === el.dataset.pad);
            if (!entry) continue;
            el.title = `${entry.what} (key ${entry.key})`;
            el.addEventListener("pointerdown", (ev) => { el.setPointerCapture(ev.pointerId); this.press(entry, true); });
            el.addEventListener("pointerup", () => this.press(entry, false));
            el.addEventListener("pointercancel", () => this.press(entry, false));
        }
    }
}
