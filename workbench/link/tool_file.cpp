/*
 * Judges a driver file by its attributes and its bytes, running none of its code. The byte check
 * follows the ELF structures: section headers lead to the dynamic symbols, the image symbol gives
 * an address, and the program headers turn that address into a file offset where the signature is
 * compared. The loader asks for the attributes first and passes on the bytes only when that
 * refusal is empty.
 */
#include "tool_file.h"

#include "par_block.h"

#include <cstring>
#include <elf.h>

std::string tool_file_refusal(const struct stat& st, unsigned own_uid)
{
    const std::string name = tool_file_name;
    if (!S_ISREG(st.st_mode))
        return name + " is not a regular file";
    if (st.st_uid != own_uid && st.st_uid != 0)
        return name + " belongs to another user";
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return name + " is writable by group or others";
    return {};
}

namespace {

// A record of type T at offset in data, copied out when all of it is there.
template <typename T>
bool record_at(const unsigned char* data, std::size_t size, std::uint64_t offset, T& out)
{
    // Subtracting after the first test cannot wrap, whereas offset + sizeof(T) could for a huge
    // offset from the file. With size 100 and a 64-byte record, offset 36 passes and 37 fails.
    if (offset > size || size - offset < sizeof(T))
        return false;
    std::memcpy(&out, data + offset, sizeof(T));
    return true;
}

// The file offset of the bytes [address, address + n) as a loadable segment
// maps them from the file, or false when no segment holds them all.
bool file_offset(const unsigned char* data, std::size_t size, const Elf64_Ehdr& header,
                 std::uint64_t address, std::uint64_t n, std::uint64_t& offset)
{
    if (header.e_phentsize != sizeof(Elf64_Phdr))
        return false;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!record_at(data, size, header.e_phoff + std::uint64_t(i) * sizeof segment, segment))
            return false;
        if (segment.p_type != PT_LOAD || address < segment.p_vaddr)
            continue;
        const std::uint64_t into = address - segment.p_vaddr;
        // Measured against p_filesz, because memory beyond it is zero-filled and has no bytes in
        // the file. With p_vaddr 0x2000, p_offset 0x1000 and p_filesz 0x100, address 0x2040 gives
        // into 0x40 and offset 0x1040.
        if (into > segment.p_filesz || segment.p_filesz - into < n)
            continue;
        offset = segment.p_offset + into;
        return offset <= size && size - offset >= n;
    }
    return false;
}

// The exported symbol named name: its address. An object has one table of
// dynamic symbols, the first there is.
bool exported(const unsigned char* data, std::size_t size, const Elf64_Ehdr& header,
              const char* name, std::uint64_t& address)
{
    if (header.e_shentsize != sizeof(Elf64_Shdr))
        return false;
    Elf64_Shdr symbols{}, strings{};
    unsigned i = 0;
    for (; i < header.e_shnum; ++i) {
        if (!record_at(data, size, header.e_shoff + std::uint64_t(i) * sizeof symbols, symbols))
            return false;
        if (symbols.sh_type == SHT_DYNSYM)
            break;
    }
    // The order matters: sh_link is checked before it serves as an index, and strings is filled
    // before its fields are tested.
    if (i == header.e_shnum || symbols.sh_entsize != sizeof(Elf64_Sym) || symbols.sh_link >= header.e_shnum ||
        !record_at(data, size, header.e_shoff + std::uint64_t(symbols.sh_link) * sizeof strings, strings) ||
        strings.sh_type != SHT_STRTAB || strings.sh_offset > size || size - strings.sh_offset < strings.sh_size)
        return false;
    // Counts the terminating zero, so a longer name that merely begins with this one does not
    // match.
    const std::size_t wanted = std::strlen(name) + 1;
    for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= symbols.sh_size; at += sizeof(Elf64_Sym)) {
        Elf64_Sym symbol;
        if (!record_at(data, size, symbols.sh_offset + at, symbol))
            return false;
        // Undefined symbols are imports, not exports. The two length tests must precede memcmp to
        // keep it inside the string table.
        if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size ||
            strings.sh_size - symbol.st_name < wanted ||
            std::memcmp(data + strings.sh_offset + symbol.st_name, name, wanted) != 0)
            continue;
        address = symbol.st_value;
        return true;
    }
    return false;
}

} // namespace

bool tool_image_signed(const unsigned char* data, std::size_t size)
{
    Elf64_Ehdr header;
    if (!record_at(data, size, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_type != ET_DYN)
        return false;
    std::uint64_t address = 0, offset = 0;
    const std::uint64_t end = tool_signature_offset + tool_signature_length;
    // Each step supplies the next one's input, and asking for end bytes from the symbol's start
    // keeps the final comparison within data.
    return exported(data, size, header, tool_image_symbol, address) &&
           file_offset(data, size, header, address, end, offset) &&
           std::memcmp(data + offset + tool_signature_offset, tool_signature, tool_signature_length) == 0;
}
