// Makes the page one HTML file: the template (web/index.html) with the styles, the default
// edition's program, the example stick and the page's script inside it, so that it opens by
// double-click from file:// as well as from a server (a file:// page may not fetch its
// neighbours). node web/assemble.mjs TEMPLATE STYLES PROGRAM EXAMPLE_FOLDER SCRIPT OUT
import fs from "node:fs";
import path from "node:path";

const [template, styles, program, exampleFolder, script, out] = process.argv.slice(2);

function files(dir, prefix = "") {
    return fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))
        .flatMap((e) => e.isDirectory() ? files(path.join(dir, e.name), `${prefix}${e.name}/`)
            : [[`${prefix}${e.name}`, path.join(dir, e.name)]]);
}

// Script text as an inline <script>: "</script" and "<!--" would end or confuse the element.
function inlineScript(text, name) {
    const safe = text.replace(/<\/(script)/gi, "<\\/$1").replace(/<!--/g, "<\\!--");
    if (/<\/script|<!--/i.test(safe)) throw new Error(`${name} cannot be put inside the page`);
    return `<script>\n${safe}\n</script>`;
}

const example = Object.fromEntries(files(exampleFolder).map(([name, file]) =>
    [name, fs.readFileSync(file).toString("base64")]));
const exampleScript = `window.DAYPLATE_EXAMPLE = ${JSON.stringify(example).replace(/</g, "\\u003c")};`;

let html = fs.readFileSync(template, "utf8");
const put = (marker, text) => {
    if (!html.includes(marker)) throw new Error(`${template} has no ${marker}`);
    html = html.replace(marker, () => text);
};
put('<link rel="stylesheet" href="style.css">', `<style>\n${fs.readFileSync(styles, "utf8")}</style>`);
put('<script src="app.js"></script>', [
    inlineScript(fs.readFileSync(program, "utf8"), program),
    inlineScript(exampleScript, "the example stick"),
    inlineScript(fs.readFileSync(script, "utf8"), script),
].join("\n"));
fs.writeFileSync(out, html);
