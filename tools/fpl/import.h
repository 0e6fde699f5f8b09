// "fpl import": a controller from FLL, FCL or FIS as a project.
#pragma once

#include <cstddef>
#include <string>

#include "format_words.h"
#include "import_source.h"
#include "project.h"

struct import_options {
    bool singletons = false;       // Mamdani outputs: each term's singleton at its centroid
    std::string fallback_name;     // the project's name when the source gives none
};

struct import_result {
    bool ok = false;
    import_refusal refusal;        // why not, when !ok
    import_log warnings;           // the changes it had to make, in the order of their lines, when ok
};

// The format named by a word ("fll", "fcl", "fis") or by a path's extension
// (any case); false when it names none.
bool format_of_word(const std::string& word, controller_format& f);
bool format_of_path(const std::string& path, controller_format& f);

// The largest file import reads; a controller file is far smaller.
constexpr std::size_t IMPORT_FILE_LIMIT = 1 << 20;

// The whole file at path; false with the reason in error when it cannot be
// read or is larger than IMPORT_FILE_LIMIT.
bool read_import_file(const std::string& path, std::string& text, std::string& error);

// Reads text in format f into p, a defined project that the FPL writer's text
// of it reads back as. The warnings name the source's lines and names.
import_result import_controller(const std::string& text, controller_format f, const import_options& options,
                                fuzzy_project& p);
