// Waiting for a status word in memory to change, and waking those who wait
// for it. One thread writes the word and wakes, another waits, with nothing
// shared but the word's address: they may live in different shared objects
// of the process (the kernel's futex, keyed by the address alone).
#pragma once

#include <cstdint>

namespace sync_word {

// Waits while *word holds value, at most timeout_ms; returns what it holds
// then. A wake-up that comes before the wait starts is not lost: the word
// has changed by then. The 16-bit word and its neighbour in the same 4-byte
// unit must both be the caller's to read.
std::uint16_t wait_while(const std::uint16_t* word, std::uint16_t value, int timeout_ms);

// Wakes every thread waiting on word; call it after storing a new value.
void wake(const std::uint16_t* word);

} // namespace sync_word
