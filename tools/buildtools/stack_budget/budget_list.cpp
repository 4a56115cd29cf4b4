// Parser of the budget list.
#include "tools/buildtools/stack_budget/budget_list.h"

#include <sstream>

namespace {

bool to_bytes(const std::string& word, std::uint32_t& value) {
    if (word.empty() || word.size() > 7)
        return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return true;
}

} // namespace

BudgetList parse_budget_list(const std::string& text, const std::string& file_name) {
    BudgetList list;
    bool margin_seen = false;
    std::istringstream in(text);
    int line_number = 0;
    auto fail = [&](const std::string& why) {
        BudgetList failed;
        failed.error = file_name + ":" + std::to_string(line_number) + ": " + why;
        return failed;
    };
    for (std::string line; std::getline(in, line);) {
        ++line_number;
        std::istringstream words_in(line.substr(0, line.find('#')));
        std::vector<std::string> w;
        for (std::string word; words_in >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        if (w[0] == "thread") {
            ThreadBudget t;
            if (w.size() < 4 || !to_bytes(w[2], t.stack_bytes))
                return fail("expected \"thread NAME BYTES BODY [CALLBACK...]\"");
            t.name = w[1];
            t.roots.assign(w.begin() + 3, w.end());
            list.threads.push_back(t);
        } else if (w[0] == "margin") {
            if (w.size() != 2 || !to_bytes(w[1], list.margin))
                return fail("expected \"margin BYTES\"");
            margin_seen = true;
        } else if (w[0] == "indirect") {
            if (w.size() < 3)
                return fail("expected \"indirect CALLER TARGET...\"");
            auto& targets = list.indirect[w[1]];
            targets.insert(targets.end(), w.begin() + 2, w.end());
        } else if (w[0] == "implicit") {
            if (w.size() < 2)
                return fail("expected \"implicit FUNCTION...\"");
            list.implicit.insert(list.implicit.end(), w.begin() + 1, w.end());
        } else {
            return fail("unknown item " + w[0]);
        }
    }
    if (list.threads.empty())
        return fail("no thread listed");
    if (!margin_seen)
        return fail("no margin given");
    return list;
}
