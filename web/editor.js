// One editor per data file (CodeMirror), the checker's findings shown at their lines.
import { basicSetup } from "codemirror";
import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { lintGutter, setDiagnostics } from "@codemirror/lint";
import { tr, trc } from "./words.js";

const SEVERITY = { note: "info", warning: "warning", error: "error" };

// The words CodeMirror shows itself (its fold markers, its list of diagnostics, its search and
// go-to-line panels and what it announces); "$" is a number CodeMirror puts in.
const phrases = () => ({
    "Fold line": tr("Fold line"), "Unfold line": tr("Unfold line"), "folded code": tr("folded code"),
    "unfold": tr("unfold"), "Diagnostics": tr("Diagnostics"), "No diagnostics": tr("No diagnostics"),
    "Folded lines": trc("editor", "Folded lines"), "Unfolded lines": trc("editor", "Unfolded lines"),
    "to": trc("editor", "to"), "Selection deleted": trc("editor", "Selection deleted"),
    "Control character": trc("editor", "Control character"), "Completions": trc("editor", "Completions"),
    "Find": trc("editor", "Find"), "Replace": trc("editor", "Replace"), "next": trc("editor", "next"),
    "previous": trc("editor", "previous"), "all": trc("editor", "all"), "match case": trc("editor", "match case"),
    "regexp": trc("editor", "regexp"), "by word": trc("editor", "by word"), "replace": trc("editor", "replace"),
    "replace all": trc("editor", "replace all"), "close": trc("editor", "close"),
    "current match": trc("editor", "current match"), "on line": trc("editor", "on line"),
    "replaced $ matches": trc("editor", "replaced $ matches"),
    "replaced match on line $": trc("editor", "replaced match on line $"),
    "Go to line": trc("editor", "Go to line"), "go": trc("editor", "go"),
});

export class Editors {
    // onEdit(name, lines) is called on every change of a file's text.
    constructor(parent, onEdit) {
        this.onEdit = onEdit;
        this.states = new Map();
        this.current = null;
        this.findings = [];
        this.view = new EditorView({ parent, state: EditorState.create({ doc: "" }),
            dispatchTransactions: (trs) => this.dispatch(trs) });
    }

    dispatch(trs) {
        this.view.update(trs);
        if (this.current && trs.some((t) => t.docChanged)) {
            this.states.set(this.current, this.view.state);
            this.onEdit(this.current, this.view.state.doc.toJSON());
        }
    }

    clear() {
        this.states.clear();
        this.current = null;
        this.view.setState(EditorState.create({ doc: "" }));
    }

    // Shows the file, making its editor the first time.
    show(name, text, readOnly) {
        if (this.current) this.states.set(this.current, this.view.state);
        let state = this.states.get(name);
        if (!state) {
            state = EditorState.create({ doc: text, extensions: [basicSetup, lintGutter(),
                EditorView.lineWrapping, EditorState.readOnly.of(readOnly), EditorState.phrases.of(phrases()),
                EditorView.editable.of(!readOnly),
                // Named, and a stop for Tab however the browser counts an editable text.
                EditorView.contentAttributes.of({ "aria-label": tr("the text of {1}", name), tabindex: "0" })] });
            this.states.set(name, state);
        }
        this.current = name;
        this.view.setState(state);
        this.showFindings(this.findings);
    }

    // Sets line `number` (from 1) of the shown file to text, as one edit the user can undo; with
    // `before` set, inserts text as a new line before it instead (one past the last line adds a
    // line at the end, keeping a last line end the file has).
    setLine(number, text, before = false) {
        const doc = this.view.state.doc;
        let change;
        if (!before && number >= 1 && number <= doc.lines) {
            const line = doc.line(number);
            change = { from: line.from, to: line.to, insert: text };
        } else if (number >= 1 && number <= doc.lines) {
            change = { from: doc.line(number).from, insert: text + "\n" };
        } else if (doc.length === 0) {
            change = { from: 0, insert: text };
        } else if (doc.line(doc.lines).length === 0) {
            change = { from: doc.line(doc.lines).from, insert: text + "\n" };
        } else {
            change = { from: doc.length, insert: "\n" + text };
        }
        this.view.dispatch({ changes: change, userEvent: "input.form" });
    }

    // Puts the cursor at the start of line `number` of the shown file (the first for 0), in view,
    // with the focus.
    goToLine(number) {
        const doc = this.view.state.doc;
        const line = doc.line(Math.min(Math.max(number, 1), doc.lines));
        this.view.dispatch({ selection: { anchor: line.from }, scrollIntoView: true });
        this.view.focus();
    }

    // The checker's findings for the shown file at their lines; a finding about the whole file
    // (line 0) at its first line.
    showFindings(findings) {
        this.findings = findings;
        if (!this.current) return;
        const doc = this.view.state.doc;
        const mine = findings.filter((f) => f.file.toLowerCase() === this.current.toLowerCase());
        const diagnostics = mine.map((f) => {
            const line = doc.line(Math.min(Math.max(f.line, 1), doc.lines));
            return { from: line.from, to: line.to, severity: SEVERITY[f.severity] || "error",
                message: f.message, source: f.severity };
        });
        this.view.dispatch(setDiagnostics(this.view.state, diagnostics));
    }
}
