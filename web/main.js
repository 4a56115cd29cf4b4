// The page: opens a memory stick, edits its data files with the checker's findings, previews the
// plugin running on the simulated console, lists the agenda and saves the files. Each panel is a
// module of panels/ over the shared state (state.js); this file loads the program and sets them up.
import { EDITIONS, loadEngine } from "./engine.js";
import { app, say } from "./state.js";
import { tr } from "./words.js";
import * as agenda from "./panels/agenda.js";
import * as edition from "./panels/edition.js";
import * as files from "./panels/files.js";
import * as findings from "./panels/findings.js";
import * as fix from "./panels/fix.js";
import * as importer from "./panels/import.js";
import * as install from "./panels/install.js";
import * as preview from "./panels/preview.js";
import * as settings from "./panels/settings.js";
import * as language from "./panels/language.js";

// What tests and the figures use.
window.dayplate = {
    ready: false,
    ...preview.previewHooks,
    ...files.filesHooks,
    ...install.installHooks,
    ...settings.settingsHooks,
    findings: () => app.findings,
    checksOffThePage: () => !!app.engine.worker,
    reviewsOffThePage: () => !!app.engine.reviewer,
};

async function main() {
    try {
        app.engine = await loadEngine();
        app.edition = EDITIONS[0];
    } catch (e) {
        say(tr("The page's program could not be loaded ({1})", e.message || e), "error");
        return;
    }
    language.setUp();
    // In this order: each hears the files change after the ones before it, the preview last.
    findings.setUp();
    fix.setUp();
    files.setUp();
    settings.setUp();
    agenda.setUp();
    importer.setUp();
    install.setUp();
    edition.setUp();
    preview.setUp();
    await files.openExample();
    preview.start();
    window.dayplate.ready = true;
}

main();
