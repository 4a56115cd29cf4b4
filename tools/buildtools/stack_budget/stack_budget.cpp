// stack_budget BUDGETS IMPORTS GRAPH.ci...: prints the worst-case stack of every thread in the
// budget list and the chain of calls that reaches it; exit 1 if a thread leaves fewer than the
// margin's bytes of its stack free, or if any depth cannot be bounded.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/buildtools/nid/import_list.h"
#include "tools/buildtools/stack_budget/budget_list.h"
#include "tools/buildtools/stack_budget/call_graph.h"
#include "tools/buildtools/stack_budget/stack_analysis.h"

namespace {

bool read_text(const std::string& path, std::string& text) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return static_cast<bool>(in);
}

int fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

std::string chain_text(const StackDepth& d) {
    std::string text;
    for (const ChainStep& step : d.chain)
        text += (text.empty() ? "" : " > ") + step.name + " " + std::to_string(step.frame);
    return text;
}

// The frame the compiler's own calls (a structure copy through memcpy) may add anywhere.
bool implicit_frame(const StackQuery& q, std::uint32_t& bytes, std::string& error) {
    bytes = 0;
    for (const std::string& name : q.budgets.implicit) {
        StackDepth d = deepest_chain(q, name);
        if (!d.error.empty()) {
            error = d.error;
            return false;
        }
        bytes = std::max(bytes, d.bytes);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return fail("usage: stack_budget BUDGETS IMPORTS GRAPH.ci...");
    std::string text;
    if (!read_text(argv[1], text))
        return fail(std::string(argv[1]) + ": cannot read");
    BudgetList budgets = parse_budget_list(text, argv[1]);
    if (!budgets.error.empty())
        return fail(budgets.error);
    if (!read_text(argv[2], text))
        return fail(std::string(argv[2]) + ": cannot read");
    ImportList imports = parse_import_list(text, argv[2]);
    if (!imports.error.empty())
        return fail(imports.error);
    std::set<std::string> services;
    for (const ImportedLibrary& library : imports.libraries)
        services.insert(library.functions.begin(), library.functions.end());

    CallGraph graph;
    std::string error;
    for (int i = 3; i < argc; ++i)
        if (!read_call_graph(argv[i], graph, error))
            return fail(error);
    StackQuery query{graph, budgets, services};
    std::uint32_t implicit = 0;
    if (!implicit_frame(query, implicit, error))
        return fail(error);

    bool all_within = true;
    for (const ThreadBudget& t : budgets.threads) {
        std::uint32_t total = implicit;
        std::string chains;
        for (const std::string& root : t.roots) {
            StackDepth d = deepest_chain(query, root);
            if (!d.error.empty())
                return fail(t.name + ": " + d.error);
            total += d.bytes;
            chains += "\n    " + chain_text(d);
        }
        std::uint32_t limit = t.stack_bytes > budgets.margin ? t.stack_bytes - budgets.margin : 0;
        bool within = total <= limit;
        all_within = all_within && within;
        std::printf("%-14s %5u of %5u bytes (at most %u, %u left for the system) %s%s\n",
                    t.name.c_str(), total, t.stack_bytes, limit, t.stack_bytes - total,
                    within ? "ok" : "OVER BUDGET", chains.c_str());
    }
    if (implicit > 0)
        std::printf("(each figure includes %u bytes for the compiler's own calls)\n", implicit);
    return all_within ? 0 : 1;
}
