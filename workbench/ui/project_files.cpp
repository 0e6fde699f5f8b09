/*
 * Turns typed names into project file names and writes the global project under such a name,
 * keeping the previous file as a backup. The name helpers work on the part after the last slash,
 * so directory names are not altered. save_project looks for an existing file of the same name in
 * any letter case and overwrites that one instead of adding a second spelling.
 */
#include "project_files.h"

#include <cctype>
#include <cstdio>

#include "files/files.h"
#include "fpl_writer.h"
#include "messages.h"
#include "project.h"

namespace {

std::size_t last_component(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

void storage_fault()
{
    core_messages().wait(200, 200, "Fault during storage\non disc!");
}

}  // namespace

std::string upper_last(const std::string& path)
{
    std::string out = path;
    for (std::size_t i = last_component(path); i < out.size(); ++i)
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
    return out;
}

std::string namens_erw(const std::string& name)
{
    std::string out = upper_last(name);
    if (out.find('.', last_component(out)) == std::string::npos)
        out += ".FPL";
    return out;
}

std::string base_name(const std::string& path)
{
    std::string name = path.substr(last_component(path));
    const std::size_t dot = name.rfind('.');
    // A leading dot does not start an extension: "A.B.FPL" gives "A.B", while ".FPL" stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

int save_project(const std::string& name)
{
    const std::size_t cut = last_component(name);
    const std::string dir = name.substr(0, cut);
    const std::string existing = files::find_nocase(dir.empty() ? "." : dir, name.substr(cut));
    // With "Test.fpl" on disk and "TEST.FPL" asked for, the target is "Test.fpl" and the backup
    // "Test.BAK".
    const std::string target = existing.empty() ? name : dir + existing;

    // Only a file is replaced, never a directory or a device of that name.
    if (!existing.empty() && !files::is_regular_file(target)) {
        storage_fault();
        return -1;
    }
    if (existing.empty())
        return write_fpl(target.c_str(), prj);
    const std::string stem = base_name(existing);
    const std::string backup = dir + stem + ".BAK";
    const std::string old_backup = files::find_nocase(dir.empty() ? "." : dir, stem + ".BAK");
    if (write_fpl(target.c_str(), prj, backup.c_str()) != 0)
        return -1;
    // An older backup spelt otherwise is replaced by the new one.
    if (!old_backup.empty() && dir + old_backup != backup)
        std::remove((dir + old_backup).c_str());
    return 0;
}
