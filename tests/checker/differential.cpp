// Generated sticks and the comparison of model and loaders.
#include "tests/checker/differential.h"

#include <fstream>
#include <sstream>

#include "content/settings_keys.h"
#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/plugin_readback.h"
#include "tools/companion/checker/text_display.h"

namespace differential {

namespace {

using checker::Date;

// Turns made-up file contents into a data folder on disk and compares what the checker predicts
// for it with what the plugin's loaders produce. random_stick draws a StickFiles through
// Generator, and dates_for draws dates to suit it. stick_from_bytes builds one from given bytes
// without any random draw. For such sticks write_stick has to run before disagreements, which
// takes no StickFiles and works from the folder alone. The random functions share the caller's
// engine, so one more draw anywhere changes what later sticks and dates hold.
std::string two(int v) {
    std::string s = "00";
    // Hundreds fall away, so 105 would give "05". A negative v would give characters below '0', so
    // callers keep to 0 to 99.
    s[0] = static_cast<char>('0' + v / 10 % 10);
    s[1] = static_cast<char>('0' + v % 10);
    return s;
}

std::string iso(const Date& d) {
    return std::to_string(d.year) + "-" + two(d.month) + "-" + two(d.day);
}

std::string list_text(const std::vector<std::string>& list) {
    std::string out = "[";
    for (const std::string& m : list) {
        // The opening bracket makes the size 1, so a larger size means an item has already been
        // written and a comma is due.
        out += (out.size() > 1 ? ", " : "") + checker::in_quotes(m);
    }
    return out + "]";
}

// Keeps a reference to the caller's engine, which must outlive the Generator. Two Generators on
// one engine continue a single sequence of draws.
class Generator {
  public:
    explicit Generator(std::mt19937& rng) : rng_(rng) {}

    // Both ends are included, and lo must not be greater than hi.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    template <std::size_t N> const char* one_of(const char* const (&options)[N]) {
        return options[pick(0, static_cast<int>(N) - 1)];
    }
    // The list must not be empty, or pick would get the range 0 to -1. The result refers into the
    // list and lives no longer than it.
    const std::string& one_of(const std::vector<std::string>& options) {
        return options[static_cast<std::size_t>(pick(0, static_cast<int>(options.size()) - 1))];
    }

    // Texts that reach the cut with characters of one and of three bytes, and characters the
    // font has, lacks, or misreads.
    std::string text() {
        // "\xE3\x81" is a three-byte UTF-8 character cut short and "\x80" is a continuation byte
        // with no start, so texts can hold invalid UTF-8. Other pieces look like tags, dates or
        // line markers in the middle of a text.
        static const char* const pieces[] = {"Rent due",
                                             "call the bank",
                                             "  two spaces",
                                             "Dentist 10:00",
                                             "[15]",
                                             "[05]",
                                             "あいう",
                                             "カタカナ",
                                             "漢字",
                                             "日曜",
                                             "é",
                                             "😀",
                                             "\t",
                                             "x",
                                             "ー",
                                             "　",
                                             "#",
                                             "*",
                                             "\xE3\x81",
                                             "\x80",
                                             "[1/2]"};
        std::string out;
        // A count of 0 gives an empty text, so a bare '*' line can also come from here.
        int n = pick(0, 4);
        if (chance(15)) {
            n = pick(20, 40); // long enough to be cut
        }
        for (int i = 0; i < n; ++i) {
            out += one_of(pieces);
        }
        return out;
    }

    std::string day_tag(int month) {
        // Most days exist in the month, counted in a leap year so that February reaches 29. The
        // others run from 0 to 33 and may exist in no month.
        int day = chance(70) ? pick(1, checker::days_in(month, 2024)) : pick(0, 33);
        switch (pick(0, 9)) {
        case 0:
            // Without padding, day 5 becomes "[5]", while day 12 gives the same tag as the default
            // case.
            return "[" + std::to_string(day) + "]";
        case 1:
            return "[ " + two(day) + "]";
        default:
            return "[" + two(day) + "]";
        }
    }

    std::string month_file(int month) {
        std::vector<std::string> lines;
        int n = pick(0, 40);
        for (int i = 0; i < n; ++i) {
            // Of the twelve equally likely values two give a day tag and six, 6 to 11, give an
            // ordinary entry, so tags usually have a few entries below them.
            switch (pick(0, 11)) {
            case 0:
            case 1:
                lines.push_back(day_tag(month) + (chance(30) ? " label" : ""));
                break;
            case 2:
                lines.push_back("");
                break;
            case 3:
                // Puts a tag in the middle of a line, or after a single blank when the first text
                // is empty.
                lines.push_back(text() + " " + day_tag(month) + " " + text());
                break;
            case 4:
                lines.push_back(" *" + text());
                break;
            case 5:
                lines.push_back("*");
                break;
            default:
                lines.push_back("*" + text());
            }
        }
        return join(lines);
    }

    std::string countdown_line(int month) {
        // Adding 11 before the remainder keeps the month in 1 to 12 across the year's end: month
        // 12 with +1 gives 24 % 12 + 1 = 1, and month 1 with -1 gives 11 % 12 + 1 = 12. One time
        // in five the month is anything from 0 to 14.
        int m = chance(80) ? (month + pick(-1, 1) + 11) % 12 + 1 : pick(0, 14);
        int d = chance(80) ? pick(1, 31) : pick(0, 99);
        std::string date = "[" + two(m) + (chance(90) ? "/" : "-") + two(d) + "]";
        // Half of the sixteen values reach the default and use the date as built above. Cases 2 to
        // 5 and 7 write their own brackets, so the choice of "/" or "-" does not affect them.
        switch (pick(0, 15)) {
        case 0:
            return "#" + date + text();
        case 1:
            return "  #" + date + text();
        case 2:
            return "[" + std::to_string(m) + "/" + std::to_string(d) + "]" + text();
        case 3:
            return "[" + two(m) + "/" + two(d) + text();
        case 4:
            return "[" + two(m) + "/-1]" + text();
        case 5:
            return " [ " + two(m) + " / " + two(d) + " ] " + text() + " " + text();
        case 6:
            return "";
        case 7:
            return "[02/29]" + text();
        default:
            return date + text();
        }
    }

    std::string countdown_file(int month) {
        std::vector<std::string> lines;
        int n = pick(0, 20);
        for (int i = 0; i < n; ++i) {
            lines.push_back(countdown_line(month));
        }
        return join(lines);
    }

    std::string settings_file() {
        // Every key, and two near misses: one in lower case, one a colour past the palette.
        static const std::vector<std::string> keys = [] {
            // Built once, on the first call, and then shared by all Generators.
            std::vector<std::string> all;
            for (const SettingKey& key : setting_keys) {
                all.emplace_back(key.name);
            }
            all.push_back("text_color1");
            all.push_back("TEXT_COLOR" + std::to_string(palette_size + 1));
            return all;
        }();
        // Values are drawn without regard to the key, so a colour may get a row count and the
        // other way round. 4294967295 and 4294967296 lie on either side of the largest unsigned
        // 32-bit number.
        static const char* const values[] = {
            "ccffffff", "0xCC00FF00", "cc ff ff ff", "ffffff",  "#cc20202a",   "",    "\r",
            "zz",       "10",         "10ms",        "31",      "257",         "256", "0",
            "-1",       "209",        "210",         "2097152", "99999999999", "+5",  "- 5",
            "0x",       "4294967295", "4294967296",  "30"};
        std::vector<std::string> lines;
        int n = pick(0, 16);
        for (int i = 0; i < n; ++i) {
            // The first operand has to be a std::string, because two plain character pointers
            // cannot be added. Keys are drawn with repetition, so one file can set the same key
            // several times.
            std::string line = std::string(chance(10) ? "  " : "") + one_of(keys) +
                               (chance(50) ? " = " : "=") + one_of(values);
            if (chance(5)) {
                line = "#" + line;
            }
            lines.push_back(line);
        }
        return join(lines);
    }

    // Lines joined with the line ends real files have, now and then with a NUL, a byte-order
    // mark or an over-long line.
    std::string join(const std::vector<std::string>& lines) {
        // Chosen once for the file, so the ends added between its lines are all alike.
        const bool crlf = chance(15);
        std::string out = chance(5) ? "\xEF\xBB\xBF" : "";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out += lines[i];
            // The last line goes without a line end in about three files of ten.
            if (i + 1 < lines.size() || chance(70)) {
                out += crlf ? "\r\n" : "\n";
            }
        }
        // An empty text has no position to draw. The NUL goes in front of an existing byte, so it
        // can split a multi-byte character or the byte-order mark.
        if (chance(3) && !out.empty()) {
            out.insert(static_cast<std::size_t>(pick(0, static_cast<int>(out.size()) - 1)), 1,
                       '\0');
        }
        if (chance(3)) {
            // When the last line has no end of its own, this run of 'A' continues that line.
            out += std::string(static_cast<std::size_t>(pick(120, 140)), 'A') + "\n";
        }
        return out;
    }

  private:
    std::mt19937& rng_;
};

void compare_lists(const std::string& what, const std::vector<std::string>& expected,
                   const std::vector<std::string>& actual, std::vector<std::string>& out) {
    // Order and repeated messages count as well as the texts, and a differing day gives one line
    // holding both lists.
    if (expected != actual) {
        out.push_back(what + ": checker " + list_text(expected) + ", loaders " + list_text(actual));
    }
}

} // namespace

void write_stick(const std::filesystem::path& stick, const StickFiles& files) {
    const std::filesystem::path folder = checker::data_folder(stick, "seplugins");
    // Deletes what an earlier stick left, since a stick without a countdown would otherwise be
    // tested with the previous one's file.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& bytes) {
        // Binary mode keeps the chosen line ends as they are, and writing a std::string keeps its
        // NULs. The temporary stream closes at the end of the statement, so the bytes are out
        // before anyone reads the folder.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    };
    // No value means no file, whereas an empty string still creates a file of 0 bytes.
    if (files.settings) {
        write("dayplate.ini", *files.settings);
    }
    for (const auto& [month, bytes] : files.months) {
        write("msg" + two(month) + ".txt", bytes);
    }
    if (files.countdown) {
        write("msg_cd.txt", *files.countdown);
    }
}

std::vector<std::string> disagreements(const std::filesystem::path& stick,
                                       const std::vector<checker::Date>& dates,
                                       std::uint32_t free_bytes) {
    std::vector<std::string> out;
    // The simulated partition charges the plugin's blocks at the console's sizes on any build
    // (the PC's, and the 32-bit cross build's, which has them), so the replay takes the console's.
    checker::MemoryLayout layout; // the console's sizes, which the simulated partition charges
    layout.free_bytes = free_bytes;
    checker::CheckReport report =
        checker::check_data_folder(checker::data_folder(stick, "seplugins"), layout);
    // Has to hold one list for each date in the order of dates, as the loop below pairs them by
    // index.
    const std::vector<std::vector<std::string>> plugin_lists =
        checker::plugin_messages_on(stick.string(), "seplugins", dates, free_bytes);
    for (std::size_t i = 0; i < dates.size(); ++i) {
        std::vector<std::string> expected;
        for (const checker::SourcedMessage& m :
             checker::day_in_memory(report.model, dates[i], layout).list) {
            expected.push_back(m.text);
        }
        compare_lists(iso(dates[i]), expected, plugin_lists[i], out);
    }
    // Settings that do not fit in memory count as default ones, which is what the loader's result
    // is then held against.
    const checker::SettingsModel model = checker::settings_fit(report.model, layout)
                                             ? report.model.settings
                                             : checker::SettingsModel{};
    const checker::SettingsModel plugin =
        checker::plugin_settings(stick.string(), "seplugins", free_bytes);
    std::ostringstream differences;
    for (int i = 0; i < palette_size; ++i) {
        if (model.text_palette[i] != plugin.text_palette[i]) {
            // std::hex stays set on the stream, so std::dec has to restore it, or later key
            // numbers and speeds would print in hexadecimal.
            differences << " TEXT_COLOR" << i + 1 << " " << std::hex << model.text_palette[i] << "/"
                        << plugin.text_palette[i] << std::dec;
        }
        if (model.back_palette[i] != plugin.back_palette[i]) {
            differences << " BACK_COLOR" << i + 1 << " " << std::hex << model.back_palette[i] << "/"
                        << plugin.back_palette[i] << std::dec;
        }
    }
    if (model.fade_in_speed != plugin.fade_in_speed) {
        // The unary + promotes to int, so a byte-sized speed prints as a number and not as a
        // character.
        differences << " FADEIN_SPEED " << +model.fade_in_speed << "/" << +plugin.fade_in_speed;
    }
    if (model.fade_out_speed != plugin.fade_out_speed) {
        differences << " FADEOUT_SPEED " << +model.fade_out_speed << "/" << +plugin.fade_out_speed;
    }
    if (model.y_offset != plugin.y_offset) {
        differences << " OFFSET " << model.y_offset << "/" << plugin.y_offset;
    }
    if (!differences.str().empty()) {
        // All differing settings share one line, so they add at most one item to the result.
        out.push_back("settings (checker/loader):" + differences.str());
    }
    return out;
}

StickFiles random_stick(std::mt19937& rng) {
    Generator g(rng);
    StickFiles files;
    // Both draws may hit the same month. The second text then replaces the first and the stick has
    // one monthly file.
    int months = g.pick(1, 2);
    for (int i = 0; i < months; ++i) {
        int month = g.pick(1, 12);
        files.months[month] = g.month_file(month);
    }
    // At least one month was stored above, so begin() is valid. The map is sorted, so this is the
    // lowest month, and most countdown dates fall within a month of it.
    int near = files.months.begin()->first;
    if (g.chance(85)) {
        files.countdown = g.countdown_file(near);
    }
    if (g.chance(60)) {
        files.settings = g.settings_file();
    }
    return files;
}

std::vector<Date> dates_for(const StickFiles& files, std::mt19937& rng) {
    Generator g(rng);
    std::vector<Date> dates;
    for (const auto& [month, bytes] : files.months) {
        const int year = g.chance(50) ? 2024 : 2023;
        const int last = checker::days_in(month, year);
        // The same day may come up twice, which only repeats a comparison. Each month adds five
        // dates with the one below, so two months and the three fixed dates make 13.
        for (int day : {1, last, g.pick(1, last), g.pick(1, last)}) {
            dates.push_back({year, month, day});
        }
        const int before = month == 1 ? 12 : month - 1;
        dates.push_back({year, before, g.pick(1, checker::days_in(before, year))});
    }
    // The day after February 28 is the 29th in 2024 but March 1 in 2023, and December 31 is
    // followed by another year.
    dates.push_back({2024, 2, 28});
    dates.push_back({2023, 2, 28});
    dates.push_back({2024, 12, 31});
    return dates;
}

StickFiles stick_from_bytes(const std::uint8_t* data, std::size_t size, Date& date) {
    StickFiles files;
    date = {2024, 12, 24};
    // With fewer than three bytes the default date stays and the bytes all go to the files.
    if (size >= 3) {
        date.year = data[0] % 2 == 0 ? 2024 : 2023;
        date.month = data[1] % 12 + 1;
        // Needs the year and month set first. Bytes 1, 13 and 30 give 2023, month 13 % 12 + 1 = 2
        // and day 30 % 28 + 1 = 3.
        date.day = data[2] % checker::days_in(date.month, date.year) + 1;
        data += 3;
        size -= 3;
    }
    std::string rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Stops after two cuts, so a third 0x1E byte stays inside the settings text.
    while (parts.size() < 2) {
        std::size_t cut = rest.find('\x1E', start);
        if (cut == std::string::npos) {
            break;
        }
        parts.push_back(rest.substr(start, cut - start));
        start = cut + 1;
    }
    // Runs even when nothing was cut, so parts[0] exists for any input, if only as an empty text.
    parts.push_back(rest.substr(start));
    // Filed under the month of the date, so that the date handed back is one this file is about.
    files.months[date.month] = parts[0];
    if (parts.size() > 1) {
        files.countdown = parts[1];
    }
    if (parts.size() > 2) {
        files.settings = parts[2];
    }
    return files;
}

} // namespace differential
