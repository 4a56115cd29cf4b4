// The language switch: the browser's languages choose the first time, a choice here is
// remembered; the page's markup, every panel's words and the program's findings follow it.
import { LANGUAGES, initialLanguage, remember, useLanguage } from "../words.js";
import { applyPageWords } from "../page_words.js";
import { $, app, filesChanged, languageChanged } from "../state.js";

function use(id) {
    useLanguage(id, () => app.engine);
    $("language").value = id;
    applyPageWords();
}

export function setUp() {
    // A program built without the catalogue speaks English only: no switch then.
    if (!app.engine.hasCatalogue()) {
        use("en");
        return;
    }
    $("language-row").hidden = false;
    $("language").replaceChildren(...LANGUAGES.map((l) => {
        const option = new Option(l.name, l.id);
        option.lang = l.id; // each name in its own language
        return option;
    }));
    use(initialLanguage());
    $("language").onchange = (ev) => {
        remember(ev.target.value);
        use(ev.target.value);
        languageChanged();
        // The findings again, in the new language.
        if (app.stick) filesChanged();
    };
}
