#include "app/decipher.h"

#include <gtest/gtest.h>

#include <random>

namespace tarnel {
namespace {

using namespace std::string_view_literals;

// Known answers worked out by hand from the deciphering steps (a separate transcription of
// them), so that a fault shared by DecipherText and EncipherText cannot hide behind the round
// trip: the generator, the seed key + length, the key stream range, the pass order, the masks,
// the chaining and the start byte all show here.
struct KnownAnswer {
    std::string_view stored;
    int32_t key;
    std::string_view plain;
};

constexpr KnownAnswer kKnownAnswers[] = {
    {"QQ==", 0, "\x75"sv},
    {"QUI=", 1, "\x9B\x7A"sv},
    {"QUJD", -1, "\x6D\xB1\xB8"sv},
    {"SGVsbG8sIFdvcmxkIQ==", 123456789, "\x89\x03\xCA\x7E\x81\x21\x28\x88\xA6\x28\x64\x4B\x7B"sv},
    // The seed key + length wraps around 32 bits.
    {"AAAAAAAA", 2147483647, "\x6A\x06\xEB\xE7\x38\x12"sv},
    {"/+/+/+/+/+/+", -2147483647 - 1, "\x19\xD7\xEB\xED\x4C\x04\x3D\xEF\x59"sv},
    // The lenient Base64 underneath: "=" as the third character gives one byte.
    {"ab=c", 42, "\x0C"sv},
};

TEST(DecipherText, GivesTheKnownAnswers) {
    for (const KnownAnswer& answer : kKnownAnswers) {
        EXPECT_EQ(DecipherText(answer.stored, answer.key), std::string(answer.plain))
            << answer.stored << " key " << answer.key;
    }
}

TEST(DecipherText, EmptyAndMalformedStoredTexts) {
    EXPECT_EQ(DecipherText("", 12345), "");
    EXPECT_EQ(DecipherText("QUJDR", 12345), std::nullopt);
    EXPECT_EQ(DecipherText("QUJ", 12345), std::nullopt);
}

TEST(DecipherText, RoundTripsWithEncipherTextForEveryShortLength) {
    std::mt19937 random(20240601);
    for (size_t length = 0; length <= 40; ++length) {
        for (int round = 0; round < 4; ++round) {
            std::string plain(length, '\0');
            for (char& byte : plain) byte = static_cast<char>(random());
            const auto key = static_cast<int32_t>(random());
            const std::string stored = EncipherText(plain, key);
            ASSERT_EQ(stored.size(), (length + 2) / 3 * 4);
            EXPECT_EQ(DecipherText(stored, key), plain) << "length " << length << " key " << key;
        }
    }
}

TEST(DecipherText, SameResultWhateverWasDecipheredBefore) {
    const std::string first = *DecipherText("SGVsbG8sIFdvcmxkIQ==", 99);
    for (const KnownAnswer& answer : kKnownAnswers) DecipherText(answer.stored, answer.key);
    EncipherText("something else", 7);
    EXPECT_EQ(DecipherText("SGVsbG8sIFdvcmxkIQ==", 99), first);
}

TEST(MoveTailToFront, MovesTheLastTwoThirdsPlusOne) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    constexpr Case kCases[] = {
        {"", ""},
        {"1", "1"},          // m + 1 = L: in place
        {"12", "21"},        // m = 0: the two bytes swap
        {"123", "123"},      // m + 1 = L: in place
        {"1234", "2341"},    // m = 2
        {"12345", "34512"},  // m = 2
        {"123456", "234561"},
        {"1234567", "3456712"},  // m = 4: the last five move
    };
    for (const Case& c : kCases) EXPECT_EQ(MoveTailToFront(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tarnel
