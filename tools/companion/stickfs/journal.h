// The journal of a change: STICK/dayplate.journal, written before the first temporary and kept
// until the last replacement is done, so that the next command that changes the stick can finish
// or undo a change that a killed run left part way. It lists every target with its temporary
// and its backup, relative to the stick's top folder:
//
//   dayplate change 1
//   folder<TAB>PATH                          a folder the change makes (removed on undo)
//   file<TAB>TARGET<TAB>TEMPORARY<TAB>BACKUP   BACKUP empty: TARGET did not exist
//   tree<TAB>TARGET<TAB>TEMPORARY<TAB>ASIDE    a folder moved in whole; ASIDE: where the old one goes
//   ready                                    every temporary and backup written and flushed
//   undo                                     a replacement failed: the change is being taken back
//
// Without "ready" nothing was replaced: the temporaries are removed. With "ready" and without
// "undo" the change is finished; with "undo" it is taken back. A command puts a file in place by
// renaming its temporary; the web page, which cannot rename, writes the target and removes the
// temporaries once every target holds its bytes: a target equal to its temporary is put in place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stickfs {

namespace fs = std::filesystem;

inline constexpr const char* journal_name = "dayplate.journal";

struct JournalEntry {
    enum class Kind { file, tree } kind = Kind::file;
    fs::path target, temp, backup; // absolute; backup empty when there is none
};

struct Journal {
    std::vector<fs::path> folders; // made by the change, outermost first
    std::vector<JournalEntry> entries;
    bool ready = false;
    bool undo = false;
    // The file is empty: what a run leaves when it is stopped between creating the journal and
    // writing it (the web page cannot write a file whole in one step). It names nothing and
    // nothing was written before it, so settling only removes it.
    bool empty = false;
};

// "" or what failed. The file is written whole and flushed before this returns.
std::string write_journal(const fs::path& stick, const Journal& journal);
// The journal there, if any; a line cut by a kill is left out.
std::optional<Journal> read_journal(const fs::path& stick, std::string& error);
void remove_journal(const fs::path& stick);

// The journal's change in words, for a command that reads the stick as it is (doctor, check,
// agenda): which way the next command settles it, which of its files already hold the change's
// bytes and which are still as they were.
std::string pending_words(const fs::path& stick, const Journal& journal);

// Brings an interrupted change to an end: finished when it was ready, else taken back. A target
// that is no longer what the change planned over (the user edited it since) is kept, and the
// change's copy set aside beside it. own_run: the journal is this run's own, not read from the
// stick, so what it made may be deleted; otherwise nothing it names is deleted but a temporary.
// Adds to notes what was done. "" or what failed (the journal then stays for the next run).
std::string settle_journal(const fs::path& stick, const Journal& journal,
                           std::vector<std::string>& notes, bool own_run = false);

} // namespace stickfs
