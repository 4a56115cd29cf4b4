// A memory stick of the test's own for imports: its data files, the import run on it, and the
// lists the plugin's loaders show on it afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/temp_folder.h"
#include "tools/companion/checker/plugin_readback.h"
#include "tools/companion/importer/calendar_import.h"

class ImportStick {
  public:
    ImportStick() : stick_("import"), folder_(stick_.path() / "seplugins" / "dayplate") {
        std::filesystem::create_directories(folder_);
    }

    std::string root() const { return stick_.path().string(); }

    std::filesystem::path file(const std::string& name) const { return folder_ / name; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(folder_ / name, std::ios::binary);
        out << bytes;
    }

    std::string read(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(folder_ / name); }

    // A calendar file beside the stick.
    std::string calendar(const std::string& bytes, const std::string& name = "calendar.ics") const {
        const std::filesystem::path path = stick_.path() / name;
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path.string();
    }

    importer::ImportReport import(const std::string& calendar_path, checker::Date from,
                                  int months = 12, bool countdown = false, bool dry_run = false,
                                  const std::string& zone = "Asia/Tokyo") const {
        importer::ImportOptions options;
        options.calendar = calendar_path;
        options.stick = stick_.path().string();
        options.plugin_folder = "seplugins";
        options.from = from;
        options.months = months;
        options.zone = zone;
        options.countdown = countdown;
        options.dry_run = dry_run;
        return importer::import_calendar(options);
    }

    std::vector<std::string> messages_on(const checker::Date& date) const {
        return checker::plugin_messages_on(stick_.path().string(), "seplugins", {date}).front();
    }

  private:
    TempFolder stick_;
    std::filesystem::path folder_;
};

// "BEGIN:VCALENDAR ... END:VCALENDAR" around components, CR LF line ends.
inline std::string vcalendar(const std::string& components) {
    std::string lf = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//dayplate tests//EN\n" + components +
                     "END:VCALENDAR\n";
    std::string out;
    for (char c : lf) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}
