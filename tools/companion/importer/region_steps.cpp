// The region writers' shared steps.
#include "tools/companion/importer/region_steps.h"

#include <algorithm>
#include <cstdio>

#include "runtime/limits.h"
#include "tools/companion/checker/agenda.h"
#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/countdown_check.h"
#include "tools/companion/checker/data_file.h"
#include "tools/companion/checker/file_form_check.h"
#include "tools/companion/checker/month_check.h"
#include "tools/companion/checker/text_display.h"
#include "tools/companion/i18n/words.h"

namespace importer {

namespace {

using checker::Finding;
using checker::Severity;

std::string list_text(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& m : list) {
        out += (out.empty() ? "" : ", ") + checker::in_quotes(m);
    }
    return out.empty() ? std::string(i18n::tr("no message")) : out;
}

checker::DataFile data_file(const StickFile& f, const std::string& bytes) {
    checker::DataFile data;
    data.path = f.path.string();
    data.present = data.readable = f.exists;
    data.bytes = bytes;
    return data;
}

} // namespace

std::string nothing_written(const std::string& why) {
    return i18n::tr("{1}; nothing was written", {why});
}

bool before(const checker::Date& a, const checker::Date& b) {
    if (a.year != b.year) {
        return a.year < b.year;
    }
    if (a.month != b.month) {
        return a.month < b.month;
    }
    return a.day < b.day;
}

std::string iso_date(const checker::Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

checker::Date last_day(const Window& window) {
    checker::Date d = window.end;
    if (--d.day == 0) {
        if (--d.month == 0) {
            d.month = 12;
            --d.year;
        }
        d.day = checker::days_in(d.month, d.year);
    }
    return d;
}

Window window_of(const checker::Date& first, int months) {
    int month = first.month - 1 + months;
    checker::Date end{first.year + month / 12, month % 12 + 1, first.day};
    if (end.day > checker::days_in(end.month, end.year)) {
        end.day = checker::days_in(end.month, end.year);
        end = checker::next_day(end);
    }
    return {first, end};
}

std::string data_file_name(std::size_t index) {
    if (index == countdown_index) {
        return "msg_cd.txt";
    }
    const int month = static_cast<int>(index) + 1;
    return std::string("msg") + static_cast<char>('0' + month / 10) + static_cast<char>('0' + month % 10) + ".txt";
}

int StickFile::user_line(std::size_t offset) const {
    const std::size_t at = in_file(offset);
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

std::size_t StickFile::in_file(std::size_t offset) const {
    return offset < split.before.size() ? offset : offset + split.region.size();
}

bool read_stick_files(const std::filesystem::path& folder, std::vector<StickFile>& files,
                      std::vector<Finding>& findings) {
    for (std::size_t i = 0; i < data_file_count; ++i) {
        StickFile f;
        f.name = data_file_name(i);
        f.path = checker::find_ignoring_case(folder, f.name);
        const checker::DataFile data = checker::read_data_file(f.path);
        if (data.present && !data.readable) {
            findings.push_back({f.path.string(), 0, Severity::error, i18n::tr("cannot be read; nothing was written"), "stick-file-unreadable"});
            return false;
        }
        f.exists = data.present;
        f.bytes = data.bytes;
        files.push_back(std::move(f));
    }
    return true;
}

std::vector<StickFile> files_in_memory(const DataFiles& given) {
    std::vector<StickFile> files;
    for (std::size_t i = 0; i < data_file_count; ++i) {
        StickFile f;
        f.name = data_file_name(i);
        f.path = f.name;
        if (auto it = given.find(f.name); it != given.end()) {
            f.exists = true;
            f.bytes = it->second;
        }
        files.push_back(std::move(f));
    }
    return files;
}

bool cut_stick_files(std::vector<StickFile>& files, const RegionCut& cut, bool countdown,
                     std::vector<Finding>& findings) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        StickFile& f = files[i];
        const bool month = i != countdown_index;
        if (!month && !countdown) {
            f.split.after = f.bytes;
            continue;
        }
        // What the plugin makes of the file, in the checker's words.
        std::vector<Finding> ignored;
        const checker::DataFile data = data_file(f, f.bytes);
        const std::string effect =
            month ? checker::month_effect(checker::check_month_file(static_cast<int>(i) + 1, data, ignored))
                  : checker::countdown_effect(checker::check_countdown_file(data, ignored));
        if (const std::string problem = checker::encoding_problem(f.bytes, effect); f.exists && !problem.empty()) {
            // UTF-8 lines written into it would leave a file of two encodings that neither the
            // user's editor nor the plugin reads whole.
            findings.push_back({f.path.string(), 0, Severity::error, nothing_written(problem), "stick-file-encoding"});
            return false;
        }
        std::string error;
        std::optional<RegionSplit> split = cut(f.bytes, error);
        if (!split) {
            findings.push_back({f.path.string(), 0, Severity::error, nothing_written(error), "region-markers"});
            return false;
        }
        f.split = *split;
        if (month) {
            checker::DataFile user = data_file(f, f.user_bytes());
            user.present = user.readable = true;
            f.user_tag = checker::check_month_file(static_cast<int>(i) + 1, user, ignored).read_tag_offset;
        }
    }
    return true;
}

std::vector<checker::Date> days_from(const checker::Date& first, const checker::Date& last) {
    std::vector<checker::Date> dates;
    for (checker::Date d = first; !before(last, d); d = checker::next_day(d)) {
        dates.push_back(d);
    }
    return dates;
}

std::string user_lists(const std::vector<StickFile>& files, const std::string& plugin_folder,
                       const std::vector<checker::Date>& dates, UserLists& lists) {
    DataFiles all;
    DataFiles months;
    DataFiles above;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const StickFile& f = files[i];
        if (!f.exists) {
            continue;
        }
        all[f.name] = f.user_bytes();
        if (i != countdown_index) {
            months[f.name] = above[f.name] = f.user_bytes();
        } else if (!f.split.before.empty()) {
            above[f.name] = f.split.before;
        }
    }
    std::string error;
    lists.all = loader_lists(all, plugin_folder, dates, error);
    lists.months = loader_lists(months, plugin_folder, dates, error);
    const bool none_above = files.size() <= countdown_index || files[countdown_index].split.before.empty();
    lists.above = none_above ? lists.months : loader_lists(above, plugin_folder, dates, error);
    return error;
}

std::string prove(const DataFiles& new_files, const std::string& plugin_folder,
                  const std::vector<checker::Date>& dates,
                  const std::function<std::vector<std::string>(std::size_t day)>& meant, const std::string& who) {
    std::string error;
    const auto lists = loader_lists(new_files, plugin_folder, dates, error);
    if (!error.empty()) {
        return nothing_written(error);
    }
    for (std::size_t i = 0; i < dates.size(); ++i) {
        std::vector<std::string> expected = meant(i);
        if (expected.size() > static_cast<std::size_t>(max_messages)) {
            expected.resize(static_cast<std::size_t>(max_messages));
        }
        if (lists[i] != expected) {
            return i18n::tr("the plugin's loaders would show on {1}: {2}; {3} meant: {4}; nothing was written",
                            {iso_date(dates[i]), list_text(lists[i]), i18n::tr(who.c_str()), list_text(expected)});
        }
    }
    return "";
}

std::vector<FileChange> changes_of(const std::vector<StickFile>& files, const std::vector<std::string>& new_bytes) {
    std::vector<FileChange> changes;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const StickFile& f = files[i];
        if (!new_bytes[i].empty() && (new_bytes[i] != f.bytes || !f.exists)) {
            changes.push_back({f.path, f.exists, f.bytes, new_bytes[i]});
        }
    }
    return changes;
}

DataFiles files_after(const std::vector<StickFile>& files, const std::vector<std::string>& new_bytes) {
    DataFiles out;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!new_bytes[i].empty()) {
            out[files[i].name] = new_bytes[i];
        } else if (files[i].exists) {
            out[files[i].name] = files[i].bytes;
        }
    }
    return out;
}

std::string commit(const std::vector<FileChange>& changes, stickfs::Change* change, bool dry_run, std::string& diff) {
    if (dry_run) {
        diff = diff_of(changes);
        return "";
    }
    // One change: the new files and their NAME.bak (the state before) all replace the old ones,
    // or none does.
    return write_file_set(*change, changes);
}

} // namespace importer
