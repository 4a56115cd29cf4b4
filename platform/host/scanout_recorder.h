// Recording, in order, the stores a stretch of code makes into a buffer of the simulated
// console: for each store the line it lands on and how many pixels had been written by then, so
// that the scan-out model (platform/host/scanout.h) can time the drawing as it really happens.
//
// The buffer's whole pages are made read-only; each store into them stops once, the page is
// copied and opened, the store runs alone, and the page is compared with its copy: the 4-byte
// pixels that differ are the pixels written. A store that leaves a pixel as it was is not seen,
// so the recorded drawing must change every pixel it writes (for a blend: draw over pixels
// whose alpha byte is 0; each blend gives its pixel the blend's alpha). Faults outside the
// buffer go to the handler installed before. Only where the host's trap flag can run one
// instruction alone (x86-64 Linux); elsewhere the recorder is unavailable and records nothing.
// One recording at a time, on the thread that draws.
#pragma once

#include <cstddef>
#include <span>

#include "platform/host/scanout.h"

class ScanoutRecorder {
  public:
    // Whether this host can record at all.
    static bool available();

    // Starts recording the stores into the whole pages inside [buffer, buffer + bytes), lines
    // of line_bytes counted from buffer. Records nothing if unavailable or another recording
    // runs (recording() says which).
    ScanoutRecorder(void* buffer, std::size_t bytes, std::size_t line_bytes);
    ~ScanoutRecorder(); // stops
    ScanoutRecorder(const ScanoutRecorder&) = delete;
    ScanoutRecorder& operator=(const ScanoutRecorder&) = delete;

    bool recording() const { return recording_; }
    // The pages writable again and the handlers as they were; what was recorded stays readable.
    void stop();

    // The lines [first, end) whose every byte lies in the protected pages: stores elsewhere in
    // the buffer are not recorded.
    int first_line_covered() const { return first_line_; }
    int end_line_covered() const { return end_line_; }

    // One stretch per store and line it wrote: the line and the pixels written by then,
    // that store's included. Valid until the next recording starts; empty if this one never
    // started.
    std::span<const RowStretch> stretches() const;
    int pixels() const;
    // False if more stores came than the record holds, or a store reached more pages at
    // once than the recorder follows: the record then misses some.
    bool complete() const;

  private:
    bool recording_ = false;
    int first_line_ = 0;
    int end_line_ = 0;
};
