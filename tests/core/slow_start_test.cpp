// When reading ahead becomes due: from the item at which five of the last eight each took more than
// a cached item, and never for fast items among which one or two are slow, however slow.
#include "core/slow_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace tarnel {
namespace {

using std::chrono::microseconds;

struct Case {
    const char* what;
    std::vector<microseconds> items;  // how long each item takes, in turn
    std::optional<size_t> due;        // the first item before which reading ahead is due
};

// `count` items of `each`.
std::vector<microseconds> Items(size_t count, microseconds each) {
    return std::vector<microseconds>(count, each);
}

std::vector<microseconds> Alternating(size_t count, microseconds a, microseconds b) {
    std::vector<microseconds> items;
    for (size_t i = 0; i < count; ++i) items.push_back(i % 2 == 0 ? a : b);
    return items;
}

std::vector<microseconds> Then(std::vector<microseconds> first, const std::vector<microseconds>& next) {
    first.insert(first.end(), next.begin(), next.end());
    return first;
}

// The first item before which `start` says reading ahead is due, timing the items on a clock
// that moves only by their durations.
std::optional<size_t> FirstDue(const std::vector<microseconds>& items, SlowStart::Begin begin) {
    std::chrono::steady_clock::time_point now{};
    SlowStart start(begin, [&] { return now; });
    for (size_t i = 0; i < items.size(); ++i) {
        if (start.Due(i)) return i;
        now += items[i];
    }
    return std::nullopt;
}

TEST(SlowStartTest, DueOnceTheLastItemsComeSlowly) {
    const microseconds fast{10};
    const microseconds slow{200};  // a lookup and read from a disk
    const Case cases[] = {
        {"cached items", Items(200, fast), std::nullopt},
        {"a cold cache from the start", Items(50, slow), 8},
        {"one very slow first item", Then({microseconds{10'000}}, Items(200, fast)), std::nullopt},
        {"four slow items among fast ones", Then(Then(Items(30, fast), Items(4, slow)), Items(100, fast)),
         std::nullopt},
        {"fast items, then slow ones", Then(Items(20, fast), Items(30, slow)), 25},
        {"three slow items first", Then(Items(3, slow), Items(100, fast)), std::nullopt},
        {"slow and fast in turn (half of them slow)", Alternating(100, slow, fast), std::nullopt},
        {"items just under the bound", Items(100, microseconds{74}), std::nullopt},
        {"items just over the bound", Items(100, microseconds{76}), 8},
    };
    for (const Case& c : cases) EXPECT_EQ(c.due, FirstDue(c.items, SlowStart::Begin::WhenSlow)) << c.what;
    EXPECT_EQ(std::optional<size_t>(0), FirstDue(Items(10, fast), SlowStart::Begin::AtOnce));
}

}  // namespace
}  // namespace tarnel
