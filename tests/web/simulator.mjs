// The simulator program's side of the web tests beside its screen (screen.mjs): sticks made for
// a test, zipped as a user would pick them, and the program's agenda for them.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { execFileSync, spawnSync } from "node:child_process";
import { tempFolder, webRequire } from "./browser.mjs";
import { sim } from "./screen.mjs";

const { zipSync } = webRequire("fflate");

// A stick folder with these data files (name -> bytes or text).
export function stickWith(files) {
    const stick = tempFolder();
    const data = path.join(stick, "seplugins/dayplate");
    fs.mkdirSync(data, { recursive: true });
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(data, name), bytes);
    return stick;
}

// The same files as a .zip of the stick, written to a file the page's file input can be given.
export function stickZip(name, files) {
    const zip = {};
    for (const [n, b] of Object.entries(files))
        zip[`seplugins/dayplate/${n}`] = typeof b === "string" ? new TextEncoder().encode(b) : b;
    const file = path.join(tempFolder(), name);
    fs.writeFileSync(file, zipSync(zip));
    return file;
}

export function simAgenda(stick, from, days) {
    return execFileSync(sim, ["agenda", stick, "--from", from, "--days", String(days)], { encoding: "utf8" });
}

// The agenda with what it says of the stick's files on stderr after the days, the files named
// from the stick's top as the page names them.
export function simAgendaSaid(stick, from, days) {
    const r = spawnSync(sim, ["agenda", stick, "--from", from, "--days", String(days)], { encoding: "utf8" });
    assert.equal(r.status, 0, r.stderr);
    return r.stdout + r.stderr.replaceAll(`${stick}/`, "");
}
