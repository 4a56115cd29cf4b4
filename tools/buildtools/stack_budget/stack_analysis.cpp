// Depth-first search with memoisation; a function met again on the current path is recursion,
// which has no bound and is reported.
#include "tools/buildtools/stack_budget/stack_analysis.h"

#include <map>

namespace {

struct Search {
    const StackQuery& q;
    std::map<std::size_t, StackDepth> done;
    std::vector<std::size_t> path;
};

StackDepth failed(const std::string& why) {
    StackDepth d;
    d.error = why;
    return d;
}

StackDepth depth_of(Search& s, std::size_t index);

// The deepest of several definitions that may stand behind one call.
StackDepth deepest_of(Search& s, const std::vector<std::size_t>& candidates) {
    StackDepth best;
    for (std::size_t c : candidates) {
        StackDepth d = depth_of(s, c);
        if (!d.error.empty())
            return d;
        if (best.chain.empty() || d.bytes > best.bytes)
            best = d;
    }
    return best;
}

// Every definition of a plain name; more than one title is an error unless any_of is set: a
// pointer's target named for a template stands for each of its instances, and the deepest of
// them counts, which bounds whichever the pointer holds.
std::vector<std::size_t> definitions_named(const CallGraph& graph, const std::string& name,
                                           std::string& error, bool any_of = false) {
    std::vector<std::size_t> found;
    std::set<std::string> titles;
    for (std::size_t i = 0; i < graph.functions.size(); ++i) {
        if (graph.functions[i].name == name) {
            found.push_back(i);
            titles.insert(graph.functions[i].title);
        }
    }
    if (found.empty())
        error = "no function " + name + " in the call graph";
    else if (titles.size() > 1 && !any_of)
        error = "more than one function is called " + name;
    return found;
}

// The definitions a call from caller to title may reach: the caller's own file first.
std::vector<std::size_t> definitions_of(const CallGraph& graph, const FunctionNode& caller,
                                        const std::string& title) {
    std::vector<std::size_t> all, same_unit;
    auto [begin, end] = graph.by_title.equal_range(title);
    for (auto i = begin; i != end; ++i) {
        all.push_back(i->second);
        if (graph.functions[i->second].unit == caller.unit)
            same_unit.push_back(i->second);
    }
    if (all.empty()) {
        // The compiler titles a weak definition with its file ("day_messages.cpp:_Z…v"), as it
        // does a local one; a call by the plain name from another file reaches it, and no local
        // function can have that plain name (theirs carry _ZL or _GLOBAL__N_), so it is the one.
        const std::string suffix = ":" + title;
        for (const auto& [t, index] : graph.by_title) {
            if (t.size() > suffix.size() &&
                t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0)
                all.push_back(index);
        }
    }
    return same_unit.empty() ? all : same_unit;
}

StackDepth callee_depth(Search& s, const FunctionNode& caller, const std::string& title) {
    if (title == indirect_call_node) {
        auto targets = s.q.budgets.indirect.find(caller.name);
        if (targets == s.q.budgets.indirect.end())
            return failed(caller.name + " calls through a pointer: list its targets");
        StackDepth best;
        for (const std::string& target : targets->second) {
            std::string error;
            std::vector<std::size_t> defs = definitions_named(s.q.graph, target, error, true);
            if (!error.empty())
                return failed(error + " (a target of " + caller.name + ")");
            StackDepth d = deepest_of(s, defs);
            if (!d.error.empty())
                return d;
            if (best.chain.empty() || d.bytes > best.bytes)
                best = d;
        }
        return best;
    }
    std::vector<std::size_t> defs = definitions_of(s.q.graph, caller, title);
    if (!defs.empty())
        return deepest_of(s, defs);
    if (s.q.services.count(title) != 0) {
        StackDepth service;
        service.chain.push_back({title + " (service)", 0});
        return service;
    }
    return failed("no frame size for " + title + " (called from " + caller.name + ")");
}

StackDepth depth_of(Search& s, std::size_t index) {
    if (auto known = s.done.find(index); known != s.done.end())
        return known->second;
    const FunctionNode& f = s.q.graph.functions[index];
    for (std::size_t on_path : s.path) {
        if (on_path == index) {
            std::string cycle;
            for (std::size_t p : s.path)
                cycle += s.q.graph.functions[p].name + " > ";
            return failed("recursion: " + cycle + f.name);
        }
    }
    if (!f.bounded)
        return failed(f.name + " has a frame of dynamic size");
    s.path.push_back(index);
    StackDepth deepest;
    for (const std::string& callee : f.callees) {
        StackDepth d = callee_depth(s, f, callee);
        if (!d.error.empty()) {
            s.path.pop_back();
            return d;
        }
        if (deepest.chain.empty() || d.bytes > deepest.bytes)
            deepest = d;
    }
    s.path.pop_back();
    deepest.bytes += f.frame;
    deepest.chain.insert(deepest.chain.begin(), {f.name, f.frame});
    s.done[index] = deepest;
    return deepest;
}

} // namespace

StackDepth deepest_chain(const StackQuery& query, const std::string& root) {
    std::string error;
    std::vector<std::size_t> defs = definitions_named(query.graph, root, error);
    if (!error.empty())
        return failed(error);
    Search s{query, {}, {}};
    return deepest_of(s, defs);
}
