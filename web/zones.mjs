// Packs the zone database laid out by web/zoneinfo.sh into one script, dayplate-zones.js, that the
// page loads (a <script> element, which file:// allows) when a calendar is first imported: the
// zone files' bytes in one base64 text with each file's place in it, and the links.
// node web/zones.mjs ZONES_FOLDER OUT.js
import fs from "node:fs";
import path from "node:path";

const [folder, out] = process.argv.slice(2);
if (!folder || !out) {
    console.error("usage: node web/zones.mjs ZONES_FOLDER OUT.js");
    process.exit(2);
}
const top = path.join(folder, "zoneinfo");
const names = [];
const walk = (dir, prefix) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
        if (e.isDirectory()) walk(path.join(dir, e.name), `${prefix}${e.name}/`);
        else names.push(prefix + e.name);
    }
};
walk(top, "");
const parts = [];
const files = [];
let at = 0;
for (const name of names) {
    const bytes = fs.readFileSync(path.join(top, name));
    files.push([name, at, bytes.length]);
    parts.push(bytes);
    at += bytes.length;
}
const links = fs.readFileSync(path.join(folder, "zoneinfo-links.txt"), "utf8").split("\n").filter(Boolean)
    .map((line) => line.split(" "));
const zones = { files, links, data: Buffer.concat(parts).toString("base64") };
fs.writeFileSync(out, "// The zone database for the calendar import (Debian's tzdata): see web/zones.mjs.\n" +
    `globalThis.dayplateZones = ${JSON.stringify(zones)};\n`);
