// Parsing of GCC's call-graph files: only the fields this check needs.
#include "tools/buildtools/stack_budget/call_graph.h"

#include <fstream>

namespace {

// The quoted value after key in line, with VCG's backslash escapes left as they are.
bool quoted(const std::string& line, const std::string& key, std::string& value) {
    std::size_t at = line.find(key + ": \"");
    if (at == std::string::npos)
        return false;
    at += key.size() + 3;
    value.clear();
    for (; at < line.size() && line[at] != '"'; ++at) {
        value.push_back(line[at]);
        if (line[at] == '\\' && at + 1 < line.size())
            value.push_back(line[++at]);
    }
    return at < line.size();
}

// Frame size from a label's last line: "48 bytes (static)" or "16 bytes (dynamic,bounded)".
bool frame_of(const std::string& label, std::uint32_t& frame, bool& bounded) {
    std::size_t last = label.rfind("\\n");
    if (last == std::string::npos)
        return false;
    std::string size = label.substr(last + 2);
    std::size_t bytes = size.find(" bytes (");
    if (bytes == std::string::npos || bytes == 0)
        return false;
    frame = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        if (size[i] < '0' || size[i] > '9')
            return false;
        frame = frame * 10 + static_cast<std::uint32_t>(size[i] - '0');
    }
    bounded =
        size.find("(static)") != std::string::npos || size.find("bounded") != std::string::npos;
    return true;
}

} // namespace

std::string plain_name(const std::string& signature) {
    int depth = 0;
    std::size_t end = signature.size();
    for (std::size_t i = 0; i < signature.size(); ++i) {
        char c = signature[i];
        if (c == '(' && depth == 0) {
            end = i;
            break;
        }
        depth += (c == '<') - (c == '>');
    }
    std::size_t start = signature.rfind(' ', end);
    std::string name = signature.substr(start == std::string::npos ? 0 : start + 1,
                                        end - (start == std::string::npos ? 0 : start + 1));
    const std::string anonymous = "{anonymous}::";
    while (name.compare(0, anonymous.size(), anonymous) == 0)
        name.erase(0, anonymous.size());
    while (!name.empty() && (name[0] == '*' || name[0] == '&'))
        name.erase(0, 1);
    return name;
}

bool read_call_graph(const std::string& path, CallGraph& graph, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    std::string unit = path;
    std::map<std::string, std::size_t> local; // title -> index, for this file's edges
    int line_number = 0;
    for (std::string line; std::getline(in, line);) {
        ++line_number;
        auto fail = [&](const std::string& why) {
            error = path + ":" + std::to_string(line_number) + ": " + why;
            return false;
        };
        std::string title, label, source, target;
        if (line.compare(0, 7, "graph: ") == 0) {
            if (quoted(line, "title", title))
                unit = title;
        } else if (line.compare(0, 6, "node: ") == 0) {
            if (!quoted(line, "title", title) || !quoted(line, "label", label))
                return fail("node without title or label");
            if (line.find("shape : ellipse") != std::string::npos)
                continue; // declared here, defined elsewhere (or nowhere)
            FunctionNode node{title, plain_name(label.substr(0, label.find("\\n"))), unit, 0, true,
                              {}};
            if (!frame_of(label, node.frame, node.bounded))
                return fail("no frame size for " + title);
            local[title] = graph.functions.size();
            graph.by_title.emplace(title, graph.functions.size());
            graph.functions.push_back(std::move(node));
        } else if (line.compare(0, 6, "edge: ") == 0) {
            if (!quoted(line, "sourcename", source) || !quoted(line, "targetname", target))
                return fail("edge without source or target");
            auto caller = local.find(source);
            if (caller == local.end())
                return fail("edge from " + source + ", which this file does not define");
            graph.functions[caller->second].callees.push_back(target);
        }
    }
    return true;
}
