// The call graph and frame sizes that GCC writes with -fcallgraph-info=su: one file per
// translation unit, in the VCG text format, a node per function (with its frame size when it
// is defined there) and an edge per call.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr const char* indirect_call_node = "__indirect_call";

struct FunctionNode {
    std::string title; // the symbol, as the graph names it
    std::string name;  // plain name: "draw_glyph", "sim::reset"
    std::string unit;  // the file the graph describes
    std::uint32_t frame = 0;
    bool bounded = true;              // false for a frame of dynamic size
    std::vector<std::string> callees; // titles, in call order
};

struct CallGraph {
    std::vector<FunctionNode> functions;              // defined functions only
    std::multimap<std::string, std::size_t> by_title; // title -> index in functions
};

// Adds the functions of one graph file; false with error = "file:line: reason" if malformed.
bool read_call_graph(const std::string& path, CallGraph& graph, std::string& error);

// The plain name in a node label's first line, "uint8_t f(int)" -> "f".
std::string plain_name(const std::string& signature);
