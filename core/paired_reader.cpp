#include "core/paired_reader.h"

namespace tarnel {

namespace {

// How long a waiting thread spins before it sleeps. A block takes microseconds; being put to
// sleep and woken through the kernel costs about as much, so a short spin keeps both moving,
// and the sleep keeps a paused or finished run from using the processor.
constexpr int kSpinRounds = 2000;

uint32_t AwaitChange(const WaitableCounter& counter, uint32_t seen) {
    return counter.AwaitChange(seen, kSpinRounds);
}

}  // namespace

PairedReader::PairedReader(OpenFile& file, size_t blockSize, uint8_t* ownBuffer, Crc32Kernel kernel)
    : file_(file),
      blockSize_(blockSize),
      ownBuffer_(ownBuffer),
      kernel_(kernel),
      helperBuffer_(new uint8_t[blockSize]),
      helper_([this] { HelperLoop(); }) {}

PairedReader::~PairedReader() { Finish(); }

std::vector<PairedReader::Block> PairedReader::Finish() {
    std::vector<Block> rest;
    if (!helper_.joinable()) return rest;
    stop_ = true;
    // Wakes a helper waiting for its turn or for its result slot; a read it is in completes.
    turn_.fetch_add(1);
    taken_.fetch_add(1);
    helper_.join();
    // The caller's even block read ahead comes first, then the helper's block not yet taken.
    if (pending_) rest.push_back(std::move(*pending_));
    pending_.reset();
    if (helperDone_.load() > takenOdd_) rest.push_back(helperBlock_);
    return rest;
}

bool PairedReader::ReadInTurn(uint32_t index, uint8_t* buffer, Block& block) {
    for (uint32_t turn = turn_.load(); turn != index && !stop_ && !ended_;) turn = AwaitChange(turn_, turn);
    if (stop_ || ended_) return false;
    block.size = file_.Read(buffer, blockSize_, &block.error);
    if (!block.size || *block.size == 0) ended_ = true;
    turn_.store(index + 1);
    return true;
}

void PairedReader::Checksum(const uint8_t* buffer, Block& block) const {
    block.reg = (block.size && *block.size > 0) ? kernel_(0, buffer, *block.size) : 0;
}

void PairedReader::HelperLoop() {
    // The helper takes blocks 1, 3, 5, ... and hands each result over in one slot, which it
    // fills again only after the caller has taken the last one.
    for (uint32_t index = 1;; index += 2) {
        const uint32_t order = index / 2;
        for (uint32_t taken = taken_.load(); taken < order && !stop_;) taken = AwaitChange(taken_, taken);
        if (!ReadInTurn(index, helperBuffer_.get(), helperBlock_)) return;
        Checksum(helperBuffer_.get(), helperBlock_);
        helperDone_.store(order + 1);
        if (!helperBlock_.size || *helperBlock_.size == 0) return;
    }
}

PairedReader::Block PairedReader::Next() {
    const uint32_t index = next_++;
    if (index % 2 == 0) {
        if (pending_) {
            Block block = std::move(*pending_);
            pending_.reset();
            return block;
        }
        Block first;
        ReadInTurn(index, ownBuffer_, first);
        Checksum(ownBuffer_, first);
        return first;
    }
    // Reads the caller's next block while the helper checksums this one, takes the helper's
    // result (which frees the helper for its next read) and only then checksums its own.
    Block mine;
    const bool readMine = ReadInTurn(index + 1, ownBuffer_, mine);
    const uint32_t wanted = index / 2 + 1;
    for (uint32_t done = helperDone_.load(); done < wanted;) done = AwaitChange(helperDone_, done);
    Block theirs = helperBlock_;
    takenOdd_ = wanted;
    taken_.store(wanted);
    if (readMine) {
        Checksum(ownBuffer_, mine);
        pending_ = std::move(mine);
    }
    return theirs;
}

}  // namespace tarnel
