// The edition chooser: another edition's program (engine.js) takes over the same files.
import { EDITIONS, loadEngine } from "../engine.js";
import { $, app, filesChanged, on, say } from "../state.js";
import { currentLanguage, tr } from "../words.js";

let wanted = null; // the edition last chosen

export const editionName = (edition) => (edition.id === "kanji" ? tr("Kanji") : tr("Standard"));

// Only the last one chosen takes over, should the user choose again while one still loads.
async function switchEdition(edition) {
    wanted = edition;
    let engine;
    try {
        engine = await loadEngine(edition);
    } catch (e) {
        if (wanted !== edition) return;
        say(tr("The {1} edition could not be loaded ({2})", editionName(edition), e.message || e), "error");
        $("edition").value = app.edition.id; // the running one stays
        wanted = app.edition;
        return;
    }
    if (wanted !== edition) return engine.close();
    app.engine.close();
    app.engine = engine;
    engine.setLanguage(currentLanguage());
    app.edition = edition;
    if (app.stick) app.engine.setFiles([...app.stick.files].map(([name, f]) => [name, f.bytes]));
    await filesChanged();
    say(tr("The preview, the checker and the agenda now run the {1} edition.", editionName(edition)));
}

export function setUp() {
    if (EDITIONS.length < 2) return;
    $("edition-row").hidden = false;
    const names = () => EDITIONS.map((e) => new Option(editionName(e), e.id));
    $("edition").replaceChildren(...names());
    on("language", () => {
        const chosen = $("edition").value;
        $("edition").replaceChildren(...names());
        $("edition").value = chosen;
    });
    $("edition").onchange = (ev) => switchEdition(EDITIONS.find((e) => e.id === ev.target.value));
}
