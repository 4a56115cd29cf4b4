// The store recorder on x86-64 Linux: read-only pages, a SIGSEGV handler that opens the page a
// store stopped on and sets the trap flag, and a SIGTRAP handler, after that one instruction,
// that counts the pixels it changed and closes the page again.
#include "platform/host/scanout_recorder.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t page_bytes = 4096;
constexpr greg_t trap_flag = 0x100; // EFLAGS.TF: a debug trap after the next instruction
// A store reaches two pages at most (one crossing a page boundary); more are followed in case
// an instruction writes a run of them.
constexpr int max_open_pages = 8;
// A frame of the overlay is some 10,000 stores.
constexpr int max_stretches = 1 << 18;

struct OpenPage {
    unsigned char* page;
    unsigned char copy[page_bytes]; // as it was before the store
};

// Shared with the signal handlers, which run on the recording thread.
struct Recording {
    std::atomic<bool> active{false};
    const ScanoutRecorder* owner = nullptr; // whose record this is
    unsigned char* base = nullptr;          // line 0 starts here
    std::size_t line_bytes = 0;
    unsigned char* begin = nullptr; // the protected pages
    unsigned char* end = nullptr;
    OpenPage open[max_open_pages];
    int open_count = 0;
    RowStretch stretches[max_stretches];
    int count = 0;
    int pixels = 0;
    bool complete = true;
    struct sigaction old_segv {};
    struct sigaction old_trap {};
};

Recording state;

bool ours(const unsigned char* at) {
    return state.active.load(std::memory_order_relaxed) && at >= state.begin && at < state.end;
}

void on_segv(int, siginfo_t* info, void* context) {
    auto* at = static_cast<unsigned char*>(info->si_addr);
    if (info->si_code != SEGV_ACCERR || !ours(at)) {
        // Not a store into the recorded pages: the handler from before takes this fault, which
        // comes again when the instruction does (a sent signal is sent again).
        sigaction(SIGSEGV, &state.old_segv, nullptr);
        if (info->si_code <= 0)
            raise(SIGSEGV);
        return;
    }
    unsigned char* page = at - reinterpret_cast<std::uintptr_t>(at) % page_bytes;
    if (state.open_count < max_open_pages) {
        OpenPage& open = state.open[state.open_count++];
        open.page = page;
        std::memcpy(open.copy, page, page_bytes);
    } else {
        state.complete = false; // the page's stores from here on go unseen
    }
    mprotect(page, page_bytes, PROT_READ | PROT_WRITE);
    static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL] |= trap_flag;
}

// Each line the store wrote gets a stretch, in address order, with the pixels done after it.
void record_store() {
    OpenPage* open = state.open;
    const int pages = state.open_count;
    for (int i = 1; i < pages; ++i) // a few pages at most: insertion sort by address
        for (int j = i; j > 0 && open[j].page < open[j - 1].page; --j) {
            unsigned char* page = open[j].page;
            open[j].page = open[j - 1].page;
            open[j - 1].page = page;
            unsigned char copy[page_bytes];
            std::memcpy(copy, open[j].copy, page_bytes);
            std::memcpy(open[j].copy, open[j - 1].copy, page_bytes);
            std::memcpy(open[j - 1].copy, copy, page_bytes);
        }
    constexpr std::size_t pixel_bytes = 4;
    for (int p = 0; p < pages; ++p)
        for (std::size_t i = 0; i < page_bytes; i += pixel_bytes)
            if (std::memcmp(open[p].page + i, open[p].copy + i, pixel_bytes) != 0)
                ++state.pixels;
    int last_line = -1;
    for (int p = 0; p < pages; ++p)
        for (std::size_t i = 0; i < page_bytes; i += pixel_bytes) {
            if (std::memcmp(open[p].page + i, open[p].copy + i, pixel_bytes) == 0)
                continue;
            const auto line = static_cast<int>((open[p].page + i - state.base) / state.line_bytes);
            if (line == last_line)
                continue;
            last_line = line;
            if (state.count == max_stretches) {
                state.complete = false;
                continue;
            }
            state.stretches[state.count++] = {line, state.pixels};
        }
}

void on_trap(int, siginfo_t*, void* context) {
    if (!state.active.load(std::memory_order_relaxed) || state.open_count == 0) {
        sigaction(SIGTRAP, &state.old_trap, nullptr);
        raise(SIGTRAP); // taken as before once this handler returns
        return;
    }
    record_store();
    for (int i = 0; i < state.open_count; ++i)
        mprotect(state.open[i].page, page_bytes, PROT_READ);
    state.open_count = 0;
    static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL] &= ~trap_flag;
}

} // namespace

bool ScanoutRecorder::available() {
    return sysconf(_SC_PAGESIZE) == static_cast<long>(page_bytes);
}

ScanoutRecorder::ScanoutRecorder(void* buffer, std::size_t bytes, std::size_t line_bytes) {
    auto* base = static_cast<unsigned char*>(buffer);
    const auto address = reinterpret_cast<std::uintptr_t>(base);
    if (!available() || state.active.load() || line_bytes == 0 || address % 4 != 0)
        return;
    const std::uintptr_t begin = (address + page_bytes - 1) / page_bytes * page_bytes;
    const std::uintptr_t end = (address + bytes) / page_bytes * page_bytes;
    if (begin >= end)
        return;
    state.base = base;
    state.line_bytes = line_bytes;
    state.begin = reinterpret_cast<unsigned char*>(begin);
    state.end = reinterpret_cast<unsigned char*>(end);
    state.open_count = 0;
    state.count = 0;
    state.pixels = 0;
    state.complete = true;

    struct sigaction action {};
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    action.sa_sigaction = on_segv;
    if (sigaction(SIGSEGV, &action, &state.old_segv) != 0)
        return;
    action.sa_sigaction = on_trap;
    if (sigaction(SIGTRAP, &action, &state.old_trap) != 0) {
        sigaction(SIGSEGV, &state.old_segv, nullptr);
        return;
    }
    state.active.store(true);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (mprotect(state.begin, end - begin, PROT_READ) != 0) {
        state.active.store(false);
        sigaction(SIGSEGV, &state.old_segv, nullptr);
        sigaction(SIGTRAP, &state.old_trap, nullptr);
        return;
    }
    state.owner = this;
    recording_ = true;
    first_line_ = static_cast<int>((begin - address + line_bytes - 1) / line_bytes);
    end_line_ = static_cast<int>((end - address) / line_bytes);
}

ScanoutRecorder::~ScanoutRecorder() {
    stop();
    if (state.owner == this)
        state.owner = nullptr;
}

void ScanoutRecorder::stop() {
    if (!recording_)
        return;
    recording_ = false;
    mprotect(state.begin, static_cast<std::size_t>(state.end - state.begin),
             PROT_READ | PROT_WRITE);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    state.active.store(false);
    sigaction(SIGSEGV, &state.old_segv, nullptr);
    sigaction(SIGTRAP, &state.old_trap, nullptr);
}

std::span<const RowStretch> ScanoutRecorder::stretches() const {
    if (state.owner != this)
        return {};
    return {state.stretches, static_cast<std::size_t>(state.count)};
}

int ScanoutRecorder::pixels() const {
    return state.owner == this ? state.pixels : 0;
}

bool ScanoutRecorder::complete() const {
    return state.owner != this || state.complete;
}
