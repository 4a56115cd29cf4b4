// Install and uninstall. Every change is planned first; the writes then go to temporary files
// beside their targets, which replace the targets only once all of them are written, and a
// failure at any step undoes the steps before it.
#include "tools/companion/installer/install.h"

#include <functional>

#include "tools/companion/installer/module_file.h"
#include "tools/companion/installer/plugin_list.h"

namespace installer {

namespace {

constexpr const char* temp_suffix = ".dayplate.tmp";

// The steps done so far and how to take each back.
class Transaction {
  public:
    explicit Transaction(StickWriter& writer) : writer_(writer) {}
    ~Transaction() {
        if (!committed_)
            roll_back();
    }

    bool create_folder(const fs::path& path) {
        if (!writer_.create_folder(path, error))
            return false;
        undo_.push_back([this, path] { writer_.remove(path); });
        return true;
    }

    bool create_file(const fs::path& path, const std::string& bytes) {
        undo_.push_back([this, path] { writer_.remove(path); });
        return writer_.write_file(path, bytes, error);
    }

    // Writes bytes beside path now; replace_all() puts it in place. old: what path holds now.
    bool stage(const fs::path& path, const std::string& bytes, std::optional<std::string> old) {
        const fs::path temp = path.string() + temp_suffix;
        undo_.push_back([this, temp] { writer_.remove(temp); });
        if (!writer_.write_file(temp, bytes, error))
            return false;
        staged_.push_back({temp, path, std::move(old)});
        return true;
    }

    bool replace_all() {
        for (const Staged& s : staged_) {
            if (!writer_.rename(s.temp, s.target, error))
                return false;
            undo_.push_back([this, s] {
                std::string ignored;
                if (s.old)
                    writer_.write_file(s.target, *s.old, ignored);
                else
                    writer_.remove(s.target);
            });
        }
        committed_ = true;
        return true;
    }

    std::string error;

  private:
    struct Staged {
        fs::path temp, target;
        std::optional<std::string> old;
    };

    void roll_back() {
        for (auto it = undo_.rbegin(); it != undo_.rend(); ++it)
            (*it)();
    }

    StickWriter& writer_;
    std::vector<std::function<void()>> undo_;
    std::vector<Staged> staged_;
    bool committed_ = false;
};

Outcome refused(std::string error) {
    return {2, {}, std::move(error)};
}

std::string line_place(const fs::path& list, int line) {
    return list.string() + (line > 0 ? ":" + std::to_string(line) : "");
}

void say_changes(const fs::path& list, const std::vector<ListChange>& changes, Outcome& out) {
    for (const ListChange& c : changes)
        out.said.push_back(line_place(list, c.line > 0 ? c.line : c.new_line) + ": " + c.what +
                           " " + c.path);
}

// The list file as it stands (empty when it does not exist yet) and read by the firmware's rules.
bool load_list(const fs::path& path, std::optional<std::string>& old, PluginList& list,
               std::string& error) {
    std::error_code ec;
    if (fs::exists(path, ec)) {
        old = read_bytes(path);
        if (!old || fs::is_directory(path, ec)) {
            error = path.string() + ": error: cannot read the plugin list";
            return false;
        }
    }
    std::string why;
    if (!parse_list_file(old.value_or(""), path.filename().string(), list, why)) {
        error = path.string() + ": error: the plugin list " + why;
        return false;
    }
    return true;
}

// Files of the example folder by their place in it.
bool example_files(const fs::path& folder, std::vector<std::pair<fs::path, std::string>>& files,
                   std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = folder.string() + ": error: no example data folder here (give --example DIR)";
        return false;
    }
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        auto bytes = read_bytes(it->path());
        if (!bytes) {
            error = it->path().string() + ": error: cannot read";
            return false;
        }
        files.emplace_back(it->path().lexically_relative(folder), std::move(*bytes));
    }
    if (ec) {
        error = folder.string() + ": error: cannot read the folder: " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    return true;
}

} // namespace

bool plugin_lists(const fs::path& stick, const std::optional<fs::path>& list,
                  std::vector<fs::path>& lists, std::string& error) {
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
            error = path.string() + ": error: --list must name a file on the memory stick " +
                    stick.string();
            return false;
        }
        if (fs::is_directory(path, ec)) {
            error = path.string() + ": error: --list names a folder, not a list file";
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
        if (auto found = find_entry(*seplugins, name); found && fs::is_regular_file(*found, ec))
            lists.push_back(*found);
    }
    return true;
}

Outcome install(const InstallOptions& options, StickWriter& writer) {
    if (auto why = not_a_stick(options.stick))
        return refused(*why);

    const auto module = read_bytes(options.module);
    std::error_code ec;
    if (!module || fs::is_directory(options.module, ec))
        return refused(options.module.string() +
                       ": error: cannot read the module (build it with scripts/build-console.sh, "
                       "or give --module FILE)");
    if (auto why = module_problem(options.module))
        return refused(options.module.string() + ": error: not a module to install: " + *why);

    std::vector<fs::path> lists;
    std::string error;
    if (!plugin_lists(options.stick, options.list, lists, error))
        return refused(error);
    const fs::path seplugins_guess = options.stick / "seplugins";
    if (lists.empty())
        return refused(
            seplugins_guess.string() +
            ": error: no plugin list (vsh.txt or plugins.txt) here; the firmware decides "
            "which it reads: give --list seplugins/vsh.txt for PATH 1 lines or --list "
            "seplugins/plugins.txt for vsh, PATH, on lines");
    if (lists.size() > 1)
        return refused(lists[0].string() + ": error: both " + lists[0].filename().string() +
                       " and " + lists[1].filename().string() +
                       " are here; give the one your firmware reads with --list");
    const fs::path list_path = lists[0];
    std::optional<std::string> old_list;
    PluginList list;
    if (!load_list(list_path, old_list, list, error))
        return refused(error);
    std::vector<ListChange> changes;
    const std::string new_list = install_edit(list, changes);

    const auto seplugins_found = find_entry(options.stick, "seplugins");
    const fs::path seplugins = seplugins_found.value_or(seplugins_guess);
    if (seplugins_found && !fs::is_directory(*seplugins_found, ec))
        return refused(seplugins.string() + ": error: a file where the plugin folder should be");
    if (!fs::is_directory(list_path.parent_path(), ec) && list_path.parent_path() != seplugins)
        return refused(list_path.parent_path().string() + ": error: no such folder for the list");
    const fs::path module_path =
        find_entry(seplugins, "dayplate.prx").value_or(seplugins / "dayplate.prx");
    const auto old_module = read_bytes(module_path);
    const auto data_found = find_entry(seplugins, "dayplate");
    if (data_found && !fs::is_directory(*data_found, ec))
        return refused(data_found->string() + ": error: a file where the data folder should be");
    std::vector<std::pair<fs::path, std::string>> examples;
    if (!data_found && !example_files(options.example, examples, error))
        return refused(error);

    Outcome out;
    Transaction t(writer);
    auto failed = [&] { return refused(t.error + "; nothing was changed"); };
    if (!seplugins_found && !t.create_folder(seplugins))
        return failed();
    if (old_module != module) {
        if (!t.stage(module_path, *module, old_module))
            return failed();
        out.said.push_back(
            module_path.string() + ": " + (old_module ? "replaced with " : "copied from ") +
            options.module.string() + " (" + std::to_string(module->size()) + " bytes)");
    }
    if (!data_found) {
        const fs::path data = seplugins / "dayplate";
        if (!t.create_folder(data))
            return failed();
        for (const auto& [name, bytes] : examples) {
            if (name.has_parent_path() && !fs::exists(data / name.parent_path(), ec) &&
                !t.create_folder(data / name.parent_path()))
                return failed();
            if (!t.create_file(data / name, bytes))
                return failed();
        }
        out.said.push_back(data.string() + "/: made from the example " + options.example.string() +
                           " (" + std::to_string(examples.size()) + " files)");
    }
    if (new_list != old_list.value_or("") || !old_list) {
        if (old_list) {
            const fs::path backup = list_path.string() + backup_suffix;
            if (!t.stage(backup, *old_list, read_bytes(backup)))
                return failed();
        }
        if (!t.stage(list_path, new_list, old_list))
            return failed();
        say_changes(list_path, changes, out);
        if (old_list)
            out.said.push_back(list_path.string() + ": the list as it was is kept in " +
                               list_path.filename().string() + backup_suffix);
    }
    if (!t.replace_all())
        return failed();
    if (out.said.empty())
        out.said.push_back("nothing to do: the module is in place and " + list_path.string() +
                           " loads it");
    return out;
}

Outcome uninstall(const UninstallOptions& options, StickWriter& writer) {
    if (auto why = not_a_stick(options.stick))
        return refused(*why);
    std::vector<fs::path> lists;
    std::string error;
    if (!plugin_lists(options.stick, options.list, lists, error))
        return refused(error);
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
            return refused(path.string() + ": error: no such list file");
        if (!load_list(path, old, list, error))
            return refused(error);
        Edit e{path, *old, "", {}};
        e.bytes = uninstall_edit(list, options.remove, e.changes);
        if (e.bytes != e.old)
            edits.push_back(std::move(e));
    }
    Outcome out;
    Transaction t(writer);
    for (const Edit& e : edits) {
        const fs::path backup = e.path.string() + backup_suffix;
        if (!t.stage(backup, e.old, read_bytes(backup)) || !t.stage(e.path, e.bytes, e.old))
            return refused(t.error + "; nothing was changed");
    }
    if (!t.replace_all())
        return refused(t.error + "; nothing was changed");
    for (const Edit& e : edits) {
        say_changes(e.path, e.changes, out);
        out.said.push_back(e.path.string() + ": the list as it was is kept in " +
                           e.path.filename().string() + backup_suffix);
    }
    if (edits.empty()) {
        out.said.push_back(lists.empty() ? "nothing to do: no plugin list on the stick"
                                         : "nothing to do: no list loads the plugin");
        return out;
    }
    out.said.push_back("kept: the module and the data folder " +
                       (options.stick / data_folder_on_stick).string() +
                       "/ (delete them by hand if you wish)");
    return out;
}

} // namespace installer
