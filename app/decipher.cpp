/*
 * Turns stored text into plain text and back with passes that XOR each byte with a key stream, a
 * position mask and the neighbouring plain-side byte, rotating the bytes between passes.
 * Deciphering counts the passes down and enciphering counts them up, so each step meets its
 * inverse in reverse order. One key stream serves all passes of a call. Base64 is the outer layer,
 * removed first and added last.
 */
#include "app/decipher.h"

#include <vector>

#include "app/base64.h"

namespace tarnel {

namespace {

// The byte chained into the first position of every pass.
constexpr uint8_t kStartByte = 0x3C;
constexpr int kPasses = 11;
// As the range of a draw this yields 0 to 254, so 255 does not occur in the stream.
constexpr uint32_t kKeyStreamRange = 255;

// The run time's generator: S := S * 134775813 + 1, a draw of range n is the upper half of S * n.
class RandomStream {
public:
    explicit RandomStream(uint32_t seed) : state_(seed) {}
    uint32_t Draw(uint32_t range) {
        // Relies on unsigned arithmetic wrapping at 32 bits.
        state_ = state_ * 134775813u + 1u;
        return static_cast<uint32_t>((static_cast<uint64_t>(state_) * range) >> 32);
    }

private:
    uint32_t state_;
};

std::vector<uint8_t> KeyStream(int32_t key, size_t length) {
    // Converting before adding lets a negative key wrap: key -1 with length 3 gives seed 2.
    RandomStream random(static_cast<uint32_t>(key) + static_cast<uint32_t>(length));
    std::vector<uint8_t> stream(length);
    for (uint8_t& value : stream) value = static_cast<uint8_t>(random.Draw(kKeyStreamRange));
    return stream;
}

// The mask of position i (from 0) in pass r: (i + 1) * r mod 256.
uint8_t PositionMask(size_t index, int pass) {
    // For example, index 99 in pass 11 gives 1100 mod 256 = 76.
    return static_cast<uint8_t>((index + 1) * static_cast<size_t>(pass) & 0xFF);
}

// Stays within the length from 1 up (length 3 moves all 3 bytes, length 4 moves 3), but gives 1
// for length 0, so empty input must be turned away before the count is used.
size_t MovedCount(size_t length) { return 2 * (length / 3) + 1; }

// Inverse of MoveTailToFront.
std::string MoveFrontToTail(std::string_view bytes) {
    // There is no empty check here: substr would throw on an empty text, and EncipherText returns
    // before that can happen.
    const size_t moved = MovedCount(bytes.size());
    std::string out(bytes.substr(moved));
    out.append(bytes.substr(0, moved));
    return out;
}

}  // namespace

std::string MoveTailToFront(std::string_view bytes) {
    if (bytes.empty()) return {};
    const size_t kept = bytes.size() - MovedCount(bytes.size());
    std::string out(bytes.substr(kept));
    out.append(bytes.substr(0, kept));
    return out;
}

std::optional<std::string> DecipherText(std::string_view stored, int32_t key) {
    std::optional<std::string> data = Base64Decode(stored);
    if (!data || data->empty()) return data;
    const std::vector<uint8_t> stream = KeyStream(key, data->size());
    std::string out(data->size(), '\0');
    for (int pass = kPasses; pass >= 1; --pass) {
        uint8_t chained = kStartByte;
        for (size_t i = 0; i < out.size(); ++i) {
            // On entry `chained` holds the previous output byte, or kStartByte at position 0, so
            // the bytes must be handled from front to back.
            chained ^= stream[i] ^ static_cast<uint8_t>((*data)[i]) ^ PositionMask(i, pass);
            out[i] = static_cast<char>(chained);
        }
        // The output of pass 1 is the plain text itself, so no rotation follows it.
        if (pass > 1) *data = MoveTailToFront(out);
    }
    return out;
}

std::string EncipherText(std::string_view plain, int32_t key) {
    if (plain.empty()) return {};
    const std::vector<uint8_t> stream = KeyStream(key, plain.size());
    std::string out(plain);
    std::string in(plain.size(), '\0');
    for (int pass = 1; pass <= kPasses; ++pass) {
        uint8_t chained = kStartByte;
        for (size_t i = 0; i < out.size(); ++i) {
            const uint8_t byte = static_cast<uint8_t>(out[i]);
            // Solves DecipherText's chain equation for the stored byte. The chain takes the byte
            // from before the XOR, because that is the value deciphering will have produced at
            // this position.
            in[i] = static_cast<char>(byte ^ chained ^ stream[i] ^ PositionMask(i, pass));
            chained = byte;
        }
        // Skipped after the last pass, since deciphering begins by undoing that pass without
        // rotating first.
        if (pass < kPasses) out = MoveFrontToTail(in);
    }
    return Base64Encode(in);
}

}  // namespace tarnel
