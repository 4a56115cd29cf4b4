// The words of the page's own markup (index.html), by the key each element carries: data-tr
// for its text, data-tr-title, data-tr-aria-label and data-tr-abbr for those attributes. Text in
// `backquotes` is a command or a file name, shown as code. A link marked data-tr-href has a page
// of its own in Japanese beside the English one (NAME.ja.EXT), and leads there in Japanese.
import { currentLanguage, tr } from "./words.js";

const words = () => ({
    "title": tr("dayplate: edit and preview a memory stick"),
    "tagline": tr("A console plugin that shows the weekday and the day's messages over the home menu: preview, check and save your memory stick's files here."),
    "language": tr("Language"),
    "open-example": tr("Example stick"),
    "open-folder": tr("Open folder…"),
    "open-zip": tr("Open .zip…"),
    "download": tr("Download .zip"),
    "write-back": tr("Save into folder"),
    "write-back-title": tr("Writes the changed files into the opened folder, where the browser allows it"),
    "loading": tr("Loading…"),
    "fix-all": tr("Fix all…"),
    "fix-apply": tr("Apply the fixes"),
    "fix-undo": tr("Undo the fixes"),
    "fix-diff": tr("the fixes as a unified diff"),
    "data-folder": tr("data folder"),
    "edition": tr("Edition"),
    "preview": tr("Preview"),
    "pause": tr("Pause"),
    "frame": tr("Frame"),
    "frame-title": tr("one vertical blank"),
    "speed": tr("speed"),
    "restart": tr("Restart"),
    "restart-title": tr("start the plugin again at the date-time set"),
    "pretend": tr("Pretend it is"),
    "set": tr("Set"),
    "now": tr("Now"),
    "background": tr("Background"),
    "wallpaper": tr("the simulator's wallpaper"),
    "a-picture": tr("a picture…"),
    "screen": tr("the console's screen"),
    "release-all": tr("Let go of all"),
    "skip": tr("skip start-up on reload"),
    "skip-title": tr("after a change, show the plugin as it stands once start-up is over"),
    "latch": tr("A button on screen stays held until pressed again, so one pointer makes a chord."),
    "real-time": tr("The console runs in real time while a button is held."),
    "keys": tr("Keys (held while pressed; off while the editor or a field has the focus)"),
    "chords": tr("Chords: ✕+R steps the mode (cycling, steady, hidden), ✕+L the background box, □+R the text colour, □+L the background colour, R with the stick up or down moves the overlay."),
    "state": tr("State"),
    "doc-preview": tr("How the preview works"),
    "doc-simulator": tr("the simulator"),
    "files": tr("Files"),
    "doc-files": tr("The stick's files"),
    "editor": tr("Editor and checker"),
    "settings": tr("Settings"),
    "findings": tr("What the checker says"),
    "doc-findings": tr("Every finding explained"),
    "agenda": tr("Agenda"),
    "month-before": tr("the month before"),
    "month-after": tr("the month after"),
    "sun": tr("Sun"), "mon": tr("Mon"), "tue": tr("Tue"), "wed": tr("Wed"), "thu": tr("Thu"), "fri": tr("Fri"),
    "sat": tr("Sat"),
    "sunday": tr("Sunday"), "monday": tr("Monday"), "tuesday": tr("Tuesday"), "wednesday": tr("Wednesday"),
    "thursday": tr("Thursday"), "friday": tr("Friday"), "saturday": tr("Saturday"),
    "marked": tr("A marked day has messages; a day chosen is the day the preview pretends it is."),
    "ahead": tr("The days ahead"),
    "days": tr("days"),
    "doc-agenda": tr("The agenda and the checker"),
    "import": tr("Calendar import and holidays"),
    "import-about": tr("Writes a calendar's events (or Japan's holidays) over a window of months into the open stick's month files, each in its own marked region, as `dayplate import` and `dayplate holidays JP` do: review the changes, then apply them."),
    "calendar": tr("Calendar"),
    "no-calendar": tr("no calendar chosen (or drop a .ics on the page)"),
    "from": tr("from"),
    "months": tr("months"),
    "zone": tr("console's zone"),
    "countdown": tr("yearly events also as countdown entries"),
    "ages": tr("ages, in the words"),
    "age-words": tr("the words of an age: {text} the event, {age} the number"),
    "review-import": tr("Review the import"),
    "review-holidays": tr("Review Japan's holidays"),
    "apply": tr("Apply to the open stick"),
    "undo": tr("Undo"),
    "diff": tr("the changes as a unified diff"),
    "doc-import": tr("The calendar import"),
    "doc-holidays": tr("Japan's holidays"),
    "install": tr("Install and doctor"),
    "install-about": tr("Puts the chosen edition on a memory stick, as `dayplate install` does: the module as `seplugins/dayplate.prx`, a data folder from the example where the stick has none, and the plugin's line in the firmware's list, all or nothing. Doctor says, in `dayplate doctor`'s words, every reason the overlay would not appear."),
    "install-open": tr("Open the stick's top folder…"),
    "install-run": tr("Install on it"),
    "doctor": tr("Doctor"),
    "doctor-zip": tr("Doctor a .zip of the stick…"),
    "install-zip": tr("Download the install as a .zip"),
    "said": tr("what install and doctor said"),
    "line": tr("the line to add to the plugin list"),
    "doc-guide": tr("Installing, step by step"),
    "doc-installer": tr("install, uninstall and doctor"),
    "doc-editions": tr("the two editions"),
    "free": tr("dayplate is free software under the MIT licence:"),
    "its-licence": tr("its licence"),
    "font-licence": tr("the font data's"),
    "libraries-licence": tr("the libraries' in the page"),
});

// Text with `code` parts as the element's children.
function setText(el, text) {
    const parts = text.split("`");
    if (parts.length < 3) {
        el.textContent = text;
        return;
    }
    el.replaceChildren(...parts.map((part, i) => {
        if (i % 2 === 0) return document.createTextNode(part);
        const code = document.createElement("code");
        code.textContent = part;
        return code;
    }));
}

const ATTRIBUTES = ["title", "aria-label", "abbr"];

export function applyPageWords(root = document) {
    const w = words();
    const missing = (key) => { throw new Error(`the page has no words for ${key}`); };
    for (const el of root.querySelectorAll("[data-tr]")) setText(el, w[el.dataset.tr] ?? missing(el.dataset.tr));
    for (const name of ATTRIBUTES)
        for (const el of root.querySelectorAll(`[data-tr-${name}]`))
            el.setAttribute(name, w[el.getAttribute(`data-tr-${name}`)] ?? missing(el.getAttribute(`data-tr-${name}`)));
    for (const a of root.querySelectorAll("a[data-tr-href]")) {
        a.dataset.english = a.dataset.english || a.getAttribute("href");
        a.setAttribute("href", currentLanguage() === "ja" ? a.dataset.english.replace(/(\.[a-z]+)$/, ".ja$1") : a.dataset.english);
    }
}
