// The journal's text, and finishing or taking back what it lists. Every step of settling is
// safe to repeat, so a run killed while settling is settled again by the next.
#include "tools/companion/stickfs/journal.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>
#include <system_error>

#include "tools/companion/stickfs/fault_hook.h"
#include "tools/companion/stickfs/file_steps.h"
#include "tools/companion/stickfs/stick_read.h"
#include "tools/companion/stickfs/temp_names.h"

namespace stickfs {

namespace {

constexpr const char* head = "dayplate change 1";

std::string relative_text(const fs::path& stick, const fs::path& path) {
    return path.empty() ? "" : path.lexically_relative(stick).string();
}

fs::path absolute_path(const fs::path& stick, const std::string& text) {
    return text.empty() ? fs::path() : stick / text;
}

bool present(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        parts.push_back(line.substr(from, tab - from));
        if (tab == std::string::npos)
            return parts;
        from = tab + 1;
    }
}

std::string finish(const Journal& j) {
    for (const JournalEntry& e : j.entries) {
        if (e.kind == JournalEntry::Kind::tree && present(e.temp) && !e.backup.empty() &&
            present(e.target) && !present(e.backup))
            if (std::string why = rename_over(e.target, e.backup); !why.empty())
                return why;
        if (present(e.temp))
            if (std::string why = rename_over(e.temp, e.target); !why.empty())
                return why;
    }
    return "";
}

std::string take_back(const Journal& j) {
    for (auto it = j.entries.rbegin(); it != j.entries.rend(); ++it) {
        const JournalEntry& e = *it;
        const bool moved_in = !present(e.temp);
        if (e.kind == JournalEntry::Kind::file) {
            if (!e.backup.empty() && present(e.backup)) {
                if (std::string why = rename_over(e.backup, e.target); !why.empty())
                    return why;
            } else if (e.backup.empty() && moved_in) {
                remove_quietly(e.target);
            }
        } else if (e.backup.empty()) {
            if (moved_in)
                remove_quietly(e.target); // there was none before: it is the change's
        } else if (present(e.backup)) {
            // The old folder is still aside, so what stands at the target is the change's.
            remove_quietly(e.target);
            if (std::string why = rename_over(e.backup, e.target); !why.empty())
                return why;
        }
        remove_quietly(e.temp);
    }
    for (auto it = j.folders.rbegin(); it != j.folders.rend(); ++it) {
        std::error_code ignored;
        fs::remove(*it, ignored); // only when empty: nothing of the user's is in it
    }
    return "";
}

} // namespace

std::string write_journal(const fs::path& stick, const Journal& j) {
    std::string text = std::string(head) + "\n";
    for (const fs::path& f : j.folders)
        text += "folder\t" + relative_text(stick, f) + "\n";
    for (const JournalEntry& e : j.entries)
        text += std::string(e.kind == JournalEntry::Kind::file ? "file" : "tree") + "\t" +
                relative_text(stick, e.target) + "\t" + relative_text(stick, e.temp) + "\t" +
                relative_text(stick, e.backup) + "\n";
    if (j.ready)
        text += "ready\n";
    if (j.undo)
        text += "undo\n";
    // Written beside and renamed into place: a journal is never seen half written.
    const fs::path path = stick / journal_name;
    const fs::path temp = temp_beside(path, "journal");
    if (step_fails(Step::journal))
        return path.string() + ": cannot write the journal: " + std::strerror(errno);
    if (std::string why = write_new_file(temp, text, 0644); !why.empty())
        return why;
    if (std::string why = rename_over(temp, path); !why.empty()) {
        remove_quietly(temp);
        return why;
    }
    return flush_folder(stick);
}

std::optional<Journal> read_journal(const fs::path& stick, std::string& error) {
    const fs::path path = stick / journal_name;
    ReadResult r = read_file(path, 1024 * 1024);
    if (r.kind == ReadResult::Kind::missing)
        return std::nullopt;
    if (!r.ok()) {
        error = r.message(path);
        return std::nullopt;
    }
    Journal j;
    std::istringstream in(r.bytes);
    std::string line;
    if (!std::getline(in, line) || line != head) {
        error = path.string() + ": not a journal of this program's";
        return std::nullopt;
    }
    while (std::getline(in, line)) {
        if (in.eof())
            break; // no line end: cut by a kill
        const std::vector<std::string> p = split_tabs(line);
        if (p[0] == "ready")
            j.ready = true;
        else if (p[0] == "undo")
            j.undo = true;
        else if (p[0] == "folder" && p.size() == 2)
            j.folders.push_back(absolute_path(stick, p[1]));
        else if ((p[0] == "file" || p[0] == "tree") && p.size() == 4)
            j.entries.push_back({p[0] == "file" ? JournalEntry::Kind::file : JournalEntry::Kind::tree,
                                 absolute_path(stick, p[1]), absolute_path(stick, p[2]), absolute_path(stick, p[3])});
    }
    return j;
}

void remove_journal(const fs::path& stick) {
    remove_quietly(stick / journal_name);
    (void)flush_folder(stick);
}

std::string settle_journal(const fs::path& stick, const Journal& j, std::vector<std::string>& notes) {
    std::string why;
    if (j.ready && !j.undo) {
        why = finish(j);
        if (!why.empty())
            return why;
        for (const JournalEntry& e : j.entries)
            remove_quietly(e.backup);
    } else if (j.ready) {
        why = take_back(j);
        if (!why.empty())
            return why;
    } else {
        // Nothing was replaced: only the temporaries and the backups go.
        for (const JournalEntry& e : j.entries) {
            remove_quietly(e.temp);
            if (e.kind == JournalEntry::Kind::file)
                remove_quietly(e.backup);
        }
        for (auto it = j.folders.rbegin(); it != j.folders.rend(); ++it) {
            std::error_code ignored;
            fs::remove(*it, ignored);
        }
    }
    std::set<fs::path> folders;
    for (const JournalEntry& e : j.entries)
        folders.insert(e.target.parent_path());
    for (const fs::path& f : folders)
        (void)flush_folder(f); // what stands is settled; a flush that fails changes nothing
    remove_journal(stick);
    std::string names;
    for (const JournalEntry& e : j.entries)
        names += (names.empty() ? "" : ", ") + relative_text(stick, e.target);
    notes.push_back(std::string(j.ready && !j.undo ? "finished" : "took back") +
                    " the change an interrupted run left on " + stick.string() + ": " + names);
    return "";
}

} // namespace stickfs
