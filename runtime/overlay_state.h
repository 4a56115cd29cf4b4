// The one state record shared by the module entry and the four threads, and the constant
// tables beside it.
//
// Scalar fields that more than one thread touches are std::atomic and are only ever read and
// written with relaxed loads and stores: race-free in C++, and on the console a plain load or
// store of the field's own width. The text and record fields (base_dir, messages, now) have one
// writer at a time by construction (see list_owner_ready and the draw thread).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/rtc.h"
#include "runtime/limits.h"

inline constexpr auto relaxed = std::memory_order_relaxed;

inline constexpr std::uint8_t MODE_HIDDEN = 0; // nothing drawn; draw_thread idles
inline constexpr std::uint8_t MODE_STEADY = 1; // drawn; fade and message index stand still
inline constexpr std::uint8_t MODE_CYCLE = 2;  // drawn; messages fade in and out in turn

inline constexpr int palette_size = 5;

// The settings before a settings file is read: the state record starts with them, and the
// companion's model of a stick starts from the same values.
inline constexpr std::uint32_t initial_text_palette[palette_size]{
    0xBBFFFFFF, 0xBB0000FF, 0xBB00FF00, 0xBBFF0000, 0xBB000000};
inline constexpr std::uint32_t initial_back_palette[palette_size]{
    0xBB000000, 0xBB0000FF, 0xBB00FF00, 0xBBFF0000, 0xBBFFFFFF};
inline constexpr std::uint8_t initial_fade_speed = 15;

// The displayed buffer the overlay draws into has lines of 512 pixels of 4 bytes; y_offset
// counts bytes of such lines.
inline constexpr int framebuffer_line_pixels = 512;
inline constexpr std::uint32_t framebuffer_line_bytes = framebuffer_line_pixels * 4;

struct MessageNode {
    char text[message_text_bytes]; // UTF-8, NUL-terminated
    MessageNode* next;             // null in the last node
};

struct OverlayState {
    // 1..30: ticks a fade-in (a fade-out) roughly takes
    std::atomic<std::uint8_t> fade_in_speed{initial_fade_speed};
    std::atomic<std::uint8_t> fade_out_speed{initial_fade_speed};
    std::atomic<std::uint8_t> background_on{1}; // box behind glyphs; gates the back-colour chord
    std::atomic<std::uint32_t> text_palette[palette_size]{
        initial_text_palette[0], initial_text_palette[1], initial_text_palette[2],
        initial_text_palette[3], initial_text_palette[4]};
    std::atomic<std::uint32_t> back_palette[palette_size]{
        initial_back_palette[0], initial_back_palette[1], initial_back_palette[2],
        initial_back_palette[3], initial_back_palette[4]};
    std::atomic<std::uint8_t> spinner_frame{1}; // 1..4
    std::atomic<std::uint8_t> message_index{1}; // 1-based; never 0
    std::atomic<std::uint32_t> y_offset{0};     // framebuffer_line_bytes x lines
    std::atomic<std::uint8_t> message_count{0}; // messages in the list, at most 255
    std::atomic<std::uint8_t> display_mode{MODE_HIDDEN};
    std::atomic<std::uint8_t> ready{0}; // start-up delay over: the pad may act
    MessageNode messages{};             // head of the day's list; empty text = empty
    std::atomic<std::uint8_t> text_fade_in_step{0};
    std::atomic<std::uint8_t> text_fade_out_step{0};
    std::atomic<std::uint8_t> back_fade_in_step{0};
    std::atomic<std::uint8_t> back_fade_out_step{0};
    std::atomic<std::int32_t> main_thread_id{0}; // negative if creation failed
    std::atomic<std::int32_t> draw_thread_id{0};
    std::atomic<std::int32_t> ctrl_thread_id{0};
    char base_dir[path_buffer_bytes]{};       // plugin folder, no trailing slash
    std::atomic<std::uint16_t> shown_year{0}; // date the list was last loaded for
    std::atomic<std::uint16_t> shown_month{0};
    std::atomic<std::uint16_t> shown_day{0};
    std::atomic<std::uint32_t> text_color{0};    // ink of frame, weekday and message
    std::atomic<std::uint32_t> back_color{0};    // box behind glyphs
    std::atomic<std::uint8_t> text_alpha_max{0}; // alpha of text_color; ink of frame, weekday
    std::atomic<std::uint8_t> text_alpha{0};     // current alpha of the message ink
    std::atomic<std::uint8_t> back_alpha_max{0};
    std::atomic<std::uint8_t> back_alpha{0};          // current alpha of the box
    ScePspDateTime now{};                             // last local clock reading
    std::atomic<std::uint32_t*> framebuffer{nullptr}; // displayed buffer, as last reported
    // Set (release) by main_thread once its start-up loading is over. Until then the message
    // list belongs to main_thread and draw_thread neither draws nor reloads; afterwards only
    // draw_thread touches the list.
    std::atomic<std::uint8_t> list_owner_ready{0};
    // Written and read by main_tick alone (main_thread), kept from one tick to the next: true
    // after a rise, false after a fall; the direction of the next ordinary fade step. One
    // thread's, so a plain field.
    bool fading_in = false;
};

extern OverlayState overlay;

// Indexed by sceRtcGetDayOfWeek (0 = Sunday); used only for an index below 7.
inline constexpr const char* weekday_names[7] = {"日", "月", "火", "水", "木", "金", "土"};

// Days of each month by month number; index 0 is a filler. February holds 28.
inline constexpr std::int32_t days_in_month[13] = {0,  31, 28, 31, 30, 31, 30,
                                                   31, 31, 30, 31, 30, 31};
