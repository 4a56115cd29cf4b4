// Reading a whole file from the plugin folder and handing each cleaned line to a handler.
#pragma once

enum class FileBuffer {
    partition_block, // a "buf_mem" block of its own
    message_block,   // block_alloc
};

using LineHandler = void (*)(char* line);

void read_text_file(const char* relative_path, FileBuffer source, LineHandler handler);
