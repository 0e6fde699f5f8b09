// The library's own way into the driver.
#pragma once

#include <cstdint>

// Hands par_block to the driver's entry (which writes 1 or a final status).
void call_driver();
// par_block.status, read atomically: the driver's thread writes it.
std::uint16_t link_status_word();
// Waits, sleeping, until par_block.status leaves 1; returns it.
std::uint16_t wait_for_driver();
