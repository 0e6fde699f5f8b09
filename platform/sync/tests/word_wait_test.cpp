#include "word_wait.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Two words in one 4-byte unit, as a status word and its neighbour lie in
// the link's parameter block.
struct alignas(4) Pair {
    std::uint16_t status = 1;
    std::uint16_t other = 0;
};

TEST(WordWait, WokenWhenTheWordChanges)
{
    Pair p;
    std::atomic<bool> waiting{false};
    std::thread writer([&] {
        while (!waiting)
            std::this_thread::yield();
        __atomic_store_n(&p.status, std::uint16_t(0), __ATOMIC_RELEASE);
        sync_word::wake(&p.status);
    });
    // The wake-up may come before the wait begins, or during it; either way
    // the wait ends with the new value long before its limit.
    std::uint16_t seen = 1;
    const auto t0 = std::chrono::steady_clock::now();
    waiting = true;
    while (seen == 1 && std::chrono::steady_clock::now() - t0 < 20s)
        seen = sync_word::wait_while(&p.status, 1, 20000);
    writer.join();
    EXPECT_EQ(seen, 0);
}

TEST(WordWait, ReturnsAtOnceWhenTheWordHoldsAnotherValueAndAtItsLimitOtherwise)
{
    Pair p;
    p.status = 7;
    EXPECT_EQ(sync_word::wait_while(&p.status, 1, 20000), 7);
    // The second word of a unit works the same.
    EXPECT_EQ(sync_word::wait_while(&p.other, 1, 20000), 0);
    p.other = 1;
    EXPECT_EQ(sync_word::wait_while(&p.other, 1, 1), 1) << "nothing changed: back after its limit";
}

} // namespace
