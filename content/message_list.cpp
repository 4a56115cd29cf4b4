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

} // namespace

void append_message(MessageNode* head, const char* text) {
    if (head->text[0] == '\0') {
        store_text(head, text);
        return;
    }
    MessageNode* last = head;
    int count = 1;
    while (last->next != nullptr) {
        last = last->next;
        ++count;
    }
    // The count and the index on show are 8-bit: a fuller list is not grown.
    if (count >= max_messages) {
        return;
    }
    void* block = block_alloc(sizeof(MessageNode));
    if (block == nullptr) {
        return;
    }
    MessageNode* node = ::new (block) MessageNode{};
    store_text(node, text);
    last->next = node;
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
    for (int position = 1; position < n && node != nullptr; ++position) {
        node = node->next;
    }
    return node;
}

void clear_messages(MessageNode* head) {
    MessageNode* node = head->next;
    std::memset(static_cast<void*>(head), 0, sizeof *head);
    while (node != nullptr) {
        MessageNode* next = node->next;
        block_free(node);
        node = next;
    }
}
