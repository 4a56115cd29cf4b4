// The built-in catalogues: each language's .mo, compiled from po/ and embedded by the build.
#pragma once

#include <cstddef>

namespace i18n {

struct Bytes {
    const unsigned char* data;
    std::size_t size;
};

Bytes japanese_mo(); // po/ja.po

} // namespace i18n
