#include "core/parallel_reader.h"

namespace tarnel {

namespace {

// How long the caller, with nothing else to read, waits for the block the helper holds before it
// reads that block itself: a block takes a few microseconds, this some tens.
constexpr int kSpinRounds = 2000;

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

ParallelReader::ParallelReader(OpenFile& file, uint64_t start, size_t blockSize, uint8_t* ownBuffer,
                               Crc32Kernel kernel, const RunState& run)
    : file_(file),
      start_(start),
      blockSize_(blockSize),
      ownBuffer_(ownBuffer),
      kernel_(kernel),
      run_(run),
      helperBuffer_(new uint8_t[blockSize]),
      helper_([this] { HelperLoop(); }) {}

ParallelReader::~ParallelReader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        helperWake_.notify_one();
    }
    run_.WakePauseWaiters();  // a helper waiting for the pause to end
    helper_.join();
}

std::optional<uint32_t> ParallelReader::Next() {
    if (finished_) return std::nullopt;
    const uint64_t index = taken_.load(std::memory_order_relaxed);
    const Result result = AwaitBlock(index);
    if (!result.full) {
        ended_ = true;
        finished_ = true;
        return std::nullopt;
    }
    taken_ = index + 1;
    WakeHelperIfDue(index + 1);
    return result.reg;
}

ParallelReader::Result ParallelReader::AwaitBlock(uint64_t index) {
    Slot& slot = slots_[index % kWindow];
    for (int idleRounds = 0;;) {
        uint64_t state = slot.state.load(std::memory_order_acquire);
        if (state == StateOf(index, kPublished)) return {slot.reg, slot.full};
        // Paused meanwhile: no block past this one is read until the run goes on.
        const uint64_t end = run_.Paused() ? index + 1 : ~uint64_t{0};
        if (WorkOneBlock(ownBuffer_, end)) {
            idleRounds = 0;
            continue;
        }
        // Nothing left to read ahead, and the helper still has the block: past a while, the
        // caller takes the block back and reads it itself.
        if (state == StateOf(index, kClaimed) && ++idleRounds > kSpinRounds &&
            slot.state.compare_exchange_strong(state, StateOf(index, kTakenBack))) {
            return ReadBlock(index, ownBuffer_);
        }
        CpuRelax();
    }
}

ParallelReader::Result ParallelReader::ReadBlock(uint64_t index, uint8_t* buffer) {
    IoError ignored;  // the caller's own read meets the error again and reports it
    const std::optional<size_t> got = file_.ReadAt(start_ + index * blockSize_, buffer, blockSize_, &ignored);
    Result result;
    result.full = got && *got == blockSize_;
    if (result.full) result.reg = kernel_(0, buffer, blockSize_);
    return result;
}

bool ParallelReader::WorkOneBlock(uint8_t* buffer, uint64_t end) {
    // A slot is reused only once the caller is done with the block before it in the slot.
    uint64_t index = next_.load();
    do {
        if (ended_ || stop_ || index >= end || index >= taken_.load() + kWindow) return false;
    } while (!next_.compare_exchange_weak(index, index + 1));

    Slot& slot = slots_[index % kWindow];
    slot.state.store(StateOf(index, kClaimed));
    const Result result = ReadBlock(index, buffer);
    // A block the caller took back is no longer this thread's to publish, and what this thread
    // read of it (a failed read, say) ends nothing.
    uint64_t claimed = StateOf(index, kClaimed);
    if (slot.state.compare_exchange_strong(claimed, StateOf(index, kWriting))) {
        if (!result.full) ended_ = true;
        slot.reg = result.reg;
        slot.full = result.full;
        slot.state.store(StateOf(index, kPublished), std::memory_order_release);
    }
    return true;
}

void ParallelReader::WakeHelperIfDue(uint64_t taken) {
    if (!helperWaiting_ || taken < wakeHelperAt_.load()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    helperWake_.notify_one();
}

void ParallelReader::HelperLoop() {
    while (!stop_) {
        run_.WaitWhilePausedUnless([this] { return stop_.load(); });
        if (!WorkOneBlock(helperBuffer_.get(), ~uint64_t{0})) AwaitRoom();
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
