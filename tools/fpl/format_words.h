// The formats controllers move in and out in, and the words of each that a
// name must not be.
#pragma once

#include <string>
#include <string_view>

enum class controller_format { fll, fcl, fis };

// What an export appends to a name that is a reserved word of its format,
// and what an import removes again.
inline constexpr std::string_view EXPORT_SUFFIX = "_fpl";

// True when name is a keyword or hedge of the format: for FLL its rule
// words and hedges (case-sensitive, as FLL is); for FCL the IEC 61131-7
// keywords and the FLL hedges that readers of FCL rules also take (any
// case). FIS quotes its names, so none is reserved there.
bool reserved_word(controller_format f, std::string_view name);

// True when a and b are the same word, letters compared without regard to case.
bool same_word(std::string_view a, std::string_view b);

// name as an export of the format writes it: a reserved word gets
// EXPORT_SUFFIX, and so does a name that is a reserved word with the suffix
// already ("very_fpl" becomes "very_fpl_fpl"), so that every name comes back.
std::string exported_name(controller_format f, std::string_view name);

// name as an import from the format takes it: one EXPORT_SUFFIX is removed
// from a reserved word with the suffix once or more.
std::string imported_name(controller_format f, std::string_view name);
