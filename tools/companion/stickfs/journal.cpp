// The journal's text, and finishing or taking back what it lists. Every step of settling is
// safe to repeat, so a run killed while settling is settled again by the next.
#include "tools/companion/stickfs/journal.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>
#include <system_error>

#include "tools/companion/i18n/words.h"
#include "tools/companion/stickfs/fault_hook.h"
#include "tools/companion/stickfs/limits.h"
#include "tools/companion/stickfs/file_steps.h"
#include "tools/companion/stickfs/own_names.h"
#include "tools/companion/stickfs/stick_read.h"
#include "tools/companion/stickfs/system_words.h"
#include "tools/companion/stickfs/temp_names.h"

namespace stickfs {

namespace {

constexpr const char* head = "dayplate change 1";

// What to do about a journal this program did not write ({1}: what it is): it holds no change
// of this program's, so deleting it loses nothing, and nothing it names is touched meanwhile.
constexpr const char* foreign_remedy =
    N_("{1}: not a journal this program wrote, so nothing was changed and nothing it names was "
       "touched; delete it (it holds no change of dayplate's) and run the command again");

std::string relative_text(const fs::path& stick, const fs::path& path) {
    return path.empty() ? "" : path.lexically_relative(stick).string();
}

// Every named path below the stick, part by part: none may be a symbolic link, or what the
// journal names would lie elsewhere than it says.
bool through_link(const fs::path& stick, const fs::path& relative) {
    fs::path p = stick;
    for (const fs::path& part : relative) {
        p /= part;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(p, ec);
        if (fs::is_symlink(status))
            return true;
        if (!fs::exists(status))
            return false;
    }
    return false;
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

bool same_bytes(const fs::path& a, const fs::path& b) {
    const ReadResult x = read_file(a, max_data_file_bytes), y = read_file(b, max_data_file_bytes);
    return x.ok() && y.ok() && x.bytes == y.bytes;
}

// Moves what stands at from to a free name beside target that no command removes or writes
// (TARGET.dayplate-unused, -2, -3...): the name, or empty when it could not be moved.
fs::path set_aside(const fs::path& from, const fs::path& target) {
    for (int n = 1; n < 1000; ++n) {
        const fs::path aside = target.string() + ".dayplate-unused" + (n > 1 ? "-" + std::to_string(n) : "");
        if (present(aside))
            continue;
        return rename_over(from, aside).empty() ? aside : fs::path();
    }
    return fs::path();
}

// A target no longer what the change planned over: the user's file stays, the change's goes
// aside, and the note says where (how: what became of the target, a clause of its own).
void keep_users(const fs::path& stick, const JournalEntry& e, const fs::path& from,
                const std::string& how, std::vector<std::string>& notes) {
    const fs::path aside = set_aside(from, e.target);
    notes.push_back(relative_text(stick, e.target) + ": " +
                    (aside.empty()
                         ? i18n::tr("{1}; the change's copy is left as {2}",
                                    {how, from.filename().string()})
                         : i18n::tr("{1}; the change's copy is set aside as {2} (delete it if you "
                                    "do not want it)",
                                    {how, aside.filename().string()})));
}

// The target already holds its new copy's bytes, the copy still beside it: the web page puts a
// file in place by writing it (it has no rename) and removes the copies only once every target
// holds its own, so such a target is the change's and not an edit made since.
bool put_in_by_copy(const JournalEntry& e) {
    return e.kind == JournalEntry::Kind::file && present(e.temp) && same_bytes(e.target, e.temp);
}

// Every target not yet replaced gets its new copy, when it is still what the change planned
// over: a file as its backup holds it, or nothing where the change made a new one.
std::string finish(const fs::path& stick, const Journal& j, std::vector<std::string>& notes) {
    for (const JournalEntry& e : j.entries) {
        if (e.kind == JournalEntry::Kind::tree && present(e.temp) && !e.backup.empty() &&
            present(e.target) && !present(e.backup))
            if (std::string why = rename_over(e.target, e.backup); !why.empty())
                return why;
        if (!present(e.temp))
            continue;
        if (put_in_by_copy(e)) {
            remove_file_quietly(e.temp);
            continue;
        }
        if (e.kind == JournalEntry::Kind::file &&
            (e.backup.empty() ? present(e.target) : !same_bytes(e.target, e.backup))) {
            keep_users(stick, e, e.temp,
                       i18n::tr("changed since the interrupted run planned to replace it: kept "
                                "as it is"),
                       notes);
            continue;
        }
        if (std::string why = rename_over(e.temp, e.target); !why.empty())
            return why;
    }
    return "";
}

// Every target replaced gets back what it held. A journal read from the stick is not this run's
// own, so nothing it names is deleted: what stands at a target goes aside instead.
std::string take_back(const fs::path& stick, const Journal& j, bool own_run,
                      std::vector<std::string>& notes) {
    for (auto it = j.entries.rbegin(); it != j.entries.rend(); ++it) {
        const JournalEntry& e = *it;
        const bool moved_in = !present(e.temp);
        const bool file = e.kind == JournalEntry::Kind::file;
        auto drop_target = [&] {
            if (own_run)
                file ? remove_file_quietly(e.target) : remove_folder_quietly(e.target);
            else if (present(e.target))
                keep_users(stick, e, e.target,
                           i18n::tr("taken back to what it held before the interrupted run"),
                           notes);
        };
        if (file) {
            const bool copied = put_in_by_copy(e);
            if (!moved_in && !copied) {
                // Never replaced: the target stays as it is, edits and all.
                remove_file_quietly(e.temp);
                remove_file_quietly(e.backup);
                continue;
            }
            // A copied target holds exactly the change's bytes, so nothing of the user's goes.
            if (!e.backup.empty() && present(e.backup)) {
                if (!own_run && !copied)
                    drop_target();
                if (std::string why = rename_over(e.backup, e.target); !why.empty())
                    return why;
            } else if (e.backup.empty()) {
                copied ? remove_file_quietly(e.target) : drop_target();
            }
            if (copied)
                remove_file_quietly(e.temp);
            continue;
        }
        if (e.backup.empty()) {
            if (moved_in)
                drop_target(); // there was none before: it is the change's
        } else if (present(e.backup)) {
            // The old folder is still aside, so what stands at the target is the change's.
            drop_target();
            if (std::string why = rename_over(e.backup, e.target); !why.empty())
                return why;
        }
        remove_folder_quietly(e.temp);
    }
    for (auto it = j.folders.rbegin(); it != j.folders.rend(); ++it)
        remove_empty_folder(*it); // nothing of the user's is in it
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
        return path.string() + ": " +
               i18n::tr("cannot write the journal: {1}", {system_words(errno)});
    if (std::string why = write_new_file(temp, text, 0644); !why.empty())
        return why;
    if (std::string why = rename_over(temp, path); !why.empty()) {
        remove_file_quietly(temp);
        return why;
    }
    return flush_folder(stick);
}

std::optional<Journal> read_journal(const fs::path& stick, std::string& error) {
    const fs::path path = stick / journal_name;
    auto foreign = [&](const std::string& what) {
        error = path.string() + ": " + i18n::tr(foreign_remedy, {what});
        return std::nullopt;
    };
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status))
        return std::nullopt;
    if (fs::is_symlink(status))
        return foreign(i18n::tr("a symbolic link, which this program never writes as its journal"));
    ReadResult r = read_file(path, 1024 * 1024);
    if (r.kind == ReadResult::Kind::missing)
        return std::nullopt;
    if (r.kind == ReadResult::Kind::unreadable) {
        error = path.string() + ": " +
                i18n::tr("{1}; nothing was changed: run the command as the user who can read it, "
                         "so that it can finish or take back the change it holds",
                         {r.why});
        return std::nullopt;
    }
    if (!r.ok())
        return foreign(r.why);
    if (r.bytes.empty()) {
        Journal empty;
        empty.empty = true;
        return empty;
    }
    Journal j;
    std::istringstream in(r.bytes);
    std::string line;
    if (!std::getline(in, line) || line != head || in.eof())
        return foreign(i18n::tr("its first line is not \"{1}\"", {head}));
    std::vector<std::string> targets;
    for (int number = 2; std::getline(in, line); ++number) {
        if (in.eof())
            break; // no line end: cut by a kill
        const std::string at = std::to_string(number);
        const std::vector<std::string> p = split_tabs(line);
        if (p.size() == 1 && p[0] == "ready") {
            j.ready = true;
            continue;
        }
        if (p.size() == 1 && p[0] == "undo") {
            j.undo = true;
            continue;
        }
        const bool file = p[0] == "file", tree = p[0] == "tree";
        if (p[0] == "folder" && p.size() == 2) {
            if (!plain_relative(p[1]))
                return foreign(i18n::tr("line {1} names {2}, not a folder inside the stick", {at, p[1]}));
            j.folders.push_back(stick / p[1]);
            continue;
        }
        if (!(file || tree) || p.size() != 4)
            return foreign(i18n::tr("line {1} is not a line of this program's journal", {at}));
        const fs::path target(p[1]), temp(p[2]), backup(p[3]);
        if (file ? !own_file(target) : !own_folder(target))
            return foreign(
                file ? i18n::tr("line {1} names {2}, which is not a file this program writes on "
                                "the stick",
                                {at, p[1]})
                     : i18n::tr("line {1} names {2}, which is not a folder this program writes on "
                                "the stick",
                                {at, p[1]}));
        if (!plain_relative(p[2]) || !temp_of(temp, target, "new"))
            return foreign(i18n::tr("line {1} names {2}, which is not a name this program gives a "
                                    "new copy of {3}",
                                    {at, p[2], p[1]}));
        if (!p[3].empty() && (!plain_relative(p[3]) || !temp_of(backup, target, file ? "backup" : "old")))
            return foreign(i18n::tr("line {1} names {2}, which is not a name this program gives "
                                    "the old copy of {3}",
                                    {at, p[3], p[1]}));
        targets.push_back(p[1]);
        j.entries.push_back({file ? JournalEntry::Kind::file : JournalEntry::Kind::tree, stick / target,
                             stick / temp, p[3].empty() ? fs::path() : stick / backup});
    }
    // A folder the change made holds one of its targets; none other is removed on undo.
    for (const fs::path& f : j.folders) {
        const std::string rel = f.lexically_relative(stick).string();
        bool holds = false;
        for (const std::string& t : targets)
            holds = holds || t.starts_with(rel + "/");
        if (!holds)
            return foreign(i18n::tr("names the folder {1}, which holds none of its files", {rel}));
    }
    for (const fs::path& f : j.folders)
        if (through_link(stick, f.lexically_relative(stick)))
            return foreign(i18n::tr("names {1}, which lies through a symbolic link",
                                    {f.lexically_relative(stick).string()}));
    for (const JournalEntry& e : j.entries)
        for (const fs::path& named : {e.target, e.temp, e.backup})
            if (!named.empty() && through_link(stick, named.lexically_relative(stick)))
                return foreign(i18n::tr("names {1}, which is or lies through a symbolic link",
                                        {named.lexically_relative(stick).string()}));
    return j;
}

void remove_journal(const fs::path& stick) {
    remove_file_quietly(stick / journal_name);
    (void)flush_folder(stick);
}

std::string pending_words(const fs::path& stick, const Journal& j) {
    if (j.empty)
        return i18n::tr("an empty journal, which a run stopped before it wrote any change leaves: it "
                        "holds nothing, and the next install, uninstall, import or holidays removes it");
    std::string changed, old;
    for (const JournalEntry& e : j.entries) {
        // Its new copy moved in (nothing is moved in before "ready").
        const bool moved = j.ready && (!present(e.temp) || put_in_by_copy(e));
        (moved ? changed : old) += std::string((moved ? changed : old).empty() ? "" : ", ") +
                                   relative_text(stick, e.target);
    }
    const std::string what =
        j.ready && !j.undo ? i18n::tr("a change that a command stopped part way; the next install, "
                                      "uninstall, import or holidays finishes it")
                           : i18n::tr("a change that a command stopped part way; the next install, "
                                      "uninstall, import or holidays takes it back");
    if (changed.empty() && old.empty())
        return what; // a journal of no file
    const std::string reads =
        old.empty()       ? i18n::tr("Until then the console reads the change's new {1}", {changed})
        : changed.empty() ? i18n::tr("Until then the console reads {1} as they were", {old})
                          : i18n::tr("Until then the console reads the change's new {1}, and {2} "
                                     "as they were",
                                     {changed, old});
    return i18n::tr("{1}. {2}", {what, reads});
}

std::string settle_journal(const fs::path& stick, const Journal& j, std::vector<std::string>& notes,
                           bool own_run) {
    if (j.empty) {
        remove_journal(stick);
        notes.push_back((stick / journal_name).string() + ": " +
                        i18n::tr("removed an empty journal, which a run stopped before it wrote any "
                                 "change leaves: it held nothing"));
        return "";
    }
    std::string why;
    std::vector<std::string> kept;
    if (j.ready && !j.undo) {
        why = finish(stick, j, kept);
        if (!why.empty())
            return why;
        for (const JournalEntry& e : j.entries)
            if (e.kind == JournalEntry::Kind::file)
                remove_file_quietly(e.backup);
            else
                remove_folder_quietly(e.backup); // the old folder, set aside by the change itself
    } else if (j.ready) {
        why = take_back(stick, j, own_run, kept);
        if (!why.empty())
            return why;
    } else {
        // Nothing was replaced: only the temporaries and the backups go.
        for (const JournalEntry& e : j.entries) {
            if (e.kind == JournalEntry::Kind::file) {
                remove_file_quietly(e.temp);
                remove_file_quietly(e.backup);
            } else {
                remove_folder_quietly(e.temp);
            }
        }
        for (auto it = j.folders.rbegin(); it != j.folders.rend(); ++it)
            remove_empty_folder(*it);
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
    notes.push_back(j.ready && !j.undo
                        ? i18n::tr("finished the change an interrupted run left on {1}: {2}",
                                   {stick.string(), names})
                        : i18n::tr("took back the change an interrupted run left on {1}: {2}",
                                   {stick.string(), names}));
    notes.insert(notes.end(), kept.begin(), kept.end());
    return "";
}

} // namespace stickfs
