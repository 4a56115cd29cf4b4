// An animated WebP picture of the screen, built frame by frame.
#pragma once

#include <memory>
#include <string>

#include "tools/companion/preview/screen_image.h"

class Animation {
  public:
    Animation(int width, int height);
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // A frame shown from the given time on (milliseconds from the animation's start).
    std::string add_frame(const Image& frame, int at_ms);
    // Closes the animation at end_ms and writes it; an empty string on success.
    std::string write(const std::string& path, int end_ms);

  private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
};
