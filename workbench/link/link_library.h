// The link library: loads REVE.ZIV, hands requests to it through the one
// parameter block and waits for their status. Every call returns a 16-bit
// status (see par_block.h); failures are never thrown.
#pragma once

#include "par_block.h"

#include <cstdint>
#include <string>

// One entry vector: the image a driver exposes and its entry.
struct tool_vector_t {
    unsigned char* image = nullptr;
    tool_entry_fn entry = nullptr;
};

// The process-wide table of entry vectors, indexed by vector number.
tool_vector_t& tool_vector(std::uint8_t nr);

// Library state.
extern std::uint8_t toolint_nr;
extern std::uint16_t timeout_var;
extern std::uint8_t com_irq;
extern std::uint16_t tool_inst;
extern tool_vector_t old_int_ptr;
extern tool_vector_t toolbox_ptr;
extern unsigned char* tool_head;
extern std::uint16_t box_ende;
extern void* segment;  // the handle of the loaded shared object
extern std::uint16_t ss_interrupt;
// The interface type (1..4) last handed to the driver by load_tool or new_ss.
extern std::uint8_t ss_type;
extern par_block_t par_block;
extern par_block_t* par_block_ptr;
extern std::uint16_t* par_block_status_ptr;
extern std::uint16_t wandel_error;

// Function codes.
extern std::uint8_t EINLEITUNG, ABSCHLUSS, R_W_DATEN, INIT_SS, DEINIT_SS, READ_SYSPAR, READ_BSTINFO,
    READ_ADR, WRITE_ADR, BSTREAD, BSTWRITE, BSTOVWRITE, BSTDELETE, BSTBUCH, KOMPRIMIEREN, MUX, AGINFO,
    AGZUSTAND, DIALNR, RINGIND, TELEEND, INIT_STEU, READ_MIX, EIN_STEU, ANF_STEU, END_STEU;

// Makes the REVE_COM1..REVE_COM4 device names absolute; programs call it at
// start, before anything changes the current directory.
void link_com_paths_absolute();

// Loads REVE.ZIV from the directory of the running executable.
std::uint16_t load_tool(std::uint8_t type);
// Loads REVE.ZIV from dir (an absolute directory); load_tool's worker. The
// file is refused with 514, before anything of it runs, when it is not a
// driver image of the user or of root that only its owner may write.
std::uint16_t load_tool_from(const std::string& dir, std::uint8_t type);
// Why the last load refused the driver file (shown under 514's text), or empty.
extern std::string tool_refusal;
// The file load_tool_from looks for in dir.
std::string tool_path(const std::string& dir);
std::uint16_t unload_tool();
std::uint16_t new_ss(std::uint8_t type);
void toolbox_loaded();
std::uint16_t special_tool_1();

std::uint16_t db_read_as(std::uint8_t block, std::uint16_t first, std::uint16_t words, void* buffer,
    std::uint16_t* status = nullptr);
std::uint16_t dx_read_as(std::uint8_t block, std::uint16_t first, std::uint16_t words, void* buffer,
    std::uint16_t* status = nullptr);
std::uint16_t db_write_as(std::uint8_t block, std::uint16_t first, std::uint16_t words, const void* buffer,
    std::uint16_t* status = nullptr);
std::uint16_t dx_write_as(std::uint8_t block, std::uint16_t first, std::uint16_t words, const void* buffer,
    std::uint16_t* status = nullptr);

// words: in, the number to transfer; out, the number transferred.
std::uint16_t db_read(std::uint8_t block, std::uint16_t first, std::uint16_t* words, void* buffer);
std::uint16_t dx_read(std::uint8_t block, std::uint16_t first, std::uint16_t* words, void* buffer);
std::uint16_t db_write(std::uint8_t block, std::uint16_t first, std::uint16_t* words, const void* buffer);
std::uint16_t dx_write(std::uint8_t block, std::uint16_t first, std::uint16_t* words, const void* buffer);

// One data word in host order.
std::uint16_t db_readw(std::uint8_t block, std::uint16_t word, std::uint16_t* value);
std::uint16_t dx_readw(std::uint8_t block, std::uint16_t word, std::uint16_t* value);
std::uint16_t db_writew(std::uint8_t block, std::uint16_t word, std::uint16_t* value);
std::uint16_t dx_writew(std::uint8_t block, std::uint16_t word, std::uint16_t* value);

// buffer: at least 24 bytes (identification) or 3 bytes (state).
std::uint16_t ag_info_as(char* buffer, std::uint16_t* status = nullptr);
std::uint16_t ag_zustand_as(std::uint8_t* buffer, std::uint16_t* status = nullptr);
std::uint16_t ag_info(char* buffer);
std::uint16_t ag_zustand(std::uint8_t* buffer);

std::uint16_t init_pg_mux_as(std::uint8_t channel, std::uint16_t* status = nullptr);
std::uint16_t init_pg_mux(std::uint8_t channel);

// Text of a status code; error_veltric shows it and waits for the user.
// For 2049 it adds why when another program holds the interface's line.
void telvora_message(std::uint16_t code, char* text, std::size_t size = 100);
std::string telvora_text(std::uint16_t code);
void error_veltric(std::uint16_t code);

// Whether another program holds the device of interface type (1..4).
bool link_line_in_use(std::uint8_t type);
extern const char* const line_in_use_note;
