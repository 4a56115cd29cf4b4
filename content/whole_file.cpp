// Whole-file reads into a "buf_mem" block of their own or a block from block_alloc.
#include "content/whole_file.h"

#include "content/memory_blocks.h"
#include "platform/io.h"
#include "platform/sysmem.h"

namespace {

constexpr int read_only = 1;
constexpr int any_access = 0777;
constexpr int seek_from_start = 0;
constexpr int seek_from_end = 2;
constexpr SceUID user_partition = 2;
constexpr int lowest_free_address = 0;

struct FileBlock {
    char* data; // null when no block could be had
    SceUID id;  // the "buf_mem" block's id; unused for a block from block_alloc
};

FileBlock take_buffer(FileBuffer source, std::uint32_t size) {
    if (source == FileBuffer::message_block) {
        return {static_cast<char*>(block_alloc(size)), -1};
    }
    SceUID id = sceKernelAllocPartitionMemory(user_partition, "buf_mem", lowest_free_address, size,
                                              nullptr);
    if (id < 0) {
        return {nullptr, id};
    }
    auto* data = static_cast<char*>(sceKernelGetBlockHeadAddr(id));
    if (data == nullptr) {
        sceKernelFreePartitionMemory(id);
    }
    return {data, id};
}

void give_back(FileBuffer source, const FileBlock& block) {
    if (source == FileBuffer::message_block) {
        block_free(block.data);
    } else {
        sceKernelFreePartitionMemory(block.id);
    }
}

} // namespace

void read_whole_file(const char* path, FileBuffer source, BytesHandler handler,
                     const void* context) {
    SceUID fd = sceIoOpen(path, read_only, any_access);
    if (fd < 0) {
        return;
    }
    // The low 32 bits of the end position are the size.
    auto size = static_cast<std::uint32_t>(sceIoLseek(fd, 0, seek_from_end));
    sceIoLseek(fd, 0, seek_from_start);
    FileBlock block{nullptr, -1};
    if (size != 0) {
        block = take_buffer(source, size);
    }
    if (block.data == nullptr) {
        sceIoClose(fd);
        return;
    }
    int read = sceIoRead(fd, block.data, size);
    sceIoClose(fd);
    if (read > 0) {
        auto count = static_cast<std::uint32_t>(read);
        handler(block.data, count < size ? count : size, context);
    }
    give_back(source, block);
}
