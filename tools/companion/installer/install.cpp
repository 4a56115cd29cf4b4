// Install and uninstall. Every change is planned first, under the stick's lock, and then made
// as one change of the stick layer (stickfs/change.h): all of it or none.
#include "tools/companion/installer/install.h"

#include <algorithm>

#include "tools/companion/i18n/words.h"
#include "tools/companion/installer/module_file.h"
#include "tools/companion/installer/partial_copy.h"
#include "tools/companion/installer/plugin_list.h"
#include "tools/companion/stickfs/change.h"
#include "tools/companion/stickfs/limits.h"
#include "tools/companion/stickfs/system_words.h"

namespace installer {

namespace {

// A refusal: its words, naming the file, and its rule (checker/rules.cpp).
Outcome refused(const char* rule, std::string error, int status = 2) {
    return {status, {}, std::move(error), rule};
}

// A write that failed: the stick is as it was, the input was not at fault.
Outcome write_failed(std::string error) {
    return refused("write-failed", std::move(error), 1);
}

// The stick layer's "PATH: what" as the installer's "PATH: error: what".
std::string as_error(const std::string& message) {
    const std::size_t colon = message.find(": ");
    return colon == std::string::npos ? "error: " + message
                                      : message.substr(0, colon + 2) + "error: " + message.substr(colon + 2);
}

std::string line_place(const fs::path& list, int line) {
    return list.string() + (line > 0 ? ":" + std::to_string(line) : "");
}

// A change to a line in words: what was done (ListChange::what) to the line's path.
std::string change_words(const ListChange& c) {
    if (!c.why.empty())
        return i18n::tr("disabled {1} ({2})", {c.path, c.why}); // only a near line has a reason
    const char* words = c.what == "enabled"    ? N_("enabled {1}")
                        : c.what == "disabled" ? N_("disabled {1}")
                        : c.what == "removed"  ? N_("removed {1}")
                                               : N_("added {1}");
    return i18n::tr(words, {c.path});
}

void say_changes(const fs::path& list, const std::vector<ListChange>& changes, Outcome& out) {
    for (const ListChange& c : changes)
        out.said.push_back(line_place(list, c.line > 0 ? c.line : c.new_line) + ": " +
                           change_words(c));
}

// The list file as it stands (empty when it does not exist yet) and read by the firmware's rules.
bool load_list(const fs::path& path, std::optional<std::string>& old, PluginList& list,
               std::string& error) {
    stickfs::ReadResult r = stickfs::read_file(path, stickfs::max_list_bytes);
    if (r.kind == stickfs::ReadResult::Kind::too_large) {
        std::error_code ec;
        error = path.string() + ": error: " +
                i18n::tr("the plugin list is {1} bytes, too large for a plugin list",
                         {std::to_string(fs::file_size(path, ec))});
        return false;
    }
    if (r.kind != stickfs::ReadResult::Kind::missing && !r.ok()) {
        error = path.string() + ": error: " + i18n::tr("cannot read the plugin list: {1}", {r.why});
        return false;
    }
    if (r.ok())
        old = std::move(r.bytes);
    std::string why;
    if (!parse_list_file(old.value_or(""), path.filename().string(), list, why)) {
        error = path.string() + ": error: " + why;
        return false;
    }
    return true;
}

// What the tools write they must be able to read again: a list past the limit is refused.
std::optional<std::string> too_large_after(const fs::path& path, const std::string& bytes) {
    if (bytes.size() <= stickfs::max_list_bytes)
        return std::nullopt;
    return path.string() + ": error: " +
           i18n::tr("the plugin list would grow to {1} bytes, past the {2} KiB a plugin list may "
                    "hold; nothing was changed (remove lines it no longer needs)",
                    {std::to_string(bytes.size()), std::to_string(stickfs::max_list_bytes / 1024)});
}

// What install and uninstall both do first: take the stick's lock (what is read of it stays so
// until the change is made) and find the plugin lists on it. A refusal, if either fails.
std::optional<Outcome> hold_stick(const fs::path& stick, const std::optional<fs::path>& list,
                                  std::unique_ptr<stickfs::Change>& change,
                                  std::vector<fs::path>& lists) {
    std::string why;
    stickfs::Change::Refusal refusal = stickfs::Change::Refusal::none;
    change = stickfs::Change::begin(stick, why, &refusal);
    if (!change)
        return refused(refusal == stickfs::Change::Refusal::busy      ? "stick-locked"
                       : refusal == stickfs::Change::Refusal::journal ? "journal-refused"
                                                                      : "write-failed",
                       as_error(why), stickfs::Change::exit_status(refusal));
    const char* rule = nullptr;
    if (!plugin_lists(stick, list, lists, why, &rule))
        return refused(rule, why);
    return std::nullopt;
}

// Files of the example folder by their place in it.
bool example_files(const fs::path& folder, std::vector<std::pair<fs::path, std::string>>& files,
                   std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = folder.string() + ": error: " +
                i18n::tr("no example data folder here (give --example DIR)");
        return false;
    }
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec))
            continue;
        if (files.size() >= stickfs::max_example_files) {
            error = folder.string() + ": error: " +
                    i18n::tr("more than {1} files: not an example data folder",
                             {std::to_string(stickfs::max_example_files)});
            return false;
        }
        stickfs::ReadResult r = stickfs::read_file(it->path(), stickfs::max_data_file_bytes);
        if (!r.ok()) {
            error = r.message(it->path());
            error.insert(it->path().string().size() + 2, "error: ");
            return false;
        }
        files.emplace_back(it->path().lexically_relative(folder), std::move(r.bytes));
    }
    if (ec) {
        error = folder.string() + ": error: " + i18n::tr("cannot read the folder: {1}", {stickfs::system_words(ec)});
        return false;
    }
    std::sort(files.begin(), files.end());
    return true;
}

} // namespace

bool plugin_lists(const fs::path& stick, const std::optional<fs::path>& list,
                  std::vector<fs::path>& lists, std::string& error, const char** rule) {
    const char* ignored = nullptr;
    const char*& refusal = rule != nullptr ? *rule : ignored;
    lists.clear();
    if (list) {
        // A relative path names a file on the stick, each part found as the stick finds it.
        fs::path path = stick;
        if (list->is_absolute()) {
            path = *list;
        } else {
            for (const fs::path& part : list->lexically_normal()) {
                const auto found = part == ".." ? std::nullopt : find_entry(path, part.string());
                path = found.value_or(path / part);
            }
        }
        std::error_code ec;
        const fs::path rel =
            fs::weakly_canonical(path, ec).lexically_relative(fs::weakly_canonical(stick, ec));
        if (ec || rel.empty() || *rel.begin() == "..") {
            error = path.string() + ": error: " +
                    i18n::tr("--list must name a file on the memory stick {1}", {stick.string()});
            refusal = "list-option";
            return false;
        }
        if (fs::is_directory(path, ec)) {
            error = path.string() + ": error: " + i18n::tr("--list names a folder, not a list file");
            refusal = "list-option";
            return false;
        }
        lists.push_back(path);
        return true;
    }
    const auto seplugins = find_entry(stick, "seplugins");
    if (!seplugins)
        return true;
    for (const char* name : {"plugins.txt", "vsh.txt"}) {
        std::error_code ec;
        // Anything there but a folder is a list: reading it then says what it is (a FIFO...).
        // A folder of a list's name is named, rather than passed over as if no list were there.
        if (auto found = find_entry(*seplugins, name); found && fs::is_directory(*found, ec)) {
            error = found->string() + ": error: " +
                    i18n::tr("a folder, not a plugin list: the firmware reads no list from it; "
                             "remove or rename the folder, or give the list with --list");
            refusal = "list-is-folder";
            return false;
        } else if (found) {
            lists.push_back(*found);
        }
    }
    return true;
}

Outcome install(const InstallOptions& options) {
    if (auto why = not_a_stick(options.stick))
        return refused("not-a-stick", *why);

    stickfs::ReadResult module_file = stickfs::read_file(options.module, stickfs::max_module_bytes);
    if (module_file.kind == stickfs::ReadResult::Kind::missing ||
        module_file.kind == stickfs::ReadResult::Kind::unreadable)
        return refused("module-unreadable", options.module.string() + ": error: " +
                       i18n::tr("cannot read the module (build it with scripts/build-console.sh, "
                                "or give --module FILE)"));
    if (!module_file.ok())
        return refused("not-a-module", options.module.string() + ": error: " +
                       i18n::tr("not a module to install: {1}", {module_file.why}));
    const std::string& module = module_file.bytes;
    if (auto why = module_problem(options.module))
        return refused("not-a-module", options.module.string() + ": error: " +
                       i18n::tr("not a module to install: {1}", {*why}));

    std::unique_ptr<stickfs::Change> change;
    std::vector<fs::path> lists;
    if (auto refusal = hold_stick(options.stick, options.list, change, lists))
        return *refusal;
    std::string error;
    const fs::path seplugins_guess = options.stick / "seplugins";
    if (lists.empty())
        return refused("no-plugin-list", seplugins_guess.string() + ": error: " +
                       i18n::tr("no plugin list (vsh.txt or plugins.txt) here; the firmware "
                                "decides which it reads: give --list seplugins/vsh.txt for PATH 1 "
                                "lines or --list seplugins/plugins.txt for vsh, PATH, on lines"));
    if (lists.size() > 1)
        return refused("two-plugin-lists", lists[0].string() + ": error: " +
                       i18n::tr("both {1} and {2} are here; give the one your firmware reads "
                                "with --list",
                                {lists[0].filename().string(), lists[1].filename().string()}));
    const fs::path list_path = lists[0];
    std::optional<std::string> old_list;
    PluginList list;
    if (!load_list(list_path, old_list, list, error))
        return refused("list-unreadable", error);
    std::vector<ListChange> changes;
    const std::string new_list = install_edit(list, changes);
    if (auto why = too_large_after(list_path, new_list))
        return refused("list-too-large", *why);

    std::error_code ec;
    const auto seplugins_found = find_entry(options.stick, "seplugins");
    const fs::path seplugins = seplugins_found.value_or(seplugins_guess);
    if (seplugins_found && !fs::is_directory(*seplugins_found, ec))
        return refused("in-the-way", seplugins.string() + ": error: " +
                       i18n::tr("a file where the plugin folder should be"));
    if (!fs::is_directory(list_path.parent_path(), ec) && list_path.parent_path() != seplugins)
        return refused("in-the-way", list_path.parent_path().string() + ": error: " +
                       i18n::tr("no such folder for the list"));
    change->sweep(seplugins);
    const fs::path module_path =
        find_entry(seplugins, "dayplate.prx").value_or(seplugins / "dayplate.prx");
    stickfs::ReadResult old_module = stickfs::read_file(module_path, stickfs::max_module_bytes);
    const auto data_found = find_entry(seplugins, "dayplate");
    if (data_found && !fs::is_directory(*data_found, ec))
        return refused("in-the-way", data_found->string() + ": error: " +
                       i18n::tr("a file where the data folder should be"));
    std::optional<std::string> partial;
    if (data_found) {
        change->sweep(*data_found);
        partial = partial_example_copy(*data_found, options.example);
    }
    std::vector<std::pair<fs::path, std::string>> examples;
    if ((!data_found || partial) && !example_files(options.example, examples, error))
        return refused("example-unreadable", error);

    // The glyph file goes with the module: into the new folder, or beside the user's files.
    std::optional<fs::path> glyph_path;
    std::optional<std::string> old_glyphs;
    if (options.glyph_file) {
        if (!data_found || partial) {
            std::erase_if(examples, [](const auto& f) { return f.first == glyph_file_in_data_folder; });
            examples.emplace_back(glyph_file_in_data_folder, *options.glyph_file);
        } else {
            glyph_path = find_entry(*data_found, glyph_file_in_data_folder)
                             .value_or(*data_found / glyph_file_in_data_folder);
            if (fs::is_directory(*glyph_path, ec))
                return refused("in-the-way", glyph_path->string() + ": error: " +
                               i18n::tr("a folder where the glyph file should be"));
            stickfs::ReadResult r = stickfs::read_file(*glyph_path, stickfs::max_data_file_bytes);
            if (r.ok())
                old_glyphs = std::move(r.bytes);
        }
    }

    Outcome out;
    if (glyph_path && old_glyphs != options.glyph_file) {
        change->put_file(*glyph_path, *options.glyph_file);
        const std::string bytes = std::to_string(options.glyph_file->size());
        out.said.push_back(
            glyph_path->string() + ": " +
            (old_glyphs ? i18n::tr("replaced with the kanji edition's glyphs ({1} bytes)", {bytes})
                        : i18n::tr("written: the kanji edition's glyphs ({1} bytes)", {bytes})));
    }
    if (!old_module.ok() || old_module.bytes != module) {
        change->put_file(module_path, module);
        const std::string from = options.module.string(), bytes = std::to_string(module.size());
        out.said.push_back(module_path.string() + ": " +
                           (old_module.ok() ? i18n::tr("replaced with {1} ({2} bytes)", {from, bytes})
                                            : i18n::tr("copied from {1} ({2} bytes)", {from, bytes})));
    }
    if (!data_found || partial) {
        const fs::path data = data_found.value_or(seplugins / "dayplate");
        const std::size_t count = examples.size();
        change->put_folder(data, std::move(examples));
        const std::string example = options.example.string(), files = std::to_string(count);
        out.said.push_back(
            data.string() + "/: " +
            (partial ? i18n::tr("held only {1}, left by an install that was stopped part way; "
                                "made anew from the example {2} ({3} files)",
                                {*partial, example, files})
                     : i18n::tr("made from the example {1} ({2} files)", {example, files})));
    }
    if (new_list != old_list.value_or("") || !old_list) {
        if (old_list)
            change->put_file(list_path.string() + backup_suffix, *old_list);
        change->put_file(list_path, new_list);
        say_changes(list_path, changes, out);
        if (old_list)
            out.said.push_back(list_path.string() + ": " +
                               i18n::tr("the list as it was is kept in {1}",
                                        {list_path.filename().string() + backup_suffix}));
    }
    if (std::string why = change->commit(); !why.empty())
        return write_failed(as_error(why));
    out.said.insert(out.said.begin(), change->notes().begin(), change->notes().end());
    if (out.said.empty())
        out.said.push_back(i18n::tr("nothing to do: the module is in place and {1} loads it",
                                    {list_path.string()}));
    return out;
}

Outcome uninstall(const UninstallOptions& options) {
    if (auto why = not_a_stick(options.stick))
        return refused("not-a-stick", *why);
    std::unique_ptr<stickfs::Change> change;
    std::vector<fs::path> lists;
    if (auto refusal = hold_stick(options.stick, options.list, change, lists))
        return *refusal;
    std::string error;
    struct Edit {
        fs::path path;
        std::string old, bytes;
        std::vector<ListChange> changes;
    };
    std::vector<Edit> edits;
    for (const fs::path& path : lists) {
        std::optional<std::string> old;
        PluginList list;
        std::error_code ec;
        if (!fs::exists(path, ec))
            return refused("no-list-file", path.string() + ": error: " + i18n::tr("no such list file"));
        if (!load_list(path, old, list, error))
            return refused("list-unreadable", error);
        Edit e{path, *old, "", {}};
        e.bytes = uninstall_edit(list, options.remove, e.changes);
        if (auto why = too_large_after(path, e.bytes))
            return refused("list-too-large", *why);
        if (e.bytes != e.old)
            edits.push_back(std::move(e));
    }
    Outcome out;
    for (const Edit& e : edits) {
        change->put_file(e.path.string() + backup_suffix, e.old);
        change->put_file(e.path, e.bytes);
    }
    if (std::string why = change->commit(); !why.empty())
        return write_failed(as_error(why));
    out.said = change->notes();
    for (const Edit& e : edits) {
        say_changes(e.path, e.changes, out);
        out.said.push_back(e.path.string() + ": " +
                           i18n::tr("the list as it was is kept in {1}",
                                    {e.path.filename().string() + backup_suffix}));
    }
    if (edits.empty()) {
        out.said.push_back(lists.empty() ? i18n::tr("nothing to do: no plugin list on the stick")
                                         : i18n::tr("nothing to do: no list loads the plugin"));
        return out;
    }
    out.said.push_back(i18n::tr("kept: the module and the data folder {1}/ (delete them by hand "
                                "if you wish)",
                                {(options.stick / data_folder_on_stick).string()}));
    return out;
}

} // namespace installer
