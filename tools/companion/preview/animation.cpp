// An animated WebP picture through libwebp's animation encoder. Lossless, so that a frame's
// pixels can be checked against the still PNG of the same moment.
#include "tools/companion/preview/animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>

#include "tools/companion/i18n/words.h"
#include "tools/companion/preview/output_file.h"

struct Animation::Encoder {
    WebPAnimEncoder* encoder = nullptr;
    WebPConfig config{};
};

Animation::Animation(int width, int height) : encoder_(std::make_unique<Encoder>()) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    options.anim_params.loop_count = 0; // for ever
    encoder_->encoder = WebPAnimEncoderNew(width, height, &options);
    WebPConfigInit(&encoder_->config);
    encoder_->config.lossless = 1;
    encoder_->config.method = 1; // quick: screens differ little from frame to frame
}

Animation::~Animation() {
    if (encoder_->encoder != nullptr)
        WebPAnimEncoderDelete(encoder_->encoder);
}

std::string Animation::add_frame(const Image& frame, int at_ms) {
    if (encoder_->encoder == nullptr)
        return i18n::tr("cannot start the animation encoder");
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = frame.width;
    picture.height = frame.height;
    if (WebPPictureImportRGBA(&picture, frame.rgba.data(), frame.width * 4) == 0)
        return i18n::tr("out of memory for an animation frame");
    const int added = WebPAnimEncoderAdd(encoder_->encoder, &picture, at_ms, &encoder_->config);
    WebPPictureFree(&picture);
    if (added == 0)
        return i18n::tr("cannot add an animation frame: {1}",
                        {WebPAnimEncoderGetError(encoder_->encoder)});
    return {};
}

std::string Animation::write(const std::string& path, int end_ms) {
    if (encoder_->encoder == nullptr)
        return i18n::tr("cannot start the animation encoder");
    WebPAnimEncoderAdd(encoder_->encoder, nullptr, end_ms, nullptr);
    WebPData data;
    WebPDataInit(&data);
    if (WebPAnimEncoderAssemble(encoder_->encoder, &data) == 0)
        return i18n::tr("cannot assemble the animation: {1}",
                        {WebPAnimEncoderGetError(encoder_->encoder)});
    std::string error;
    if (std::FILE* file = open_output(path, error); file != nullptr) {
        const bool written = std::fwrite(data.bytes, 1, data.size, file) == data.size;
        if (std::fclose(file) != 0 || !written)
            error = i18n::tr("{1}: write failed", {path});
    }
    WebPDataClear(&data);
    return error;
}
