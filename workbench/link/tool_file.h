// The checks on the driver file made before it is loaded. Loading runs the
// file's initialisation code, so a file that other users may have changed,
// or that is no driver at all, is never loaded.
#pragma once

#include <cstddef>
#include <string>

#include <sys/stat.h>

// Why a file with these attributes may not be loaded by the user own_uid:
// it must be a regular file of that user or of root that neither its group
// nor others may write. Empty when it may be loaded.
std::string tool_file_refusal(const struct stat& st, unsigned own_uid);

// True when data, a shared object as it lies in its file, exports the image
// header with the driver's signature at offset 4, in bytes the file holds.
bool tool_image_signed(const unsigned char* data, std::size_t size);

// The largest driver file that is read for its signature.
inline constexpr std::size_t tool_file_most = 64u << 20;
