// Pictures of the simulated screen through libpng's simplified interface.
#include "tools/companion/sim/screen_image.h"

#include <png.h>

#include <cstdio>

#include "platform/host/sim_console.h"
#include "tools/companion/stickfs/limits.h"
#include "tools/companion/stickfs/stick_read.h"

namespace {

// The framebuffer's words hold red in bits 0-7, green 8-15, blue 16-23.
void put_pixel(std::uint8_t* out, std::uint32_t word) {
    out[0] = static_cast<std::uint8_t>(word);
    out[1] = static_cast<std::uint8_t>(word >> 8);
    out[2] = static_cast<std::uint8_t>(word >> 16);
    out[3] = 0xFF;
}

} // namespace

Image visible_part(const std::uint32_t* buffer, int buffer_width, int zoom, int lines) {
    Image image{sim::visible_width * zoom, lines * zoom, {}};
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            put_pixel(&image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4],
                      buffer[y / zoom * buffer_width + x / zoom]);
    return image;
}

Image visible_screen(int buffer_width) {
    return visible_part(sim::displayed_buffer(), buffer_width);
}

std::string write_png(const std::string& path, const Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) == 0)
        return path + ": cannot write PNG: " + png.message;
    return {};
}

std::string read_png(const std::string& path, Image& image) {
    // Read whole first, bounded: a FIFO or /dev/zero is refused rather than read for ever.
    stickfs::ReadResult file = stickfs::read_file(path, stickfs::max_picture_bytes);
    if (!file.ok())
        return path + ": cannot read PNG: " + file.why;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, file.bytes.data(), file.bytes.size()) == 0)
        return path + ": cannot read PNG: " + png.message;
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.assign(PNG_IMAGE_SIZE(png), 0);
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
        std::string message = path + ": cannot read PNG: " + png.message;
        png_image_free(&png);
        return message;
    }
    return {};
}

std::string write_raw_buffer(const std::string& path, int buffer_width) {
    const std::uint32_t* buffer = sim::displayed_buffer();
    const std::size_t words = static_cast<std::size_t>(buffer_width) * sim::screen_lines;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return path + ": cannot open for writing";
    bool ok = true;
    for (std::size_t i = 0; i < words && ok; ++i) {
        const std::uint32_t w = buffer[i];
        const unsigned char bytes[4] = {
            static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
            static_cast<unsigned char>(w >> 16), static_cast<unsigned char>(w >> 24)};
        ok = std::fwrite(bytes, 1, 4, file) == 4;
    }
    if (std::fclose(file) != 0 || !ok)
        return path + ": write failed";
    return {};
}
