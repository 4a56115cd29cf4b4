// String and memory functions, byte by byte: the plugin's strings are short, and simple loops
// keep every instruction one the console runs. Built with loop-to-call rewriting switched off,
// or the compiler would turn memset's loop back into a call of memset.
#include "platform/psp/libc/console_libc.h"

extern "C" {

console_size_t CONSOLE_LIBC(strlen)(const char* s) {
    const char* p = s;
    while (*p != '\0')
        ++p;
    return static_cast<console_size_t>(p - s);
}

char* CONSOLE_LIBC(strcpy)(char* destination, const char* source) {
    char* d = destination;
    while ((*d++ = *source++) != '\0') {
    }
    return destination;
}

char* CONSOLE_LIBC(strcat)(char* destination, const char* source) {
    CONSOLE_LIBC(strcpy)(destination + CONSOLE_LIBC(strlen)(destination), source);
    return destination;
}

int CONSOLE_LIBC(strncmp)(const char* a, const char* b, console_size_t n) {
    for (; n > 0; --n, ++a, ++b) {
        auto ca = static_cast<unsigned char>(*a);
        auto cb = static_cast<unsigned char>(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == '\0')
            return 0;
    }
    return 0;
}

char* CONSOLE_LIBC(strstr)(const char* haystack, const char* needle) {
    for (;; ++haystack) {
        const char* h = haystack;
        const char* n = needle;
        while (*n != '\0' && *h == *n) {
            ++h;
            ++n;
        }
        if (*n == '\0')
            return const_cast<char*>(haystack);
        if (*haystack == '\0')
            return nullptr;
    }
}

void* CONSOLE_LIBC(memset)(void* destination, int byte, console_size_t n) {
    auto* d = static_cast<unsigned char*>(destination);
    while (n-- > 0)
        *d++ = static_cast<unsigned char>(byte);
    return destination;
}

void* CONSOLE_LIBC(memcpy)(void* destination, const void* source, console_size_t n) {
    auto* d = static_cast<unsigned char*>(destination);
    const auto* s = static_cast<const unsigned char*>(source);
    while (n-- > 0)
        *d++ = *s++;
    return destination;
}
}
