// The few C library functions the module carries itself, since nothing on the console's side
// provides them to a plugin. The host's test build compiles the same sources with every name
// prefixed by console_ (DAYPLATE_LIBC_PREFIXED), so they can be compared with the host's own.
#pragma once

#include <cstdint>
#include <type_traits>

#ifdef DAYPLATE_LIBC_PREFIXED
#define CONSOLE_LIBC(name) console_##name
#else
#define CONSOLE_LIBC(name) name
#endif

using console_size_t = decltype(sizeof 0);
// The console's unsigned long is 32 bits; strtoul's range and overflow follow from that width.
using console_ulong = std::conditional_t<sizeof(unsigned long) == 4, unsigned long, std::uint32_t>;

extern "C" {
console_size_t CONSOLE_LIBC(strlen)(const char* s);
char* CONSOLE_LIBC(strcpy)(char* destination, const char* source);
char* CONSOLE_LIBC(strcat)(char* destination, const char* source);
int CONSOLE_LIBC(strncmp)(const char* a, const char* b, console_size_t n);
char* CONSOLE_LIBC(strstr)(const char* haystack, const char* needle);
void* CONSOLE_LIBC(memset)(void* destination, int byte, console_size_t n);
void* CONSOLE_LIBC(memcpy)(void* destination, const void* source, console_size_t n);
console_ulong CONSOLE_LIBC(strtoul)(const char* text, char** end, int base);
}
