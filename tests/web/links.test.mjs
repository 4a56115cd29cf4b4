// Every page, guide and licence the built page links to is shipped beside it, so the links work
// from the release's web/ folder as from a server; a link that leads to a Japanese page in
// Japanese (data-tr-href) finds that page too.
// Run with: node --test tests/web/ (after scripts/web.sh --build-only).
import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { pageFolder } from "./browser.mjs";

test("each link of the page leads to a file beside it, in English and in Japanese", () => {
    const html = fs.readFileSync(path.join(pageFolder, "index.html"), "utf8");
    const anchors = [...html.matchAll(/<a ([^>]*)>/g)].map((m) => m[1]);
    const links = anchors.map((a) => /href="([^"#:]+)/.exec(a)?.[1]).filter(Boolean);
    const japanese = anchors.filter((a) => /\bdata-tr-href\b/.test(a))
        .map((a) => /href="([^"#:]+)/.exec(a)[1].replace(/(\.[a-z]+)$/, ".ja$1"));
    assert.ok(links.length >= 10, `${links.length} links`);
    assert.ok(japanese.length >= 3, `${japanese.length} links to Japanese pages`);
    const missing = [...links, ...japanese].filter((l) => !fs.existsSync(path.join(pageFolder, l)));
    assert.deepEqual(missing, []);
});
