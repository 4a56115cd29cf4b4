// Worst-case stack depth of a function: its own frame plus the deepest of its callees, over
// the whole call graph, with calls through pointers resolved from the budget list and the
// system services counted as calls that use no stack of the module's own.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/buildtools/stack_budget/budget_list.h"
#include "tools/buildtools/stack_budget/call_graph.h"

struct ChainStep {
    std::string name;
    std::uint32_t frame;
};

struct StackDepth {
    std::uint32_t bytes = 0;
    std::vector<ChainStep> chain; // from the root down to the deepest frame
    std::string error;            // recursion, an unbounded frame, an unknown callee
};

struct StackQuery {
    const CallGraph& graph;
    const BudgetList& budgets;
    const std::set<std::string>& services; // names of the imported system services
};

StackDepth deepest_chain(const StackQuery& query, const std::string& root);
