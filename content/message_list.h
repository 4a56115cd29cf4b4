// The day's message list: the head node lives in the state record, further nodes in blocks.
#pragma once

#include "runtime/overlay_state.h"

void append_message(MessageNode* head, const char* text);
int count_messages(const MessageNode* head);
MessageNode* message_at(MessageNode* head, int n);
void clear_messages(MessageNode* head);
