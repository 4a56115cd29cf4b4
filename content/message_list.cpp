// The day's message list: the head node in the state record, every further node in a block.
#include "content/message_list.h"

#include <cstring>
#include <new>

#include "content/bounded_text.h"
#include "content/memory_blocks.h"

namespace {

constexpr std::size_t text_capacity = message_text_bytes - 1;

// Over-long texts are cut to whole characters, so the drawer never meets a broken group.
void store_text(MessageNode* node, const char* text) {
    std::size_t length = fitting_length(text, text_capacity);
    std::memcpy(node->text, text, length);
    node->text[length] = '\0';
    node->next = nullptr;
}

// Where the list last grew, so that appending needs no walk from the head, and a full list is
// left alone after one comparison (a month file may hold a million entry lines for one day).
// It describes `head`'s list while that list is changed only here: an empty head, or a head
// without a successor, starts it afresh, and clear_messages forgets it.
struct ListEnd {
    const MessageNode* head = nullptr;
    MessageNode* last = nullptr;
    int count = 0; // messages from the head to last
};
ListEnd list_end;

// Where message_at last stopped. The draw asks for the same message frame after frame, then
// for the next one, so it walks at most a node a frame, not from the head to the last of 255.
// Like list_end it describes head's list while that list changes only here: appending leaves
// every node where it stood, and a list cleared or started afresh forgets it.
struct ListCursor {
    const MessageNode* head = nullptr;
    MessageNode* node = nullptr;
    int position = 0; // node's, 1-based
};
ListCursor cursor;

void forget_positions(const MessageNode* head) {
    if (list_end.head == head) {
        list_end = {};
    }
    if (cursor.head == head) {
        cursor = {};
    }
}

// The last node of head's list and the count, walking only for a list this file did not grow.
ListEnd find_end(MessageNode* head) {
    if (head->next == nullptr) {
        return {head, head, 1};
    }
    if (list_end.head == head) {
        return list_end;
    }
    ListEnd end{head, head, 1};
    while (end.last->next != nullptr) {
        end.last = end.last->next;
        ++end.count;
    }
    return end;
}

} // namespace

void append_message(MessageNode* head, const char* text) {
    if (head->text[0] == '\0') {
        forget_positions(head);
        store_text(head, text);
        list_end = {head, head, 1};
        return;
    }
    ListEnd end = find_end(head);
    list_end = end;
    // The count and the index on show are 8-bit: a fuller list is not grown.
    if (end.count >= max_messages) {
        return;
    }
    void* block = block_alloc(sizeof(MessageNode));
    if (block == nullptr) {
        return;
    }
    MessageNode* node = ::new (block) MessageNode{};
    store_text(node, text);
    end.last->next = node;
    list_end = {head, node, end.count + 1};
}

int count_messages(const MessageNode* head) {
    if (head->text[0] == '\0') {
        return 0;
    }
    int count = 0;
    for (const MessageNode* node = head; node != nullptr; node = node->next) {
        ++count;
    }
    return count;
}

MessageNode* message_at(MessageNode* head, int n) {
    MessageNode* node = head;
    int position = 1;
    if (cursor.head == head && cursor.position <= n) {
        node = cursor.node;
        position = cursor.position;
    }
    for (; position < n && node != nullptr; ++position) {
        node = node->next;
    }
    if (node != nullptr) {
        cursor = {head, node, position};
    }
    return node;
}

void clear_messages(MessageNode* head) {
    forget_positions(head);
    MessageNode* node = head->next;
    std::memset(static_cast<void*>(head), 0, sizeof *head);
    while (node != nullptr) {
        MessageNode* next = node->next;
        block_free(node);
        node = next;
    }
}
