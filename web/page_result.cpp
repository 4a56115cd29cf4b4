// The bindings' answer and their JSON.
#include "web/page_result.h"

#include <cstdio>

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

std::string findings_json(const std::vector<checker::Finding>& findings, std::size_t limit) {
    std::string out = "[";
    for (std::size_t i = 0; i < findings.size() && i < limit; ++i) {
        const checker::Finding& f = findings[i];
        out += i > 0 ? "," : "";
        out += "{\"file\":" + json_string(f.file) + ",\"line\":" + std::to_string(f.line) +
               ",\"severity\":\"" + checker::severity_word(f.severity) +
               "\",\"message\":" + json_string(f.message) + ",\"rule\":" + json_string(f.rule) +
               ",\"text\":" + json_string(checker::format_finding(f)) + "}";
    }
    return out + "]";
}

std::string strings_json(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& t : texts)
        out += (out.size() > 1 ? "," : "") + json_string(t);
    return out + "]";
}

} // namespace web
