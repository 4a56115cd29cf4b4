// Plan (targets checked, links followed, names chosen), journal, stage, mark ready, replace,
// finish; a failure before "ready" discards the temporaries, one after it takes the change back.
#include "tools/companion/stickfs/change.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>

#include "tools/companion/i18n/words.h"
#include "tools/companion/stickfs/file_steps.h"
#include "tools/companion/stickfs/journal.h"
#include "tools/companion/stickfs/own_names.h"
#include "tools/companion/stickfs/system_words.h"
#include "tools/companion/stickfs/temp_names.h"

namespace stickfs {

namespace {

std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

bool inside(const fs::path& path, const fs::path& stick) {
    const fs::path rel = path.lexically_relative(stick);
    return !rel.empty() && *rel.begin() != "..";
}

bool plain_name(const fs::path& path) {
    const std::string s = path.string();
    return s.find('\t') == std::string::npos && s.find('\n') == std::string::npos;
}

// Bytes in whole KiB, rounded up: a stick's room is counted in clusters anyway.
std::string kib(std::uintmax_t bytes) {
    return std::to_string((bytes + 1023) / 1024) + " KiB";
}

} // namespace

std::unique_ptr<Change> Change::begin(const fs::path& stick, std::string& why, Refusal* refusal) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::absolute(stick, ec), ec);
    StickLock::Refusal r = StickLock::Refusal::none;
    std::optional<StickLock> lock = StickLock::take(root, r, why);
    if (!lock) {
        if (refusal)
            *refusal = r == StickLock::Refusal::busy ? Refusal::busy : Refusal::failed;
        return nullptr;
    }
    std::unique_ptr<Change> change(new Change(root, std::move(*lock)));
    std::string error;
    if (std::optional<Journal> journal = read_journal(root, error)) {
        error = settle_journal(root, *journal, change->notes_);
        if (!error.empty()) {
            why = i18n::tr("{1} (while settling the change an interrupted run left; nothing "
                           "else was changed)",
                           {error});
            if (refusal)
                *refusal = Refusal::failed;
            return nullptr;
        }
    } else if (!error.empty()) {
        why = error;
        if (refusal)
            *refusal = Refusal::journal;
        return nullptr;
    }
    change->sweep(root);
    if (refusal)
        *refusal = Refusal::none;
    return change;
}

void Change::put_file(const fs::path& path, std::string bytes) {
    puts_.push_back({false, path, std::move(bytes), {}});
}

void Change::put_folder(const fs::path& path, std::vector<std::pair<fs::path, std::string>> files) {
    puts_.push_back({true, path, "", std::move(files)});
}

void Change::sweep(const fs::path& folder) {
    std::vector<fs::path> found = temporaries_in(folder);
    if (found.empty())
        return;
    std::string names;
    for (const fs::path& t : found) {
        // By its exact name: a folder only where this program makes one, never anything else.
        std::error_code ec;
        const bool folder = fs::is_directory(fs::symlink_status(t, ec));
        if (folder && !is_folder_temporary(t.filename().string()))
            continue;
        if (folder)
            remove_folder_quietly(t);
        else
            remove_file_quietly(t);
        names += (names.empty() ? "" : ", ") + t.filename().string();
    }
    if (names.empty())
        return;
    notes_.push_back(folder.string() + ": " +
                     i18n::tr("removed what an interrupted run left: {1}", {names}));
}

std::string Change::commit() {
    Journal journal;
    std::vector<mode_t> modes;
    std::set<fs::path> folders;
    std::error_code ec;

    // The plan: every target checked before anything is written.
    for (const Put& put : puts_) {
        fs::path target = fs::absolute(put.path, ec);
        target = fs::weakly_canonical(target.parent_path(), ec) / target.filename();
        const fs::file_status link = fs::symlink_status(target, ec);
        if (!put.folder && fs::is_symlink(link)) {
            const fs::path pointed = fs::weakly_canonical(target, ec);
            if (ec || !inside(pointed, stick_))
                return put.path.string() + ": " +
                       i18n::tr("a link to {1}, which is not on the memory stick: not written",
                                {pointed.string()});
            notes_.push_back(put.path.string() + ": " +
                             i18n::tr("a link to {1}: wrote its target, the link stays as it is",
                                      {pointed.string()}));
            target = pointed;
        }
        const fs::path relative = target.lexically_relative(stick_);
        if (!inside(target, stick_) || !plain_name(target) ||
            !(put.folder ? own_folder(relative) : own_file(relative)))
            return put.path.string() + ": " +
                   i18n::tr("not a name this program writes on the stick {1}", {stick_.string()});
        const fs::file_status status = fs::symlink_status(target, ec);
        const bool there = fs::exists(status);
        if (there && put.folder && !fs::is_directory(status))
            return target.string() + ": " + i18n::tr("not a folder: not replaced");
        if (there && !put.folder && !fs::is_regular_file(status))
            return target.string() + ": " +
                   (fs::is_directory(status)
                        ? i18n::tr("a folder where a file should be: not replaced")
                        : i18n::tr("not a regular file where a file should be: not replaced"));
        mode_t mode = 0644;
        if (there && !put.folder) {
            struct stat info {};
            if (::stat(target.c_str(), &info) == 0)
                mode = info.st_mode & 07777;
            if ((mode & 0222) == 0)
                notes_.push_back(target.string() + ": " +
                                 i18n::tr("kept its mode {1} (read-only): replaced all the same, "
                                          "as a file of the same mode",
                                          {octal(mode)}));
        }
        // Folders to make, outermost first.
        std::vector<fs::path> missing;
        for (fs::path p = target.parent_path(); inside(p, stick_) && !fs::exists(p, ec);
             p = p.parent_path())
            missing.insert(missing.begin(), p);
        for (const fs::path& m : missing)
            if (folders.insert(m).second)
                journal.folders.push_back(m);
        JournalEntry e;
        e.kind = put.folder ? JournalEntry::Kind::tree : JournalEntry::Kind::file;
        e.target = target;
        e.temp = temp_beside(target, "new");
        if (there)
            e.backup = temp_beside(target, put.folder ? "old" : "backup");
        journal.entries.push_back(e);
        modes.push_back(mode);
    }
    for (const JournalEntry& e : journal.entries)
        sweep(e.target.parent_path());
    if (journal.entries.empty())
        return "";

    // The room the new files and the backups take, each to whole blocks of the file system, and
    // the room free before any is written.
    std::uintmax_t needed = 0, free = 0, block = 1;
    if (struct statvfs info {}; ::statvfs(stick_.c_str(), &info) == 0) {
        free = static_cast<std::uintmax_t>(info.f_bavail) * info.f_frsize;
        block = info.f_frsize > 0 ? info.f_frsize : 1;
    }
    auto blocks = [&](std::uintmax_t bytes) { return (bytes + block - 1) / block * block; };
    for (std::size_t i = 0; i < journal.entries.size(); ++i) {
        const Put& put = puts_[i];
        needed += blocks(put.bytes.size());
        for (const auto& file : put.files)
            needed += blocks(file.second.size());
        if (!put.folder && !journal.entries[i].backup.empty())
            if (const std::uintmax_t size = fs::file_size(journal.entries[i].target, ec); !ec)
                needed += blocks(size);
    }
    // A full stick is said as such, with the room wanted, rather than by the temporary that
    // could not be written.
    auto in_words = [&](const std::string& why) {
        if (why.find(system_words(ENOSPC)) == std::string::npos)
            return why;
        if (needed > free)
            return stick_.string() + ": " +
                   i18n::tr("the memory stick is full ({1}): the change writes {2} and {3} are "
                            "free, so {4} more room is needed: make room on the stick and run "
                            "again",
                            {system_words(ENOSPC), kib(needed), kib(free), kib(needed - free)});
        return stick_.string() + ": " +
               i18n::tr("the memory stick is full ({1}): the change writes {2}, and the stick ran "
                        "out of room while writing it: make room on the stick and run again",
                        {system_words(ENOSPC), kib(needed)});
    };
    auto discard = [&](const std::string& why) {
        std::vector<std::string> ignored;
        (void)settle_journal(stick_, journal, ignored, true);
        return i18n::tr("{1}; nothing was changed", {in_words(why)});
    };
    if (std::string why = write_journal(stick_, journal); !why.empty())
        return discard(why);
    for (const fs::path& f : journal.folders)
        if (std::string why = make_folder(f); !why.empty())
            return discard(why);
    for (std::size_t i = 0; i < journal.entries.size(); ++i) {
        const JournalEntry& e = journal.entries[i];
        const Put& put = puts_[i];
        std::string why;
        if (!put.folder) {
            why = write_new_file(e.temp, put.bytes, modes[i]);
            if (why.empty() && !e.backup.empty())
                why = copy_to_new_file(e.target, e.backup);
        } else {
            why = make_folder(e.temp);
            for (const auto& [name, bytes] : put.files) {
                if (!why.empty())
                    break;
                for (fs::path p = e.temp; const fs::path& part : name.parent_path()) {
                    p /= part;
                    if (!fs::exists(p, ec))
                        why = make_folder(p);
                }
                if (why.empty())
                    why = write_new_file(e.temp / name, bytes, 0644);
            }
            if (why.empty())
                why = flush_folder(e.temp);
        }
        if (!why.empty())
            return discard(why);
    }
    std::set<fs::path> parents;
    for (const JournalEntry& e : journal.entries)
        parents.insert(e.target.parent_path());
    for (const fs::path& p : parents)
        if (std::string why = flush_folder(p); !why.empty())
            return discard(why);
    journal.ready = true;
    if (std::string why = write_journal(stick_, journal); !why.empty()) {
        journal.ready = false;
        return discard(why);
    }

    // The replacements; a failure takes back those done.
    auto take_back = [&](const std::string& why) {
        journal.undo = true;
        // Should marking fail, the run still takes the change back below; only a kill during
        // that would leave the journal saying "finish".
        if (!write_journal(stick_, journal).empty())
            (void)write_journal(stick_, journal);
        std::vector<std::string> ignored;
        const std::string undo_failed = settle_journal(stick_, journal, ignored, true);
        if (!undo_failed.empty())
            return i18n::tr("{1}; and putting the files back failed: {2} (the next install, "
                            "uninstall, import or holidays takes the change back)",
                            {why, undo_failed});
        return i18n::tr("{1}; nothing was changed", {why});
    };
    for (const JournalEntry& e : journal.entries) {
        if (e.kind == JournalEntry::Kind::tree && !e.backup.empty())
            if (std::string why = rename_over(e.target, e.backup); !why.empty())
                return take_back(why);
        if (std::string why = rename_over(e.temp, e.target); !why.empty())
            return take_back(why);
    }
    for (const fs::path& p : parents)
        if (std::string why = flush_folder(p); !why.empty())
            return take_back(why);
    // Done: the backups and the journal go. A failure from here on is settled as finished.
    for (const JournalEntry& e : journal.entries)
        if (e.kind == JournalEntry::Kind::file)
            remove_file_quietly(e.backup);
        else
            remove_folder_quietly(e.backup);
    remove_journal(stick_);
    puts_.clear();
    return "";
}

} // namespace stickfs
