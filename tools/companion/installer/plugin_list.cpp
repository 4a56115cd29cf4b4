// Reading a plugin list as the firmware does, and editing it byte for byte.
//
// What the firmwares do with a line (their public sources): both end a line at LF or CR. The
// path form's reader takes the text up to the first space or tab as the path and enables the
// plugin when the last character before trailing blanks is '1'; a line without a blank is
// skipped, and nothing is trimmed in front. The comma form's reader trims blanks, skips lines
// starting with #, ; or //, splits at commas into runlevel, path and enable word (a comment
// after the enable word ends it), trims each, and enables on "on", "1", "true" or "enabled"
// (case ignored); a later line for the same path (case ignored) overrides an earlier one.
// Neither skips a byte-order mark: it stays part of the first line's text.
#include "tools/companion/installer/plugin_list.h"

#include <algorithm>
#include <cctype>

#include "tools/companion/i18n/words.h"

namespace installer {

namespace {

constexpr char bom_bytes[] = "\xEF\xBB\xBF";
constexpr const char* module_place = "/seplugins/dayplate.prx";
constexpr const char* home_runlevels[] = {"vsh", "xmb", "all", "always"};
constexpr const char* enable_words[] = {"on", "1", "true", "enabled"};

bool blank(char c) {
    return c == ' ' || c == '\t';
}
// The comma form trims every C whitespace character.
bool space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool starts_with_ignoring_case(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           same_ignoring_case(text.substr(0, prefix.size()), prefix);
}

bool comment_start(const std::string& s, std::size_t at) {
    return s[at] == '#' || s[at] == ';' || s.compare(at, 2, "//") == 0;
}

// [b, e) trimmed of space() on both sides.
void trim(const std::string& s, std::size_t& b, std::size_t& e) {
    while (b < e && space(s[b]))
        ++b;
    while (e > b && space(s[e - 1]))
        --e;
}

void read_path_flag(const std::string& text, std::size_t offset, ListLine& line) {
    std::size_t first_blank = 0;
    while (first_blank < text.size() && !blank(text[first_blank]))
        ++first_blank;
    if (first_blank == text.size())
        return; // no blank: the firmware skips the line
    std::size_t end = text.size();
    while (end > 0 && blank(text[end - 1]))
        --end;
    std::size_t word = end;
    while (word > 0 && !blank(text[word - 1]))
        --word;
    if (word <= first_blank) // nothing after the path but blanks: the flag goes after the first
        word = end = first_blank + 1;
    line.entry = true;
    line.path = text.substr(0, first_blank);
    line.enabled = end > 0 && text[end - 1] == '1';
    line.flag_begin = offset + word;
    line.flag_end = offset + end;
}

void read_comma_fields(const std::string& text, std::size_t offset, ListLine& line) {
    std::size_t commas[2];
    int found = 0;
    std::size_t flag_stop = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (found == 2 && comment_start(text, i)) {
            flag_stop = i;
            break;
        }
        if (text[i] == ',') {
            if (found == 2) {
                flag_stop = i;
                break;
            }
            commas[found++] = i;
        }
    }
    if (found < 2)
        return; // too few fields: the firmware skips the line
    std::size_t rb = 0, re = commas[0], pb = commas[0] + 1, pe = commas[1];
    std::size_t fb = commas[1] + 1, fe = flag_stop;
    trim(text, rb, re);
    trim(text, pb, pe);
    trim(text, fb, fe);
    line.entry = true;
    line.runlevel = text.substr(rb, re - rb);
    line.path = text.substr(pb, pe - pb);
    const std::string flag = text.substr(fb, fe - fb);
    // "1" exactly; the words in any case.
    line.enabled = std::any_of(std::begin(enable_words), std::end(enable_words),
                               [&](const char* w) { return same_ignoring_case(flag, w); });
    line.home_menu =
        std::any_of(std::begin(home_runlevels), std::end(home_runlevels),
                    [&](const char* r) { return same_ignoring_case(line.runlevel, r); });
    line.flag_begin = offset + fb;
    line.flag_end = offset + fe;
}

// The text the firmware reads for a line: the first line keeps a byte-order mark.
std::string firmware_text(const PluginList& list, const ListLine& line) {
    std::string text = list.bytes.substr(line.begin, line.end - line.begin);
    return line.number == 1 && list.bom ? bom_bytes + text : text;
}

std::string dominant_ending(const PluginList& list) {
    std::size_t crlf = 0, lf = 0, cr = 0;
    for (const ListLine& l : list.lines) {
        crlf += l.ending == "\r\n";
        lf += l.ending == "\n";
        cr += l.ending == "\r";
    }
    if (lf > crlf && lf >= cr)
        return "\n";
    if (cr > crlf && cr > lf)
        return "\r";
    return "\r\n"; // what the firmwares' own editors write
}

std::string new_line_text(const PluginList& list) {
    const std::string path = module_path_for(list);
    return list.form == ListForm::path_flag ? path + " 1" : "vsh, " + path + ", on";
}

enum class LineEdit { keep, enable, disable, remove };

// Rebuilds the file: each line as it is, with its enable word replaced or the line dropped.
struct Rewrite {
    const PluginList& list;
    std::vector<LineEdit> action; // per line

    std::string flag_word(bool on) const {
        if (list.form == ListForm::path_flag)
            return on ? "1" : "0";
        return on ? "on" : "off";
    }

    std::string build(const std::string& appended) const {
        std::string out = list.bom ? bom_bytes : "";
        for (std::size_t i = 0; i < list.lines.size(); ++i) {
            const ListLine& l = list.lines[i];
            if (action[i] == LineEdit::remove) {
                // The mark would join the next line and change what the firmware reads there,
                // so the first line of such a file leaves its line ending behind.
                if (i == 0 && list.bom)
                    out += l.ending;
                continue;
            }
            if (action[i] == LineEdit::enable || action[i] == LineEdit::disable) {
                out += list.bytes.substr(l.begin, l.flag_begin - l.begin);
                out += flag_word(action[i] == LineEdit::enable);
                out += list.bytes.substr(l.flag_end, l.end - l.flag_end);
            } else {
                out += list.bytes.substr(l.begin, l.end - l.begin);
            }
            out += l.ending;
        }
        if (!appended.empty()) {
            const std::string ending = dominant_ending(list);
            // A missing final newline is added first; and a new first line after a byte-order
            // mark would be read with the mark in front, so it goes on a line of its own.
            if (!list.lines.empty() && list.lines.back().ending.empty() &&
                action.back() != LineEdit::remove)
                out += ending;
            else if (list.bom && std::all_of(action.begin(), action.end(),
                                             [](LineEdit a) { return a == LineEdit::remove; }))
                out += ending;
            out += appended + ending;
        }
        return out;
    }
};

int kept_line_count(const std::vector<LineEdit>& action) {
    return static_cast<int>(std::count_if(action.begin(), action.end(),
                                          [](LineEdit a) { return a != LineEdit::remove; }));
}

} // namespace

bool same_ignoring_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

bool form_from_name(const std::string& file_name, ListForm& form) {
    if (same_ignoring_case(file_name, "plugins.txt")) {
        form = ListForm::comma_fields;
        return true;
    }
    for (const char* name : {"vsh.txt", "game.txt", "pops.txt"}) {
        if (same_ignoring_case(file_name, name)) {
            form = ListForm::path_flag;
            return true;
        }
    }
    return false;
}

bool parse_list(const std::string& bytes, ListForm form, PluginList& list, std::string& error) {
    list = PluginList{};
    list.form = form;
    list.bytes = bytes;
    if (bytes.size() > list_file_limit) {
        error = i18n::tr("the plugin list is {1} bytes, too large for a plugin list",
                         {std::to_string(bytes.size())});
        return false;
    }
    // A plugin path is ASCII, so UTF-16 text always holds NUL bytes.
    if (bytes.find('\0') != std::string::npos) {
        const bool utf16 = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                                 (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
        error = utf16 ? i18n::tr("the plugin list is UTF-16 text, which the firmware cannot read; "
                                 "save it as UTF-8 or ASCII")
                      : i18n::tr("the plugin list holds NUL bytes: not a text file");
        return false;
    }
    std::size_t at = 0;
    if (bytes.compare(0, 3, bom_bytes) == 0) {
        list.bom = true;
        at = 3;
    }
    const std::size_t limit =
        form == ListForm::path_flag ? path_flag_line_limit : comma_fields_line_limit;
    int number = 0;
    while (at < bytes.size()) {
        ListLine line;
        line.number = ++number;
        line.begin = at;
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        line.end = end;
        if (end < bytes.size())
            line.ending = bytes.compare(end, 2, "\r\n") == 0 ? "\r\n" : bytes.substr(end, 1);
        at = end + line.ending.size();
        const std::string text = firmware_text(list, line);
        // A comment as the user sees it: the byte-order mark is invisible in an editor.
        const std::string own = bytes.substr(line.begin, line.end - line.begin);
        std::size_t cb = 0, ce = own.size();
        trim(own, cb, ce);
        line.comment = cb < ce && comment_start(own, cb);
        line.too_long = text.size() > limit;
        if (!line.comment && !line.too_long) {
            if (form == ListForm::path_flag)
                read_path_flag(text, line.begin - (line.number == 1 && list.bom ? 3 : 0), line);
            else
                read_comma_fields(text, line.begin - (line.number == 1 && list.bom ? 3 : 0), line);
        }
        list.lines.push_back(line);
    }
    return true;
}

bool parse_list_file(const std::string& bytes, const std::string& file_name, PluginList& list,
                     std::string& error) {
    ListForm form;
    if (form_from_name(file_name, form))
        return parse_list(bytes, form, list, error);
    // Another name: the form its plugin lines are written in.
    PluginList as_flag, as_fields;
    if (!parse_list(bytes, ListForm::path_flag, as_flag, error) ||
        !parse_list(bytes, ListForm::comma_fields, as_fields, error))
        return false;
    // A plugin line names a device path; a path-form line has no comma.
    auto plugin_lines = [](const PluginList& l) {
        return std::count_if(l.lines.begin(), l.lines.end(), [&](const ListLine& line) {
            const bool comma =
                l.bytes.substr(line.begin, line.end - line.begin).find(',') != std::string::npos;
            return line.entry && line.path.find(":/") != std::string::npos &&
                   (l.form == ListForm::comma_fields || !comma);
        });
    };
    const auto flag_lines = plugin_lines(as_flag);
    const auto field_lines = plugin_lines(as_fields);
    if ((flag_lines == 0) == (field_lines == 0)) {
        error = flag_lines == 0
                    ? i18n::tr("the plugin list has no plugin line to tell its form by; name it "
                               "vsh.txt (PATH 1 lines) or plugins.txt (vsh, PATH, on lines)")
                    : i18n::tr("the plugin list mixes PATH 1 lines and vsh, PATH, on lines: the "
                               "firmware reads only one form");
        return false;
    }
    list = flag_lines > 0 ? as_flag : as_fields;
    return true;
}

std::string file_name_of(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_plugin_line(const ListLine& line) {
    if (!line.entry || !line.home_menu)
        return false;
    const std::string name = file_name_of(line.path);
    return name.size() >= 12 && starts_with_ignoring_case(name, "dayplate") &&
           same_ignoring_case(name.substr(name.size() - 4), ".prx");
}

std::size_t typing_distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                               diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

bool is_near_plugin_line(const ListLine& line) {
    if (!line.entry || !line.home_menu || is_plugin_line(line))
        return false;
    const std::string name = file_name_of(line.path);
    constexpr std::size_t near = 2;
    return name.size() + near >= 12 && name.size() <= 12 + near &&
           typing_distance(name, "dayplate.prx") <= near;
}

std::string module_path_for(const PluginList& list) {
    bool any = false, all_ef0 = true;
    for (const ListLine& l : list.lines) {
        if (!l.entry || is_plugin_line(l) || l.path.size() < 4 || l.path[3] != ':')
            continue;
        any = true;
        all_ef0 &= same_ignoring_case(l.path.substr(0, 4), "ef0:");
    }
    return std::string(any && all_ef0 ? "ef0:" : "ms0:") + module_place;
}

// The console ignores the case of the device name as of the FAT names behind it.
bool is_module_path(const std::string& path) {
    const std::string device = path.substr(0, 4);
    return (same_ignoring_case(device, "ms0:") || same_ignoring_case(device, "ef0:")) &&
           same_ignoring_case(path.substr(4), module_place);
}

bool loads_module(const PluginList& list) {
    bool loaded = false;
    for (const ListLine& l : list.lines) {
        if (!l.entry || !l.home_menu || !is_module_path(l.path))
            continue;
        if (list.form == ListForm::path_flag)
            loaded |= l.enabled;
        else
            loaded = l.enabled; // the last line for the path decides
    }
    return loaded;
}

std::string install_edit(const PluginList& list, std::vector<ListChange>& changes) {
    Rewrite rewrite{list, std::vector<LineEdit>(list.lines.size(), LineEdit::keep)};
    int keep = -1;
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
        const ListLine& l = list.lines[i];
        if (is_plugin_line(l) && is_module_path(l.path) &&
            (keep < 0 || list.form == ListForm::comma_fields))
            keep = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
        const ListLine& l = list.lines[i];
        if (!is_plugin_line(l))
            continue;
        if (static_cast<int>(i) == keep && !l.enabled) {
            rewrite.action[i] = LineEdit::enable;
            changes.push_back({l.number, l.number, "enabled", l.path, ""});
        } else if (static_cast<int>(i) != keep && l.enabled) {
            rewrite.action[i] = LineEdit::disable;
            changes.push_back({l.number, l.number, "disabled", l.path, ""});
        }
    }
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
        const ListLine& l = list.lines[i];
        if (is_near_plugin_line(l) && l.enabled) {
            rewrite.action[i] = LineEdit::disable;
            changes.push_back({l.number, l.number, "disabled", l.path,
                               i18n::tr("{1} is within two letters of dayplate.prx: taken for the "
                                        "plugin's line mistyped, which now stands right",
                                        {file_name_of(l.path)})});
        }
    }
    std::string appended;
    if (keep < 0) {
        appended = new_line_text(list);
        const bool own_line = list.bom && list.lines.empty();
        changes.push_back({0, kept_line_count(rewrite.action) + 1 + (own_line ? 1 : 0), "added",
                           module_path_for(list), ""});
    }
    return rewrite.build(appended);
}

std::string uninstall_edit(const PluginList& list, bool remove, std::vector<ListChange>& changes) {
    Rewrite rewrite{list, std::vector<LineEdit>(list.lines.size(), LineEdit::keep)};
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
        const ListLine& l = list.lines[i];
        if (!is_plugin_line(l))
            continue;
        if (remove) {
            rewrite.action[i] = LineEdit::remove;
            changes.push_back({l.number, 0, "removed", l.path, ""});
        } else if (l.enabled) {
            rewrite.action[i] = LineEdit::disable;
            changes.push_back({l.number, l.number, "disabled", l.path, ""});
        }
    }
    return rewrite.build("");
}

} // namespace installer
