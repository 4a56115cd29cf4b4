// The stack budget check on small call graphs written as the compiler writes them.
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tools/buildtools/stack_budget/budget_list.h"
#include "tools/buildtools/stack_budget/call_graph.h"
#include "tools/buildtools/stack_budget/stack_analysis.h"

namespace {

// A function with a known frame. Its label has three parts, signature, place and size, separated
// by a backslash and an n as two characters; only the line's end is a real line feed. For 500
// bytes the last part reads "500 bytes (static)".
std::string node(const char* title, const char* signature, int bytes, const char* kind = "static") {
    return std::string("node: { title: \"") + title + "\" label: \"" + signature +
           "\\nfile.cpp:1:1\\n" + std::to_string(bytes) + " bytes (" + kind + ")\" }\n";
}

// A function that is called but not defined in this unit: an ellipse without a byte count, whose
// frame must come from another unit or be excused by the services.
std::string external(const char* title) {
    return std::string("node: { title: \"") + title + "\" label: \"int " + title +
           "()\\nx.h:1:1\" shape : ellipse }\n";
}

// Edges join nodes by title, so both arguments are mangled names, not signatures.
std::string edge(const char* from, const char* to) {
    return std::string("edge: { sourcename: \"") + from + "\" targetname: \"" + to +
           "\" label: \"file.cpp:2:2\" }\n";
}

// Two translation units: a thread body that calls a reader with a line handler, a deep and a
// shallow handler, a service, and a static helper of the same name in each unit.
const std::string unit_a =
    "graph: { title: \"a.cpp\"\n" + node("_Z4bodyjPv", "int body(SceSize, void*)", 24) +
    external("_Z6readerPKc") + edge("_Z4bodyjPv", "_Z6readerPKc") +
    external("sceKernelDelayThread") + edge("_Z4bodyjPv", "sceKernelDelayThread") +
    node("_ZL6helperv", "void {anonymous}::helper()", 8) + edge("_Z4bodyjPv", "_ZL6helperv") +
    "}\n";
// Defines the reader that a.cpp only names. Its call to __indirect_call stands for a call through
// a pointer, and the local helper shares its title with the one in a.cpp while its frame is 500
// bytes instead of 8.
const std::string unit_b =
    "graph: { title: \"b.cpp\"\n" + node("_Z6readerPKc", "void reader(const char*)", 160) +
    external("__indirect_call") + edge("_Z6readerPKc", "__indirect_call") +
    node("_Z4deepPc", "void deep(char*)", 300) + node("_Z7shallowPc", "void shallow(char*)", 16) +
    node("_ZL6helperv", "void helper()", 500) + edge("_Z7shallowPc", "_ZL6helperv") + "}\n";

// Each test gets a fresh fixture and has to call load before depth. Both units are read into the
// one graph, which is how a call in a.cpp finds its body in b.cpp.
class StackBudget : public testing::Test {
  protected:
    CallGraph graph;
    BudgetList budgets;
    // Calls to these names need no frame size and add nothing to the depth; a callee known neither
    // here nor in the graph is an error.
    std::set<std::string> services{"sceKernelDelayThread"};

    void load(const std::string& a, const std::string& b, const std::string& list) {
        for (const auto& [name, text] : {std::pair{"a.ci", a}, std::pair{"b.ci", b}}) {
            // ctest runs the cases of this suite at once, each in its own process.
            std::string path = testing::TempDir() + std::to_string(getpid()) + "-" + name;
            // The unnamed stream is closed at the end of this statement, so the text is on disk
            // before read_call_graph opens the file.
            std::ofstream(path) << text;
            std::string error;
            ASSERT_TRUE(read_call_graph(path, graph, error)) << error;
        }
        // The list must parse without error, so each test passes a thread and a margin line even
        // though depth takes its root directly.
        budgets = parse_budget_list(list, "budgets.txt");
        ASSERT_EQ(budgets.error, "");
    }
    StackDepth depth(const char* root) {
        return deepest_chain(StackQuery{graph, budgets, services}, root);
    }
};

TEST_F(StackBudget, DeepestChainThroughListedPointerTargets) {
    // The indirect line names the caller first, then its possible targets. Through deep the chain
    // is 24 + 160 + 300 = 484 bytes, through shallow 700. Had shallow been joined to the 8-byte
    // helper, its chain would be 208 and deep would win.
    load(unit_a, unit_b, "thread t 1024 body\nmargin 256\nindirect reader deep shallow\n");
    // body > reader > shallow > b.cpp's own static helper (500): deeper than through deep,
    // and a.cpp's helper of the same name (8) is not the one shallow calls.
    StackDepth d = depth("body");
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.bytes, 24u + 160u + 16u + 500u);
    // The chain includes the root, so body is entry 0 and the helper entry 3; the count must hold
    // before they are indexed.
    ASSERT_EQ(d.chain.size(), 4u);
    EXPECT_EQ(d.chain[2].name, "shallow");
    EXPECT_EQ(d.chain[3].frame, 500u);
    EXPECT_EQ(depth("deep").bytes, 300u);
}

// A table of a template's instances: the target names the template, and the deepest instance
// counts; a thread body must still name one function.
TEST_F(StackBudget, APointerTargetNamedForATemplateTakesItsDeepestInstance) {
    std::string table = "graph: { title: \"t.cpp\"\n" + node("_Z4cellv", "void cell()", 8) +
                        external("__indirect_call") + edge("_Z4cellv", "__indirect_call") +
                        node("_Z5stripILi1EEvv", "void strip() [with int n = 1]", 16) +
                        node("_Z5stripILi8EEvv", "void strip() [with int n = 8]", 48) + "}\n";
    load(table, "graph: { title: \"e.cpp\"\n}\n",
         "thread t 1024 cell\nmargin 256\nindirect cell strip\n");
    StackDepth d = depth("cell");
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.bytes, 8u + 48u);
    EXPECT_EQ(depth("strip").error, "more than one function is called strip");
}

TEST_F(StackBudget, UnlistedPointerCallIsAnError) {
    // The same units without the indirect line: the check refuses to answer instead of giving a
    // depth that leaves the pointer's targets out.
    load(unit_a, unit_b, "thread t 1024 body\nmargin 256\n");
    EXPECT_EQ(depth("body").error, "reader calls through a pointer: list its targets");
}

TEST_F(StackBudget, RecursionDynamicFramesAndUnknownCalleesAreErrors) {
    // One unit holds three separate faults, each reached from its own root, so one load serves all
    // the checks.
    std::string loop = "graph: { title: \"c.cpp\"\n" + node("_Z1fv", "void f()", 8) +
                       node("_Z1gv", "void g()", 8) + edge("_Z1fv", "_Z1gv") +
                       edge("_Z1gv", "_Z1fv") + node("_Z1hv", "void h()", 8, "dynamic") +
                       node("_Z1kv", "void k()", 8) + external("mystery") +
                       edge("_Z1kv", "mystery") + "}\n";
    // The second unit is an empty graph, since load takes two.
    load(loop, "graph: { title: \"d.cpp\"\n}\n", "thread t 1024 f\nmargin 256\n");
    EXPECT_EQ(depth("f").error, "recursion: f > g > f");
    EXPECT_EQ(depth("h").error, "h has a frame of dynamic size");
    EXPECT_EQ(depth("k").error, "no frame size for mystery (called from k)");
    EXPECT_EQ(depth("nothing").error, "no function nothing in the call graph");
}

TEST_F(StackBudget, AWeakDefinitionTitledWithItsFileIsFoundByItsPlainName) {
    std::string caller = "graph: { title: \"m.cpp\"\n" + node("_Z4loopv", "void loop()", 40) +
                         external("_Z4loadv") + edge("_Z4loopv", "_Z4loadv") + "}\n";
    std::string weak = "graph: { title: \"w.cpp\"\n" +
                       node("w.cpp:_Z4loadv", "void load()", 72) + "}\n";
    load(caller, weak, "thread t 1024 loop\nmargin 256\n");
    StackDepth d = depth("loop");
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.bytes, 40u + 72u);
}

TEST(BudgetList, ReadsThreadsCallbacksAndRejectsBadLines) {
    // After the name and stack size come the roots, the thread's body first and then its
    // callbacks. The word behind the # must not become a third root.
    BudgetList list = parse_budget_list(
        "thread update_thread 4000 update_thread power_callback # callback\nmargin 256\n"
        "implicit memcpy memset\n",
        "b.txt");
    ASSERT_EQ(list.error, "");
    ASSERT_EQ(list.threads.size(), 1u);
    EXPECT_EQ(list.threads[0].stack_bytes, 4000u);
    EXPECT_EQ(list.threads[0].roots, (std::vector<std::string>{"update_thread", "power_callback"}));
    EXPECT_EQ(list.implicit.size(), 2u);
    EXPECT_EQ(parse_budget_list("thread t x body\n", "b.txt").error,
              "b.txt:1: expected \"thread NAME BYTES BODY [CALLBACK...]\"");
    // The margin is missed only once the whole list is read, yet the message still carries a line
    // number.
    EXPECT_EQ(parse_budget_list("thread t 1 b\n", "b.txt").error, "b.txt:1: no margin given");
    EXPECT_EQ(parse_budget_list("margin 1\nstack 2\n", "b.txt").error,
              "b.txt:2: unknown item stack");
}

} // namespace
