// One change to a memory stick's files, all or nothing: the layer every command that writes to
// a stick goes through (install, uninstall, import, and any later command).
//
//   std::string why;
//   auto change = stickfs::Change::begin(stick, why); // the lock, and an interrupted run settled
//   if (!change) return refuse(why, change_refusal_status(...));  // busy: exit 2, nothing changed
//   change->put_file(folder / "msg01.txt", bytes);     // as many files and folders as needed
//   if (std::string e = change->commit(); !e.empty()) ... // failed: every file as it was
//   for (auto& n : change->notes()) print(n);           // what else was done (a link's target...)
//
// commit writes every new file, and a backup copy of every file it replaces, beside its target
// and flushes them; writes the journal (journal.h); then renames each into place, flushes the
// folders, and removes the backups and the journal. When a step fails, every file already
// replaced is put back before commit returns. Temporaries that an interrupted run left in the
// folders of the change are removed. The lock is released when the Change is destroyed.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/companion/stickfs/stick_lock.h"

namespace stickfs {

namespace fs = std::filesystem;

class Change {
  public:
    enum class Refusal {
        none,
        busy,    // another command holds the stick's lock
        journal, // a journal this program does not take as its own: bad input, left alone
        failed,  // a write failed: the lock could not be made, or settling a change failed
    };
    // The exit status a command gives for the refusal, the same for every command: 2 for what
    // the stick holds (a live lock, a foreign journal), 1 for a write that failed.
    static int exit_status(Refusal refusal) { return refusal == Refusal::failed ? 1 : 2; }

    // Takes the lock of the stick whose top folder is stick, then settles a change that an
    // interrupted run left (its journal). Null on refusal: why says so, refusal says which.
    static std::unique_ptr<Change> begin(const fs::path& stick, std::string& why,
                                         Refusal* refusal = nullptr);

    // path gets bytes; a file there is replaced, keeping its mode; a symbolic link keeps
    // pointing where it did and its target (which must lie on the stick) is replaced instead.
    void put_file(const fs::path& path, std::string bytes);
    // path becomes a folder holding files (paths relative to it), built beside and moved in with
    // one rename; a folder there is replaced whole.
    void put_folder(const fs::path& path, std::vector<std::pair<fs::path, std::string>> files);

    // Writes everything put, as one. "" when done; otherwise what failed, and nothing is changed.
    std::string commit();

    // Removes the temporaries an interrupted run left in folder (commit does so for the folders
    // it writes in).
    void sweep(const fs::path& folder);

    // What was done besides the files put: a change settled, temporaries removed, a link's
    // target written, a mode kept. One line each, naming the file.
    const std::vector<std::string>& notes() const { return notes_; }

  private:
    struct Put {
        bool folder = false;
        fs::path path;
        std::string bytes;
        std::vector<std::pair<fs::path, std::string>> files;
    };

    Change(fs::path stick, StickLock lock) : stick_(std::move(stick)), lock_(std::move(lock)) {}

    fs::path stick_;
    StickLock lock_;
    std::vector<Put> puts_;
    std::vector<std::string> notes_;
};

} // namespace stickfs
