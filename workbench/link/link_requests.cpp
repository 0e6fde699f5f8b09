// The data, identification, state and multiplexer calls.
#include "link_library.h"

#include "link_call.h"
#include "plc_numbers.h"
#include "word_wait.h"

#include <atomic>

namespace {

constexpr std::uint8_t area_data = 'D';
constexpr std::uint8_t type_db = 1;
constexpr std::uint8_t type_dx = 12;

// Requests test this first, because call_driver jumps through toolbox_ptr.entry without a check.
bool no_driver()
{
    return tool_inst == 0 || toolbox_ptr.entry == nullptr;
}

// Must run before call_driver. The waiting calls pass no word of their own, since wait_for_driver
// watches par_block.status.
void aim_status(std::uint16_t* status)
{
    par_block.status_ptr = status ? status : par_block_status_ptr;
}

// Starts a transfer and returns; st_done here means only that the driver was called, and the
// outcome arrives later in the status word. The buffer must stay alive until that word leaves
// st_running. Requests share the one par_block, so a new one overwrites the fields of the last.
std::uint16_t block_request(std::uint8_t function, std::uint8_t type, std::uint8_t block, std::uint16_t first,
    std::uint16_t words, const void* buffer, std::uint16_t* status)
{
    if (no_driver())
        return st_not_loaded;
    aim_status(status);
    par_block.area = area_data;
    par_block.block_no = block;
    par_block.block_type = type;
    par_block.function = function;
    par_block.start = first;
    // The length is in bytes: 5 words give 10. The 16-bit field has room for at most 32767 words.
    par_block.length = static_cast<std::uint16_t>(words * 2);
    // The driver only reads the buffer of a write.
    par_block.buffer = static_cast<std::uint8_t*>(const_cast<void*>(buffer));
    call_driver();
    return st_done;
}

// The waiting form: *words goes in as the wanted count and comes back as the count in
// par_block.length. If the request did not start, *words stays as it was.
std::uint16_t block_transfer(std::uint8_t function, std::uint8_t type, std::uint8_t block, std::uint16_t first,
    std::uint16_t* words, const void* buffer)
{
    if (const std::uint16_t rc = block_request(function, type, block, first, *words, buffer, nullptr))
        return rc;
    // Wait before reading length, which belongs to the driver while it runs.
    const std::uint16_t status = wait_for_driver();
    *words = static_cast<std::uint16_t>(par_block.length / 2);
    return status;
}

// The driver fills *value directly and kf_integer converts it in place. The conversion runs after
// a failure too, so use *value only when the result is 0.
std::uint16_t read_word(std::uint8_t type, std::uint8_t block, std::uint16_t word, std::uint16_t* value)
{
    std::uint16_t words = 1;
    const std::uint16_t status = block_transfer(READ_ADR, type, block, word, &words, value);
    *value = kf_integer(*value);
    return status;
}

// The driver works on the caller's own variable, so it is converted for the transfer and passed
// through kf_integer again afterwards, whatever the status.
std::uint16_t write_word(std::uint8_t type, std::uint8_t block, std::uint16_t word, std::uint16_t* value)
{
    std::uint16_t words = 1;
    *value = kf_integer(*value);
    const std::uint16_t status = block_transfer(WRITE_ADR, type, block, word, &words, value);
    *value = kf_integer(*value);
    return status;
}

// For calls about the CPU and not a block: block number, start and length keep what the last
// request left. No size is passed, so the buffer must have room for the whole answer.
std::uint16_t cpu_request(std::uint8_t function, void* buffer, std::uint16_t* status)
{
    if (no_driver())
        return st_not_loaded;
    aim_status(status);
    par_block.area = 0;
    par_block.function = function;
    par_block.buffer = static_cast<std::uint8_t*>(buffer);
    call_driver();
    return st_done;
}

} // namespace

void call_driver()
{
    toolbox_ptr.entry(par_block_ptr);
}

// An atomic load, because the driver can change the word while this thread polls it.
std::uint16_t link_status_word()
{
    return std::atomic_ref<std::uint16_t>(par_block.status).load();
}

std::uint16_t wait_for_driver()
{
    // The driver wakes us when it writes the final status. The limit only
    // matters with a driver that writes the word without waking anyone.
    constexpr int recheck_ms = 50;
    std::uint16_t status;
    // The status is read again after each wake or after 50 ms, so a wake without a change just
    // waits on. Start a request first, or the loop may return at once with an old status.
    while ((status = link_status_word()) == st_running)
        sync_word::wait_while(&par_block.status, st_running, recheck_ms);
    return status;
}

std::uint16_t db_read_as(std::uint8_t block, std::uint16_t first, std::uint16_t words, void* buffer,
    std::uint16_t* status)
{
    return block_request(READ_ADR, type_db, block, first, words, buffer, status);
}

std::uint16_t dx_read_as(std::uint8_t block, std::uint16_t first, std::uint16_t words, void* buffer,
    std::uint16_t* status)
{
    return block_request(READ_ADR, type_dx, block, first, words, buffer, status);
}

std::uint16_t db_write_as(std::uint8_t block, std::uint16_t first, std::uint16_t words, const void* buffer,
    std::uint16_t* status)
{
    return block_request(WRITE_ADR, type_db, block, first, words, buffer, status);
}

std::uint16_t dx_write_as(std::uint8_t block, std::uint16_t first, std::uint16_t words, const void* buffer,
    std::uint16_t* status)
{
    return block_request(WRITE_ADR, type_dx, block, first, words, buffer, status);
}

std::uint16_t db_read(std::uint8_t block, std::uint16_t first, std::uint16_t* words, void* buffer)
{
    return block_transfer(READ_ADR, type_db, block, first, words, buffer);
}

std::uint16_t dx_read(std::uint8_t block, std::uint16_t first, std::uint16_t* words, void* buffer)
{
    return block_transfer(READ_ADR, type_dx, block, first, words, buffer);
}

std::uint16_t db_write(std::uint8_t block, std::uint16_t first, std::uint16_t* words, const void* buffer)
{
    return block_transfer(WRITE_ADR, type_db, block, first, words, buffer);
}

std::uint16_t dx_write(std::uint8_t block, std::uint16_t first, std::uint16_t* words, const void* buffer)
{
    return block_transfer(WRITE_ADR, type_dx, block, first, words, buffer);
}

std::uint16_t db_readw(std::uint8_t block, std::uint16_t word, std::uint16_t* value)
{
    return read_word(type_db, block, word, value);
}

std::uint16_t dx_readw(std::uint8_t block, std::uint16_t word, std::uint16_t* value)
{
    return read_word(type_dx, block, word, value);
}

std::uint16_t db_writew(std::uint8_t block, std::uint16_t word, std::uint16_t* value)
{
    return write_word(type_db, block, word, value);
}

std::uint16_t dx_writew(std::uint8_t block, std::uint16_t word, std::uint16_t* value)
{
    return write_word(type_dx, block, word, value);
}

std::uint16_t ag_info_as(char* buffer, std::uint16_t* status)
{
    return cpu_request(AGINFO, buffer, status);
}

std::uint16_t ag_zustand_as(std::uint8_t* buffer, std::uint16_t* status)
{
    return cpu_request(AGZUSTAND, buffer, status);
}

// A start error is returned without waiting, since the driver was not called and the status word
// would say nothing about this request.
std::uint16_t ag_info(char* buffer)
{
    if (const std::uint16_t rc = ag_info_as(buffer))
        return rc;
    return wait_for_driver();
}

std::uint16_t ag_zustand(std::uint8_t* buffer)
{
    if (const std::uint16_t rc = ag_zustand_as(buffer))
        return rc;
    return wait_for_driver();
}

std::uint16_t init_pg_mux_as(std::uint8_t channel, std::uint16_t* status)
{
    if (no_driver())
        return st_not_loaded;
    // Channel 0 is refused here although mux_check accepts it: in the settings 0 means no
    // multiplexer, and open_veltric then skips this call.
    if (channel < 1 || channel > 31)
        return st_no_interface;
    aim_status(status);
    par_block.area = 0;
    par_block.function = MUX;
    par_block.start = channel;
    call_driver();
    return st_done;
}

std::uint16_t init_pg_mux(std::uint8_t channel)
{
    if (const std::uint16_t rc = init_pg_mux_as(channel))
        return rc;
    return wait_for_driver();
}
