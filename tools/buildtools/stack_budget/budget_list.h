// The stack budgets to prove: each thread's stack size and the functions that run on it, the
// spare bytes the system's own frames need inside service calls, the targets of calls through
// function pointers, and the functions the compiler may call without a call in the source.
//
// Format, one item a line, "#" starts a comment:
//   thread NAME BYTES BODY [CALLBACK...]  callbacks run on top of the body's deepest frame
//   margin BYTES
//   indirect CALLER TARGET...             every function CALLER may call through a pointer
//   implicit FUNCTION...                  e.g. memcpy for a structure copy
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ThreadBudget {
    std::string name;
    std::uint32_t stack_bytes = 0;
    std::vector<std::string> roots; // the body, then callbacks that run on its stack
};

struct BudgetList {
    std::vector<ThreadBudget> threads;
    std::uint32_t margin = 0;
    std::map<std::string, std::vector<std::string>> indirect; // plain names
    std::vector<std::string> implicit;
    std::string error; // "file:line: reason"
};

BudgetList parse_budget_list(const std::string& text, const std::string& file_name);
