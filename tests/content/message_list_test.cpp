// The message list: emptiness read from the head, order, cuts of over-long texts, the 255 cap,
// and the blocks its nodes take and give back.
#include <cstring>
#include <string>
#include <vector>

#include "content/memory_blocks.h"
#include "content/message_list.h"
#include "tests/content/stick_test.h"

namespace {

using Texts = std::vector<std::string>;

class MessageListTest : public StickTest {
  protected:
    void append_all(const Texts& texts) {
        for (const std::string& text : texts) {
            append_message(&overlay.messages, text.c_str());
        }
    }
};

TEST_F(MessageListTest, EmptyListHasOnlyTheEmptyHead) {
    EXPECT_EQ(count_messages(&overlay.messages), 0);
    EXPECT_EQ(message_at(&overlay.messages, 1), &overlay.messages);
    EXPECT_STREQ(message_at(&overlay.messages, 1)->text, "");
    EXPECT_EQ(message_at(&overlay.messages, 2), nullptr);
}

struct AppendCase {
    const char* name;
    Texts appended;
    Texts stored;
};

class AppendTest : public MessageListTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendTest, StoresTheTextsInOrder) {
    append_all(GetParam().appended);
    EXPECT_EQ(stick::messages(), GetParam().stored);
    EXPECT_EQ(sim::live_blocks().size(),
              GetParam().stored.empty() ? 0 : GetParam().stored.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendTest,
    ::testing::Values(
        AppendCase{"EmptyOnEmptyStaysEmpty", {""}, {}},
        AppendCase{"EmptyHeadIsOverwritten", {"", "a"}, {"a"}},
        AppendCase{"EmptyBetweenIsKept", {"a", "", "b"}, {"a", "", "b"}},
        AppendCase{"Exactly83BytesWhole", {repeat("x", 83)}, {repeat("x", 83)}},
        AppendCase{"AsciiCutTo83", {repeat("x", 90)}, {repeat("x", 83)}},
        // 28 kana are 84 bytes: the 28th does not fit whole, so 27 (81 bytes) stay.
        AppendCase{"KanaCutOnCharacter", {repeat(kana, 28)}, {repeat(kana, 27)}},
        AppendCase{
            "OffsetKanaCutOnCharacter", {"ab" + repeat(kana, 28)}, {"ab" + repeat(kana, 27)}},
        // Two-byte sequences are read as three-byte groups: 42 of them (84 bytes) keep 27 groups.
        AppendCase{"TwoByteSequencesCutAsGroups",
                   {repeat("\xC3\xA9", 42)},
                   {repeat("\xC3\xA9", 42).substr(0, 81)}},
        // A text that fits is kept as it is, even one ending in a partial group.
        AppendCase{"ShortPartialKept", {"a\xE3\x81"}, {"a\xE3\x81"}},
        AppendCase{"CutAppliesToFollowingNodes", {"a", repeat(kana, 30)}, {"a", repeat(kana, 27)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageListTest, MessageAtBeyondTheEndIsNull) {
    append_all({"a", "b", "c"});
    EXPECT_STREQ(message_at(&overlay.messages, 0)->text, "a");
    EXPECT_STREQ(message_at(&overlay.messages, 3)->text, "c");
    EXPECT_EQ(message_at(&overlay.messages, 4), nullptr);
    EXPECT_EQ(message_at(&overlay.messages, 100), nullptr);
}

// The draw asks for one message frame after frame, then the next, and the list is cleared and
// refilled under it: every answer is the node at that place in the list as it stands now.
TEST_F(MessageListTest, MessageAtFollowsTheListAcrossAsksInAnyOrderAndRefills) {
    append_all({"a", "b", "c", "d"});
    const char* const at[] = {"a", "a", "b", "c", "d"}; // message 0 is taken as the first
    for (int n : {2, 2, 3, 4, 1, 3, 0, 4})
        EXPECT_STREQ(message_at(&overlay.messages, n)->text, at[n]) << "message " << n;
    EXPECT_EQ(message_at(&overlay.messages, 5), nullptr);
    EXPECT_STREQ(message_at(&overlay.messages, 4)->text, "d");
    append_all({"e"}); // appending keeps every node where it stood
    EXPECT_STREQ(message_at(&overlay.messages, 5)->text, "e");
    clear_messages(&overlay.messages);
    append_all({"x", "y"});
    EXPECT_STREQ(message_at(&overlay.messages, 2)->text, "y");
    EXPECT_EQ(message_at(&overlay.messages, 3), nullptr);
    // A head emptied without a clear, as a fresh state record is, starts a new list too.
    MessageNode* const orphan = overlay.messages.next;
    std::memset(static_cast<void*>(&overlay.messages), 0, sizeof overlay.messages);
    append_all({"p", "q", "r"});
    EXPECT_STREQ(message_at(&overlay.messages, 2)->text, "q");
    EXPECT_STREQ(message_at(&overlay.messages, 3)->text, "r");
    clear_messages(&overlay.messages);
    block_free(orphan);
}

TEST_F(MessageListTest, ClearReturnsEveryNodeAndZeroesTheHead) {
    clear_messages(&overlay.messages);
    EXPECT_TRUE(sim::live_blocks().empty());
    append_all({"a", "b", "c"});
    EXPECT_EQ(sim::live_blocks().size(), 2u);
    clear_messages(&overlay.messages);
    EXPECT_TRUE(sim::live_blocks().empty());
    EXPECT_EQ(overlay.messages.next, nullptr);
    EXPECT_EQ(std::string(overlay.messages.text, sizeof overlay.messages.text),
              std::string(sizeof overlay.messages.text, '\0'));
    append_all({"d"});
    EXPECT_EQ(stick::messages(), Texts{"d"});
    EXPECT_TRUE(sim::live_blocks().empty()); // "d" went into the head
}

TEST_F(MessageListTest, NodeBlocksAreNamedMem) {
    append_all({"a", "b"});
    ASSERT_EQ(sim::live_blocks().size(), 1u);
    EXPECT_EQ(sim::live_blocks()[0].name, "mem");
    EXPECT_GE(sim::live_blocks()[0].size, sizeof(MessageNode) + 4);
    clear_messages(&overlay.messages);
}

TEST_F(MessageListTest, ListStopsGrowingAt255) {
    for (int i = 0; i < 300; ++i) {
        append_message(&overlay.messages, std::to_string(i).c_str());
    }
    EXPECT_EQ(count_messages(&overlay.messages), max_messages);
    EXPECT_STREQ(message_at(&overlay.messages, max_messages)->text, "254");
    EXPECT_EQ(sim::live_blocks().size(), static_cast<std::size_t>(max_messages - 1));
    clear_messages(&overlay.messages);
    EXPECT_TRUE(sim::live_blocks().empty());
}

TEST_F(MessageListTest, RefusedNodeDropsOnlyThatText) {
    append_all({"a", "b"});
    sim::refuse_allocations_after(0);
    append_all({"c"});
    sim::refuse_allocations_after(-1);
    append_all({"d"});
    EXPECT_EQ(stick::messages(), (Texts{"a", "b", "d"}));
    clear_messages(&overlay.messages);
    EXPECT_TRUE(sim::live_blocks().empty());
}

} // namespace
