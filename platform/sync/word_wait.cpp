#include "word_wait.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sync_word {

namespace {

// A futex is a 4-byte word: the aligned unit that holds the 16-bit one.
const std::uint32_t* unit_of(const std::uint16_t* word)
{
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<std::uintptr_t>(word) & ~std::uintptr_t(3));
}

std::uint16_t load(const std::uint16_t* word)
{
    return __atomic_load_n(word, __ATOMIC_ACQUIRE);
}

} // namespace

std::uint16_t wait_while(const std::uint16_t* word, std::uint16_t value, int timeout_ms)
{
    const std::uint32_t* unit = unit_of(word);
    // The whole unit as it stands while the word still holds value: the
    // kernel sleeps only if nothing in it has changed since.
    const auto* halves = reinterpret_cast<const std::uint16_t*>(unit);
    const std::uint16_t both[2] = {load(halves), load(halves + 1)};
    std::uint32_t seen;
    std::memcpy(&seen, both, sizeof seen);
    if (load(word) != value)
        return load(word);
    const timespec limit = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    syscall(SYS_futex, unit, FUTEX_WAIT_PRIVATE, seen, &limit, nullptr, 0);
    return load(word);
}

void wake(const std::uint16_t* word)
{
    syscall(SYS_futex, unit_of(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

} // namespace sync_word
