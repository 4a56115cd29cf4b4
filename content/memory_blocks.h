// Named blocks of the user memory partition, with the block id hidden in front of the area.
#pragma once

#include <cstdint>

void* block_alloc(std::uint32_t size);
void block_free(void* address);
