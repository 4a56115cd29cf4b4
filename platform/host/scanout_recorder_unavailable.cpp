// The store recorder where the host cannot run one instruction alone: it records nothing.
#include "platform/host/scanout_recorder.h"

bool ScanoutRecorder::available() {
    return false;
}

ScanoutRecorder::ScanoutRecorder(void*, std::size_t, std::size_t) {}

ScanoutRecorder::~ScanoutRecorder() = default;

void ScanoutRecorder::stop() {}

std::span<const RowStretch> ScanoutRecorder::stretches() const {
    return {};
}

int ScanoutRecorder::pixels() const {
    return 0;
}

bool ScanoutRecorder::complete() const {
    return true;
}
