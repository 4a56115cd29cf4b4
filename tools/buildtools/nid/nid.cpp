// Function ids from SHA-1, through nettle.
#include "tools/buildtools/nid/nid.h"

#include <nettle/sha1.h>

// Hashes exactly name.size() bytes, without a terminating zero. A digest starting 12 34 56 78
// gives 0x78563412, whatever the host's byte order.
std::uint32_t function_nid(std::string_view name) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, name.size(), reinterpret_cast<const std::uint8_t*>(name.data()));
    std::uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&ctx, sizeof digest, digest);
    return std::uint32_t{digest[0]} | std::uint32_t{digest[1]} << 8 |
           std::uint32_t{digest[2]} << 16 | std::uint32_t{digest[3]} << 24;
}
