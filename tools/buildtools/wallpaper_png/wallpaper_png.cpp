// wallpaper_png OUT.png: the test loader's wallpaper (tools/proof/psp_loader/wallpaper.h) as a
// 480 x 272 RGB picture, computed by the very function the console program runs.
#include "tools/proof/psp_loader/wallpaper.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::vector<png_byte> wallpaper_rows() {
    std::vector<png_byte> rgb(static_cast<std::size_t>(wallpaper::width) * wallpaper::height * 3);
    std::size_t at = 0;
    for (int y = 0; y < wallpaper::height; ++y) {
        for (int x = 0; x < wallpaper::width; ++x) {
            std::uint32_t pixel = wallpaper::pixel(x, y); // AABBGGRR
            rgb[at++] = static_cast<png_byte>(pixel);
            rgb[at++] = static_cast<png_byte>(pixel >> 8);
            rgb[at++] = static_cast<png_byte>(pixel >> 16);
        }
    }
    return rgb;
}

bool write_png(const char* path, const std::vector<png_byte>& rgb) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot write: %s\n", path, std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::fprintf(stderr, "%s: cannot encode the picture\n", path);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, wallpaper::width, wallpaper::height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < wallpaper::height; ++y) {
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * wallpaper::width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) {
        std::fprintf(stderr, "%s: cannot write: %s\n", path, std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wallpaper_png OUT.png\n");
        return 2;
    }
    return write_png(argv[1], wallpaper_rows()) ? 0 : 1;
}
