// The edition chooser: another edition's program (engine.js) takes over the same files.
import { EDITIONS, loadEngine } from "../engine.js";
import { $, app, filesChanged, say } from "../state.js";

let wanted = null; // the edition last chosen

// Only the last one chosen takes over, should the user choose again while one still loads.
async function switchEdition(edition) {
    wanted = edition;
    let engine;
    try {
        engine = await loadEngine(edition);
    } catch (e) {
        if (wanted !== edition) return;
        say(`The ${edition.label} edition could not be loaded (${e.message || e})`, "error");
        $("edition").value = app.edition.id; // the running one stays
        wanted = app.edition;
        return;
    }
    if (wanted !== edition) return engine.close();
    app.engine.close();
    app.engine = engine;
    app.edition = edition;
    if (app.stick) app.engine.setFiles([...app.stick.files].map(([name, f]) => [name, f.bytes]));
    await filesChanged();
    say(`The preview, the checker and the agenda now run the ${edition.label} edition.`);
}

export function setUp() {
    if (EDITIONS.length < 2) return;
    $("edition-row").hidden = false;
    $("edition").replaceChildren(...EDITIONS.map((e) => new Option(e.label, e.id)));
    $("edition").onchange = (ev) => switchEdition(EDITIONS.find((e) => e.id === ev.target.value));
}
