#include "import.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "import_project.h"

bool format_of_word(const std::string& word, controller_format& f)
{
    if (same_word(word, "fll"))
        f = controller_format::fll;
    else if (same_word(word, "fcl"))
        f = controller_format::fcl;
    else if (same_word(word, "fis"))
        f = controller_format::fis;
    else
        return false;
    return true;
}

bool format_of_path(const std::string& path, controller_format& f)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    return extension.size() > 1 && format_of_word(extension.substr(1), f);
}

bool read_import_file(const std::string& path, std::string& text, std::string& error)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    text.clear();
    char buffer[65536];
    std::size_t n;
    while (text.size() <= IMPORT_FILE_LIMIT && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    const int read_error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (read_error)
        error = std::strerror(read_error);
    else if (text.size() > IMPORT_FILE_LIMIT)
        error = "larger than " + std::to_string(IMPORT_FILE_LIMIT / 1024) + " KB, which no controller file is";
    return error.empty();
}

import_result import_controller(const std::string& text, controller_format f, const import_options& options,
                                fuzzy_project& p)
{
    import_result result;
    try {
        const source_controller src = f == controller_format::fll   ? read_fll(text, result.warnings)
                                      : f == controller_format::fcl ? read_fcl(text, result.warnings)
                                                                    : read_fis(text, result.warnings);
        build_project(src, options, p, result.warnings);
        std::stable_sort(result.warnings.begin(), result.warnings.end(),
                         [](const import_warning& a, const import_warning& b) { return a.line < b.line; });
        result.ok = true;
    } catch (const import_refusal& r) {
        result.refusal = r;
        result.warnings.clear();
    }
    return result;
}
