// The bindings' answer and their JSON.
#include "web/page_result.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace web {

std::string result;

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string finding_json(const checker::Finding& f, const std::string& file, const std::string& more) {
    return "{\"file\":" + json_string(file) + ",\"line\":" + std::to_string(f.line) +
           ",\"severity\":\"" + checker::severity_word(f.severity) +
           "\",\"message\":" + json_string(f.message) + ",\"rule\":" + json_string(f.rule) +
           ",\"text\":" + json_string(checker::format_finding_line(f)) +
           ",\"alike\":" + std::to_string(f.alike_lines.size()) +
           ",\"fold\":" + json_string(checker::fold_line(f)) +
           ",\"fold_at\":" + std::to_string(f.alike_lines.empty() ? 0 : f.alike_lines.front()) + more +
           "}";
}

std::string findings_json(const std::vector<checker::Finding>& findings, std::size_t limit) {
    std::string out = "[";
    for (std::size_t i = 0; i < findings.size() && i < limit; ++i) {
        out += i > 0 ? "," : "";
        out += finding_json(findings[i], findings[i].file);
    }
    return out + "]";
}

std::size_t findings_beyond(const std::vector<checker::Finding>& findings, std::size_t limit) {
    std::size_t more = 0;
    for (std::size_t i = limit; i < findings.size(); ++i) {
        more += checker::occurrences(findings[i]);
    }
    return more;
}

void lay_review(const std::vector<importer::FileChange>& writes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(review_root, ec);
    fs::create_directories(review_root, ec);
    auto put = [](const std::string& name, const std::string& bytes) {
        std::ofstream(fs::path(review_root) / name, std::ios::binary) << bytes;
    };
    for (const importer::FileChange& c : writes) {
        const std::string name = c.path.filename().string();
        if (c.exists) {
            put(name + ".bak", c.old_bytes);
        }
        put(name, c.new_bytes);
    }
}

std::string strings_json(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& t : texts)
        out += (out.size() > 1 ? "," : "") + json_string(t);
    return out + "]";
}

} // namespace web
