// Writing into a folder the user opened in the page (the File System Access API).

// Carries changes into a folder the user opened, all or nothing: every file written aside first
// (a writable writes to a file of its own until it is closed), then each put in place; on a
// failure the files already put in place get their bytes back and what was made is removed.
// changes: {folders: paths to make, files: [path, bytes]}; before: Map path -> bytes as they were.
export async function writeAll(root, changes, before) {
    const made = []; // folders and files this made, in order
    const writers = [];
    const folder = async (path) => {
        let dir = root;
        let sofar = "";
        for (const part of path ? path.split("/") : []) {
            sofar = sofar ? `${sofar}/${part}` : part;
            try {
                dir = await dir.getDirectoryHandle(part);
            } catch {
                dir = await dir.getDirectoryHandle(part, { create: true });
                made.push({ path: sofar, parent: sofar.slice(0, Math.max(0, sofar.lastIndexOf("/"))), name: part });
            }
        }
        return dir;
    };
    try {
        for (const f of changes.folders) await folder(f);
        // Each file written aside (a writable writes to a file of its own until it is closed).
        for (const [path, bytes] of changes.files) {
            const cut = path.lastIndexOf("/");
            const dir = await folder(path.slice(0, Math.max(0, cut)));
            const name = path.slice(cut + 1);
            const existed = before.has(path);
            const handle = await dir.getFileHandle(name, { create: true });
            if (!existed) made.push({ path, parent: path.slice(0, Math.max(0, cut)), name });
            const w = await handle.createWritable();
            writers.push({ w, path, handle, closed: false });
            await w.write(bytes);
        }
        // Then put in place.
        for (const x of writers) {
            await x.w.close();
            x.closed = true;
        }
    } catch (e) {
        for (const x of writers) {
            try {
                if (!x.closed) await x.w.abort();
                else if (before.has(x.path)) {
                    const w = await x.handle.createWritable();
                    await w.write(before.get(x.path));
                    await w.close();
                }
            } catch { /* the message below names what was meant */ }
        }
        for (const m of made.reverse()) {
            try {
                await (await folder(m.parent)).removeEntry(m.name, { recursive: true });
            } catch { /* as above */ }
        }
        throw e;
    }
}
