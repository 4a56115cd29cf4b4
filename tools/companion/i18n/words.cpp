// Looking texts up in the built-in catalogues (gettext's .mo form, compiled from po/ at build
// time, so that the page's WebAssembly build reads the same words as the command line).
#include "tools/companion/i18n/words.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "tools/companion/i18n/catalogues.h"

namespace i18n {
namespace {

Language chosen = Language::english;

// A .mo file's strings, original to translation. An original with a context is
// "context\x04text"; a plural's original is its singular, and its translation holds one form
// per plural class, separated by NULs.
class Catalogue {
  public:
    explicit Catalogue(const Bytes& mo) {
        const unsigned char* b = mo.data;
        const std::size_t size = mo.size;
        if (size < 28) {
            return;
        }
        const std::uint32_t magic = word(b, 0, false);
        const bool swapped = magic != 0x950412deu;
        if (swapped && word(b, 0, true) != 0x950412deu) {
            return;
        }
        const std::uint32_t count = word(b, 8, swapped);
        const std::uint32_t originals = word(b, 12, swapped);
        const std::uint32_t translations = word(b, 16, swapped);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string_view from, to;
            if (!entry(b, size, originals + 8 * i, swapped, from) ||
                !entry(b, size, translations + 8 * i, swapped, to)) {
                return;
            }
            // The singular names a plural entry; the header (empty original) is not a text.
            from = from.substr(0, from.find('\0'));
            if (!from.empty()) {
                texts_.emplace(from, to);
            }
        }
    }

    const std::string_view* find(std::string_view original) const {
        auto it = texts_.find(original);
        return it == texts_.end() ? nullptr : &it->second;
    }

  private:
    static std::uint32_t word(const unsigned char* b, std::size_t at, bool swapped) {
        std::uint32_t w = 0;
        for (int k = 0; k < 4; ++k) {
            w |= std::uint32_t(b[at + (swapped ? 3 - k : k)]) << (8 * k);
        }
        return w;
    }
    // A table entry (length, offset) at `at`, checked to lie inside the file with its NUL.
    static bool entry(const unsigned char* b, std::size_t size, std::size_t at, bool swapped,
                      std::string_view& out) {
        if (at + 8 > size) {
            return false;
        }
        const std::size_t length = word(b, at, swapped);
        const std::size_t offset = word(b, at + 4, swapped);
        if (offset > size || length >= size - offset) {
            return false;
        }
        out = std::string_view(reinterpret_cast<const char*>(b) + offset, length);
        return true;
    }

    std::map<std::string_view, std::string_view, std::less<>> texts_;
};

const Catalogue* catalogue() {
    if (chosen == Language::japanese) {
        static const Catalogue japanese(japanese_mo());
        return &japanese;
    }
    return nullptr;
}

// The translation's plural forms; Japanese has one, so any count takes the first.
std::string_view lookup(std::string_view original, std::string_view fallback) {
    const Catalogue* c = catalogue();
    if (c == nullptr) {
        return fallback;
    }
    const std::string_view* found = c->find(original);
    if (found == nullptr || found->empty()) {
        return fallback;
    }
    return found->substr(0, found->find('\0'));
}

} // namespace

void set_language(Language language) { chosen = language; }
Language language() { return chosen; }

Language language_named(std::string_view name) {
    const std::size_t end = name.find_first_of("_-.@");
    return name.substr(0, end) == "ja" ? Language::japanese : Language::english;
}

Language language_from_environment(const char* (*get)(const char* name)) {
    auto value = [&](const char* name) -> std::string_view {
        const char* v = get(name);
        return v == nullptr ? std::string_view() : std::string_view(v);
    };
    std::string_view locale = value("LC_ALL");
    if (locale.empty()) {
        locale = value("LC_MESSAGES");
    }
    if (locale.empty()) {
        locale = value("LANG");
    }
    // As gettext does, the C locale means the program's own words, whatever LANGUAGE lists.
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.") {
        return Language::english;
    }
    std::string_view list = value("LANGUAGE");
    if (list.empty()) {
        return language_named(locale);
    }
    // The first language of the list that has a catalogue wins; English has its own words.
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view one = list.substr(0, colon);
        const std::string_view code = one.substr(0, one.find_first_of("_-.@"));
        if (code == "ja") {
            return Language::japanese;
        }
        if (code == "en") {
            return Language::english;
        }
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return Language::english;
}

const char* tr(const char* english) { return lookup(english, english).data(); }

std::string tr(const char* english, std::initializer_list<std::string> values) {
    return fill(tr(english), values);
}

std::string trn(const char* singular, const char* plural, unsigned long long n,
                std::initializer_list<std::string> values) {
    return fill(lookup(singular, n == 1 ? singular : plural), values);
}

const char* trc(const char* context, const char* english) {
    const std::string key = std::string(context) + '\x04' + english;
    const std::string_view found = lookup(key, english);
    return found.data();
}

std::string person_date(int year, int month, int day) {
    char out[48];
    if (chosen != Language::japanese) {
        std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, month, day);
        return out;
    }
    // Sakamoto's day of the week, 0 for Sunday.
    static constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = month < 3 ? year - 1 : year;
    const int weekday = (y + y / 4 - y / 100 + y / 400 + offsets[(month + 11) % 12] + day) % 7;
    static constexpr const char* kanji[] = {"日", "月", "火", "水", "木", "金", "土"};
    std::snprintf(out, sizeof out, "%d年%d月%d日(%s)", year, month, day, kanji[(weekday + 7) % 7]);
    return out;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string> values) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9' && pattern[i + 2] == '}') {
            const std::size_t k = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (k < values.size()) {
                out += values.begin()[k];
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace i18n
