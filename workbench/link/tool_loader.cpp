// Loading, re-initialising and releasing the driver.
#include "link_library.h"

#include "files/user_dirs.h"
#include "link_call.h"
#include "tool_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::uint8_t toolint_nr = 103;
std::uint16_t timeout_var = 36;
std::uint8_t com_irq = 5;
std::uint16_t tool_inst = 0;
tool_vector_t old_int_ptr;
tool_vector_t toolbox_ptr;
unsigned char* tool_head = nullptr;
std::uint16_t box_ende = 0;
void* segment = nullptr;
std::uint16_t ss_interrupt = 0;
std::uint8_t ss_type = 0;
par_block_t par_block = {};
par_block_t* par_block_ptr = &par_block;
std::uint16_t* par_block_status_ptr = &par_block.status;

std::uint8_t EINLEITUNG = 0, ABSCHLUSS = 1, R_W_DATEN = 2, INIT_SS = 3, DEINIT_SS = 4, READ_SYSPAR = 5,
    READ_BSTINFO = 6, READ_ADR = 7, WRITE_ADR = 8, BSTREAD = 9, BSTWRITE = 10, BSTOVWRITE = 11,
    BSTDELETE = 12, BSTBUCH = 13, KOMPRIMIEREN = 14, MUX = 15, AGINFO = 16, AGZUSTAND = 17, DIALNR = 18,
    RINGIND = 19, TELEEND = 20, INIT_STEU = 21, READ_MIX = 22, EIN_STEU = 23, ANF_STEU = 24, END_STEU = 25;

tool_vector_t& tool_vector(std::uint8_t nr)
{
    static std::array<tool_vector_t, 256> vectors;
    return vectors[nr];
}

namespace {

bool has_signature(const unsigned char* image)
{
    return image && std::memcmp(image + tool_signature_offset, tool_signature, tool_signature_length) == 0;
}

bool bad_type(std::uint8_t type)
{
    return type < 1 || type > 4 || ((type == 3 || type == 4) && (com_irq < 5 || com_irq > 7));
}

std::uint16_t header_word(const unsigned char* image, std::size_t offset)
{
    return static_cast<std::uint16_t>(image[offset] | (image[offset + 1] << 8));
}

// The load statuses for why the driver file could not be opened: not there,
// too many open files, no memory, no permission, else not a driver.
std::uint16_t load_refusal(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR: return st_file_not_found;
    case EMFILE:
    case ENFILE: return st_too_many_files;
    case ENOMEM: return st_no_memory;
    case EACCES:
    case EPERM: return st_load_base + 5;
    default: return st_wrong_version;
    }
}

// Hands the interface to the driver: vector of the line's interrupt, index,
// time-out. The driver completes it inside the call.
std::uint16_t init_interface(std::uint8_t type)
{
    ss_type = type;
    ss_interrupt = type == 1 ? 12 : type == 2 ? 11 : static_cast<std::uint16_t>(com_irq + 8);
    par_block.reserved = 0;
    par_block.status_ptr = par_block_status_ptr;
    par_block.irq_vector = ss_interrupt;
    par_block.area = 0;
    par_block.function = INIT_SS;
    par_block.start = static_cast<std::uint16_t>(type - 1);
    par_block.length = timeout_var;
    call_driver();
    return link_status_word();
}

// Why the open driver file may not be loaded, or empty.
std::string checked_file(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return std::string(tool_file_name) + " cannot be read";
    std::string refusal = tool_file_refusal(st, ::geteuid());
    if (!refusal.empty())
        return refusal;
    std::vector<unsigned char> data(std::min<std::size_t>(std::size_t(st.st_size), tool_file_most));
    std::size_t got = 0;
    while (got < data.size()) {
        const ssize_t r = ::pread(fd, data.data() + got, data.size() - got, static_cast<off_t>(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    if (!tool_image_signed(data.data(), got))
        return std::string(tool_file_name) + " has no driver signature";
    return {};
}

} // namespace

std::string tool_refusal;

void link_com_paths_absolute()
{
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "REVE_COM" + std::to_string(n);
        const char* value = std::getenv(name.c_str());
        if (!value || !*value || value[0] == '/')
            continue;
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(value, ec);
        if (!ec)
            setenv(name.c_str(), absolute.c_str(), 1);
    }
}

std::uint16_t load_tool(std::uint8_t type)
{
    const std::string dir = files::program_directory();
    if (dir.empty())
        return st_file_not_found;
    return load_tool_from(dir, type);
}

std::string tool_path(const std::string& dir)
{
    return dir + "/" + tool_file_name;
}

std::uint16_t load_tool_from(const std::string& dir, std::uint8_t type)
{
    tool_refusal.clear();
    par_block_ptr = &par_block;
    if (bad_type(type))
        return st_bad_interface;
    if (tool_inst != 0)
        return st_already_loaded;

    old_int_ptr = tool_vector(toolint_nr);
    if (has_signature(old_int_ptr.image)) {
        tool_inst = 2;
        toolbox_ptr = old_int_ptr;
        tool_head = toolbox_ptr.image;
        return st_resident;
    }

    // Only an absolute path: never the current directory or a search path.
    const std::string path = tool_path(dir);
    if (path[0] != '/')
        return st_file_not_found;
    // Not blocking, so that a FIFO put there is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return load_refusal(errno);
    // The file checked is the file loaded: both go through this descriptor.
    tool_refusal = checked_file(fd);
    void* handle = nullptr;
    if (tool_refusal.empty())
        handle = dlopen(("/proc/self/fd/" + std::to_string(fd)).c_str(), RTLD_NOW | RTLD_LOCAL);
    ::close(fd);
    if (!handle)
        return st_wrong_version;  // refused, or a file but not a driver image
    auto* image = static_cast<unsigned char*>(dlsym(handle, tool_image_symbol));
    auto entry = reinterpret_cast<tool_entry_fn>(dlsym(handle, tool_entry_symbol));
    if (!image || !entry || !has_signature(image)) {
        dlclose(handle);
        return st_wrong_version;
    }

    // The image's resident size has no meaning here; the first paragraph after
    // it is kept as the header describes it.
    box_ende = static_cast<std::uint16_t>(header_word(image, 36) + header_word(image, 38) / 16 + 1);
    segment = handle;
    toolbox_ptr = {image, entry};
    tool_head = image;
    tool_vector(toolint_nr) = toolbox_ptr;
    tool_inst = 1;
    return init_interface(type);
}

std::uint16_t unload_tool()
{
    if (tool_inst == 0)
        return st_not_loaded;
    if (tool_inst != 1)
        return st_not_ours;
    par_block.reserved = 0;
    par_block.status_ptr = par_block_status_ptr;
    par_block.area = 0;
    par_block.function = DEINIT_SS;
    call_driver();
    if (const std::uint16_t status = link_status_word())
        return status;
    // So that the image is never taken for a resident driver again.
    tool_head[tool_signature_offset + 3] = 0;
    tool_vector(toolint_nr) = old_int_ptr;
    tool_inst = 0;
    toolbox_ptr = {};
    tool_head = nullptr;
    void* handle = segment;
    segment = nullptr;
    return dlclose(handle) == 0 ? std::uint16_t(st_done) : std::uint16_t(st_load_base + 9);
}

std::uint16_t new_ss(std::uint8_t type)
{
    if (bad_type(type))
        return st_bad_interface;
    if (tool_inst == 0)
        return st_not_loaded;
    if (tool_inst == 2)
        return st_not_ours;
    return init_interface(type);
}

void toolbox_loaded()
{
    par_block_ptr = &par_block;
    toolbox_ptr = tool_vector(toolint_nr);
    tool_head = toolbox_ptr.image;
    tool_inst = 3;
}

std::uint16_t special_tool_1()
{
    return box_ende;
}
