#include "core/parallel_reader.h"

namespace tarnel {

namespace {

// How long the caller spins for a block the helper is reading before it sleeps: a block takes
// microseconds, and being put to sleep and woken costs about as much.
constexpr int kSpinRounds = 2000;

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

ParallelReader::ParallelReader(OpenFile& file, uint64_t start, size_t blockSize, uint8_t* ownBuffer,
                               Crc32Kernel kernel)
    : file_(file),
      start_(start),
      blockSize_(blockSize),
      ownBuffer_(ownBuffer),
      kernel_(kernel),
      helperBuffer_(new uint8_t[blockSize]),
      helper_([this] { HelperLoop(); }) {}

ParallelReader::~ParallelReader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        helperWake_.notify_one();
    }
    helper_.join();
}

std::optional<uint32_t> ParallelReader::Next() {
    const uint64_t index = taken_.load(std::memory_order_relaxed);
    const Slot& slot = slots_[index % kWindow];
    while (slot.published.load(std::memory_order_acquire) != index + 1) {
        if (!WorkOneBlock(ownBuffer_)) AwaitPublished(slot, index + 1);
    }
    if (!slot.full) return std::nullopt;
    const uint32_t reg = slot.reg;
    taken_ = index + 1;
    WakeHelperIfDue(index + 1);
    return reg;
}

bool ParallelReader::WorkOneBlock(uint8_t* buffer) {
    // A slot is reused only once the caller has taken the block before it in the slot.
    uint64_t index = next_.load();
    do {
        if (ended_ || stop_ || index >= taken_.load() + kWindow) return false;
    } while (!next_.compare_exchange_weak(index, index + 1));

    IoError ignored;  // the caller's own read meets the error again and reports it
    const std::optional<size_t> got = file_.ReadAt(start_ + index * blockSize_, buffer, blockSize_, &ignored);
    Slot& slot = slots_[index % kWindow];
    slot.full = got && *got == blockSize_;
    slot.reg = slot.full ? kernel_(0, buffer, blockSize_) : 0;
    if (!slot.full) ended_ = true;
    slot.published = index + 1;
    WakeCallerIfWaiting();
    return true;
}

void ParallelReader::AwaitPublished(const Slot& slot, uint64_t mark) {
    for (int round = 0; round < kSpinRounds; ++round) {
        if (slot.published.load(std::memory_order_acquire) == mark) return;
        CpuRelax();
    }
    // The helper publishes, then looks for a waiting caller; the caller says it waits, then
    // looks at the slot under the lock: one of the two sees the other.
    std::unique_lock<std::mutex> lock(mutex_);
    callerWaiting_ = true;
    callerWake_.wait(lock, [&] { return slot.published.load() == mark; });
    callerWaiting_ = false;
}

void ParallelReader::WakeCallerIfWaiting() {
    if (!callerWaiting_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    callerWake_.notify_one();
}

void ParallelReader::WakeHelperIfDue(uint64_t taken) {
    if (!helperWaiting_ || taken < wakeHelperAt_.load()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    helperWake_.notify_one();
}

void ParallelReader::HelperLoop() {
    while (!stop_) {
        if (!WorkOneBlock(helperBuffer_.get())) AwaitRoom();
    }
}

void ParallelReader::AwaitRoom() {
    // Sleeps until half the window is free again (one wake-up for many blocks) or the reader
    // stops; once reading has ended only the stop is waited for.
    std::unique_lock<std::mutex> lock(mutex_);
    wakeHelperAt_ = taken_.load() + kWindow / 2;
    helperWaiting_ = true;
    helperWake_.wait(lock, [&] { return stop_ || (!ended_ && taken_.load() >= wakeHelperAt_.load()); });
    helperWaiting_ = false;
}

}  // namespace tarnel
