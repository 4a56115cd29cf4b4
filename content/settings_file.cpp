// The settings file: key=value lines for the two palettes, the fade speeds and the vertical offset.
#include "content/settings_file.h"

#include <cstring>

#include "content/line_reader.h"
#include "content/parse_unsigned.h"
#include "content/settings_keys.h"
#include "runtime/overlay_state.h"

namespace {

// OFFSET counts rows; y_offset counts their bytes, a shift left by this many bits.
constexpr int line_bytes_shift = 11;
static_assert((1u << line_bytes_shift) == offset_row_bytes);

// The value behind the key and its '=', or null when the line does not begin with them or has
// no value.
const char* value_after(const char* line, const char* key) {
    std::size_t key_length = std::strlen(key);
    if (std::strncmp(line, key, key_length) != 0 || line[key_length] != '=' ||
        line[key_length + 1] == '\0') {
        return nullptr;
    }
    return line + key_length + 1;
}

std::atomic<std::uint8_t>& speed_field(SettingField field) {
    return field == SettingField::fade_in_speed ? overlay.fade_in_speed : overlay.fade_out_speed;
}

void store(const SettingKey& key, const char* value) {
    switch (key.kind) {
    case SettingKind::color: {
        const std::uint32_t color = parse_unsigned(value, 16);
        (key.field == SettingField::text_palette ? overlay.text_palette
                                                 : overlay.back_palette)[key.index]
            .store(color, relaxed);
        break;
    }
    case SettingKind::fade_speed:
        speed_field(key.field).store(static_cast<std::uint8_t>(parse_unsigned(value, 10)), relaxed);
        break;
    case SettingKind::offset: {
        const std::uint32_t bytes = parse_unsigned(value, 10) << line_bytes_shift;
        overlay.y_offset.store(
            bytes > key.max * offset_row_bytes ? key.fallback * offset_row_bytes : bytes, relaxed);
        break;
    }
    }
}

void keep_speed_in_range(const SettingKey& key) {
    std::atomic<std::uint8_t>& speed = speed_field(key.field);
    const std::uint8_t value = speed.load(relaxed);
    if (value < key.min || value > key.max) {
        speed.store(static_cast<std::uint8_t>(key.fallback), relaxed);
    }
}

} // namespace

void load_settings() {
    read_text_file("/dayplate/dayplate.ini", FileBuffer::partition_block, apply_setting_line);
}

// The keys are tested in the table's order on every line, and a speed's range check follows its
// key whatever the line's key.
void apply_setting_line(char* line) {
    for (const SettingKey& key : setting_keys) {
        if (const char* value = value_after(line, key.name)) {
            store(key, value);
        }
        if (key.kind == SettingKind::fade_speed) {
            keep_speed_in_range(key);
        }
    }
}
