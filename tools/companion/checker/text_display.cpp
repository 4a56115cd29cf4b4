// UTF-8 decoding and escapes for the checker's messages.
#include "tools/companion/checker/text_display.h"

#include "tools/companion/i18n/words.h"

#include <cstdio>

namespace checker {

namespace {

bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Length of the sequence a lead byte opens, 0 for a byte that cannot open one.
std::size_t sequence_length(unsigned char b) {
    if (b < 0x80) {
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF) {
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF) {
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        return 4;
    }
    return 0;
}

std::string hex(std::uint32_t value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, static_cast<unsigned>(value));
    return buf;
}

const char* control_name(std::uint32_t cp) {
    switch (cp) {
    case 0x00:
        return "NUL";
    case 0x09:
        return i18n::tr("tab");
    case 0x0D:
        return i18n::tr("carriage return");
    case 0x1B:
        return i18n::tr("escape");
    default:
        return i18n::tr("control character");
    }
}

// Characters that show as nothing, or as a plain space, though they are not one: formatting
// marks, zero-width and other-width spaces, fillers, selectors, the byte-order mark.
struct CodeRange {
    std::uint32_t first, last;
};
constexpr CodeRange invisible_ranges[] = {
    {0x0080, 0x009F},   // C1 control characters
    {0x00A0, 0x00A0},   // no-break space
    {0x00AD, 0x00AD},   // soft hyphen
    {0x034F, 0x034F},   // combining grapheme joiner
    {0x061C, 0x061C},   // Arabic letter mark
    {0x115F, 0x1160},   // Hangul fillers
    {0x17B4, 0x17B5},   // Khmer inherent vowels
    {0x180B, 0x180F},   // Mongolian selectors and vowel separator
    {0x2000, 0x200F},   // spaces of other widths, zero-width marks, direction marks
    {0x2028, 0x202F},   // line and paragraph separators, embeddings, narrow no-break space
    {0x205F, 0x206F},   // medium space, word joiner, invisible operators, isolates
    {0x3164, 0x3164},   // Hangul filler
    {0xFE00, 0xFE0F},   // variation selectors
    {0xFEFF, 0xFEFF},   // byte-order mark, zero-width no-break space
    {0xFFA0, 0xFFA0},   // halfwidth Hangul filler
    {0xFFF9, 0xFFFB},   // interlinear annotation marks
    {0x1D173, 0x1D17A}, // musical formatting marks
    {0xE0000, 0xE0FFF}, // tags and variation selectors
};

} // namespace

bool is_invisible(std::uint32_t cp) {
    for (const CodeRange& r : invisible_ranges) {
        if (cp >= r.first && cp <= r.last) {
            return true;
        }
    }
    return false;
}

char ascii_lookalike(std::uint32_t cp) {
    if (cp >= 0xFF10 && cp <= 0xFF19) {
        return static_cast<char>('0' + (cp - 0xFF10));
    }
    switch (cp) {
    case 0xFF3B: // FULLWIDTH LEFT SQUARE BRACKET
    case 0x3010: // LEFT BLACK LENTICULAR BRACKET
        return '[';
    case 0xFF3D:
    case 0x3011:
        return ']';
    case 0xFF0F: // FULLWIDTH SOLIDUS
        return '/';
    default:
        return 0;
    }
}

std::string first_invisible(std::string_view text) {
    for (const Utf8Char& c : Utf8Chars(text)) {
        if (c.valid && is_invisible(c.code_point)) {
            return hidden_character(c, text);
        }
    }
    return "";
}

Utf8Char utf8_at(std::string_view text, std::size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    const std::size_t n = sequence_length(b);
    bool ok = n != 0 && at + n <= text.size();
    std::uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; ok && k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[at + k]);
        ok = is_continuation(c);
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms and surrogates are not characters either.
    if (ok && ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF))) {
        ok = false;
    }
    return ok ? Utf8Char{cp, at, n, true} : Utf8Char{b, at, 1, false};
}

std::vector<Utf8Char> decode_utf8(std::string_view text) {
    std::vector<Utf8Char> out;
    for (std::size_t i = 0; i < text.size(); i += out.back().length) {
        out.push_back(utf8_at(text, i));
    }
    return out;
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = utf8_at(text, i);
        if (!c.valid) {
            return false;
        }
        i += c.length;
    }
    return true;
}

namespace {

std::string escaped(std::string_view text, bool quote_marks) {
    std::string out;
    for (const Utf8Char& c : Utf8Chars(text)) {
        if (!c.valid) {
            out += "\\x" + hex(c.code_point, 2);
        } else if (c.code_point == '\r') {
            out += "\\r";
        } else if (c.code_point == '\t') {
            out += "\\t";
        } else if (c.code_point == 0) {
            out += "\\0";
        } else if (c.code_point < 0x20 || c.code_point == 0x7F) {
            out += "\\x" + hex(c.code_point, 2);
        } else if (is_invisible(c.code_point)) {
            out += "\\u{" + hex(c.code_point, 4) + "}";
        } else if (c.code_point == '\\' || (quote_marks && c.code_point == '"')) {
            out += '\\';
            out += static_cast<char>(c.code_point);
        } else {
            out += text.substr(c.offset, c.length);
        }
    }
    return out;
}

} // namespace

std::string in_quotes(std::string_view text) {
    return "\"" + escaped(text, true) + "\"";
}

std::string printable(std::string_view text) {
    return escaped(text, false);
}

std::string ending(std::string_view text, std::size_t characters) {
    auto chars = decode_utf8(text);
    if (chars.size() <= characters) {
        return std::string(text);
    }
    return "…" + std::string(text.substr(chars[chars.size() - characters].offset));
}

std::string beginning(std::string_view text, std::size_t characters) {
    auto chars = decode_utf8(text);
    if (chars.size() <= characters) {
        return std::string(text);
    }
    return std::string(text.substr(0, chars[characters].offset)) + "…";
}

// Characters an editor draws as a space of some width, though the plugin does not take them
// for one: named, so that a finding does not call them invisible.
struct SpaceName {
    std::uint32_t code;
    const char* name;
};
constexpr SpaceName space_names[] = {
    {0x00A0, N_("no-break space")},        {0x2000, N_("en quad")},
    {0x2001, N_("em quad")},               {0x2002, N_("en space")},
    {0x2003, N_("em space")},              {0x2004, N_("three-per-em space")},
    {0x2005, N_("four-per-em space")},     {0x2006, N_("six-per-em space")},
    {0x2007, N_("figure space")},          {0x2008, N_("punctuation space")},
    {0x2009, N_("thin space")},            {0x200A, N_("hair space")},
    {0x202F, N_("narrow no-break space")}, {0x205F, N_("medium mathematical space")},
};

const char* space_name(std::uint32_t code) {
    for (const SpaceName& s : space_names) {
        if (s.code == code) {
            return s.name;
        }
    }
    return nullptr;
}

std::string describe_char(const Utf8Char& c, std::string_view text) {
    if (!c.valid) {
        return i18n::tr("byte 0x{1} (not UTF-8)", {hex(c.code_point, 2)});
    }
    std::string out = "U+" + hex(c.code_point, 4);
    if (c.code_point < 0x20 || c.code_point == 0x7F) {
        return out + " (" + control_name(c.code_point) + ")";
    }
    if (const char* name = space_name(c.code_point)) {
        return out + " (" + i18n::tr(name) + ")";
    }
    switch (c.code_point) {
    case 0xFEFF:
        return out + " (" + i18n::tr("byte-order mark") + ")";
    default:
        break;
    }
    if (is_invisible(c.code_point)) {
        return out + " (" + i18n::tr("invisible") + ")";
    }
    return out + " " + std::string(text.substr(c.offset, c.length));
}

std::string hidden_character(const Utf8Char& c, std::string_view text) {
    // An editor draws these as spaces; the plugin takes only the ASCII one for a space (where
    // it drops spaces, it keeps these).
    return c.valid && space_name(c.code_point) != nullptr
               ? i18n::tr("a character that looks like a space but is not one to the plugin, {1}",
                          {describe_char(c, text)})
               : i18n::tr("an invisible character, {1}", {describe_char(c, text)});
}

} // namespace checker
