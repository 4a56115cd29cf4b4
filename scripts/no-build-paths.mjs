// Whether a folder holds a path of the building machine: node scripts/no-build-paths.mjs FOLDER
// PATH... prints each file that holds one of the paths, in its bytes or inside a base64 run (the
// page carries its WebAssembly as base64), and exits 1 if any does.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";

const [folder, ...paths] = process.argv.slice(2);
const needles = paths.filter((p) => p.length > 1).map((p) => Buffer.from(p));
let found = 0;

function holds(bytes) {
    return needles.find((n) => bytes.includes(n));
}

function walk(dir) {
    for (const name of readdirSync(dir)) {
        const path = join(dir, name);
        if (statSync(path).isDirectory()) {
            walk(path);
            continue;
        }
        const bytes = readFileSync(path);
        let hit = holds(bytes);
        // Runs of base64 long enough to be a file inside the file.
        for (const run of hit ? [] : bytes.toString("latin1").matchAll(/[A-Za-z0-9+/]{256,}={0,2}/g)) {
            hit = holds(Buffer.from(run[0], "base64"));
            if (hit) break;
        }
        if (hit) {
            console.log(`${path}: holds ${hit.toString()}`);
            found += 1;
        }
    }
}

walk(folder);
process.exit(found > 0 ? 1 : 0);
