// What the link library and the REVE.ZIV driver share: the parameter block,
// the driver's exported image header and entry, and the status codes.
#pragma once

#include <cstddef>
#include <cstdint>

// The block's layout: the fields in this order and of these widths, its
// pointers the process's own.
struct par_block_t {
    std::uint32_t reserved;
    std::uint16_t* status_ptr;
    std::uint16_t status;
    std::uint16_t irq_vector;
    std::uint8_t area;
    std::uint8_t block_no;
    std::uint8_t block_type;
    std::uint8_t function;
    std::uint16_t start;
    std::uint16_t length;
    std::uint8_t* buffer;
};

// The driver's entry, called with the caller's parameter block.
using tool_entry_fn = void (*)(par_block_t*);

// Names under which REVE.ZIV exports its image header and its entry.
inline constexpr const char* tool_image_symbol = "reve_image";
inline constexpr const char* tool_entry_symbol = "reve_entry";
inline constexpr const char* tool_file_name = "REVE.ZIV";

// Image header: signature at offset 4 (30 characters), stack paragraph at 36,
// stack top at 38, busy flag at 52.
inline constexpr std::size_t tool_header_size = 53;
inline constexpr std::size_t tool_signature_offset = 4;
inline constexpr std::size_t tool_signature_length = 30;
inline constexpr std::size_t tool_busy_offset = 52;
inline constexpr char tool_signature[] = "TELVORA QRS 604 V30 by  <ZN>  ";
static_assert(sizeof tool_signature == tool_signature_length + 1);

// Status codes written by the driver or returned by the library.
enum link_status : std::uint16_t {
    st_done = 0,
    st_running = 1,
    st_load_base = 256,
    st_file_not_found = 258,
    st_too_many_files = 260,
    st_no_memory = 264,
    st_bad_interface = 512,
    st_resident = 513,
    st_wrong_version = 514,
    st_already_loaded = 515,
    st_not_ours = 516,
    st_not_loaded = 517,
    st_block_too_short = 518,
    st_cpu_unknown = 519,
    st_bad_area = 521,
    st_plc_error_base = 768,
    st_nak = 802,
    st_no_connection = 803,
    st_busy = 2048,
    st_no_interface = 2049,
    st_unexpected = 65530,  // -6
    st_bad_function = 65534,  // -2
    st_timeout = 65535,  // -1
};
