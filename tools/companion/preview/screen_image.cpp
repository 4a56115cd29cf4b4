// Pictures of the simulated screen through libpng: written with its simplified interface, read
// with its full one, which puts every kind of PNG it takes (Adam7 at 16 bits included) in place.
#include "tools/companion/preview/screen_image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/host/sim_console.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/preview/output_file.h"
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

// What libpng said when it gave up on a file, and the way back to the reader.
struct ReadFailure {
    char message[256];
};

void on_read_error(png_structp png, png_const_charp message) {
    ReadFailure* failure = static_cast<ReadFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// A warning (a damaged ancillary chunk, say) leaves the picture readable; nothing is printed.
void on_read_warning(png_structp, png_const_charp) {}

// The file's bytes, read whole beforehand.
struct MemoryInput {
    const png_byte* next;
    std::size_t left;
};

void read_from_memory(png_structp png, png_bytep out, std::size_t count) {
    MemoryInput* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (count > input->left)
        png_error(png, "read beyond end of data");
    std::memcpy(out, input->next, count);
    input->next += count;
    input->left -= count;
}

// Decodes the file into image as 8-bit RGBA, alpha not premultiplied, with the conversions
// libpng's simplified reading makes (the page matches them): palettes, grey and tRNS expanded,
// 16-bit channels taken as linear light unless the file says otherwise and brought to sRGB, an
// opaque alpha added; libpng itself puts Adam7 lines in place. On a libpng error it returns
// false, the words in the error pointer's ReadFailure. Nothing here needs destroying, so the
// jump back from libpng leaves nothing behind.
constexpr std::uint32_t max_picture_pixels = 16u << 20; // 4096 x 4096, and the page's bound

bool read_rgba(png_structp png, png_infop info, Image& image, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_benign_errors(png, 1);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const bool deep = png_get_bit_depth(png, info) == 16;
    const png_byte type = png_get_color_type(png, info);
    const bool alpha =
        (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    // A header may claim any size: the picture is held in memory whole, so it is bounded
    // before anything is allocated, as the page bounds it.
    if (std::uint64_t{width} * height > max_picture_pixels) {
        char why[128];
        std::snprintf(why, sizeof why,
                      "%u x %u pixels is more than the preview reads (at most %u pixels)",
                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                      static_cast<unsigned>(max_picture_pixels));
        png_error(png, why);
    }
    png_set_expand(png);
    if ((type & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    // The first call names the file's gamma where it has no gAMA or sRGB chunk, the second the
    // screen's.
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, deep ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
    if (deep)
        png_set_scale_16(png);
    if (!alpha)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{width} * 4)
        png_error(png, "the picture does not come out as RGBA");
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.assign(std::size_t{width} * height * 4, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = &image.rgba[std::size_t{y} * width * 4];
    png_read_image(png, rows.data());
    return true;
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
    std::string error;
    std::FILE* file = open_output(path, error);
    if (file == nullptr)
        return error;
    const bool written =
        png_image_write_to_stdio(&png, file, 0, image.rgba.data(), 0, nullptr) != 0;
    if (std::fclose(file) != 0 || !written)
        return i18n::tr("{1}: cannot write PNG: {2}",
                        {path, written ? i18n::tr("write failed") : png.message});
    return {};
}

std::string read_png(const std::string& path, Image& image) {
    // Read whole first, bounded: a FIFO or /dev/zero is refused rather than read for ever.
    stickfs::ReadResult file = stickfs::read_file(path, stickfs::max_picture_bytes);
    if (!file.ok())
        return i18n::tr("{1}: cannot read PNG: {2}", {path, file.why});
    ReadFailure failure{};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, on_read_error, on_read_warning);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return i18n::tr("{1}: cannot read PNG: out of memory", {path});
    }
    MemoryInput input{reinterpret_cast<const png_byte*>(file.bytes.data()), file.bytes.size()};
    png_set_read_fn(png, &input, read_from_memory);
    std::vector<png_bytep> rows;
    const bool read = read_rgba(png, info, image, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read)
        return i18n::tr("{1}: cannot read PNG: {2}", {path, failure.message});
    return {};
}

std::string write_raw_buffer(const std::string& path, int buffer_width) {
    const std::uint32_t* buffer = sim::displayed_buffer();
    const std::size_t words = static_cast<std::size_t>(buffer_width) * sim::screen_lines;
    std::string error;
    std::FILE* file = open_output(path, error);
    if (file == nullptr)
        return error;
    bool ok = true;
    for (std::size_t i = 0; i < words && ok; ++i) {
        const std::uint32_t w = buffer[i];
        const unsigned char bytes[4] = {
            static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
            static_cast<unsigned char>(w >> 16), static_cast<unsigned char>(w >> 24)};
        ok = std::fwrite(bytes, 1, 4, file) == 4;
    }
    if (std::fclose(file) != 0 || !ok)
        return i18n::tr("{1}: write failed", {path});
    return {};
}
