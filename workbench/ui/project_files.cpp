#include "project_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "files/files.h"
#include "files/write_ops.h"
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

// An empty file beside target for the new text; empty after the user gave up.
std::string make_temporary(const std::string& dir, bool& aborted)
{
    aborted = false;
    for (;;) {
        std::string name = dir + ".fpl-write-XXXXXX";
        if (files::write_ops().make_temporary(name.data()) == 0)
            return name;
        switch (disk_errors().failed_open((dir + "x").c_str(), errno)) {
        case DiskAnswer::retry: continue;
        case DiskAnswer::abort: aborted = true; return {};
        case DiskAnswer::none: return {};
        }
    }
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
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

int save_project(const std::string& name)
{
    const std::size_t cut = last_component(name);
    const std::string dir = name.substr(0, cut);
    const std::string existing = files::find_nocase(dir.empty() ? "." : dir, name.substr(cut));
    const std::string target = existing.empty() ? name : dir + existing;

    // Only a file is replaced, never a directory or a device of that name.
    struct stat old {};
    if (!existing.empty() && (stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode))) {
        storage_fault();
        return -1;
    }
    bool aborted = false;
    const std::string temporary = make_temporary(dir, aborted);
    if (temporary.empty()) {
        if (!aborted)
            storage_fault();
        return -1;
    }
    if (write_fpl(temporary.c_str()) != 0) {
        files::write_ops().remove(temporary.c_str());
        return -1;
    }
    mode_t mode = 0;
    if (!existing.empty()) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    chmod(temporary.c_str(), mode);

    std::string backup;
    if (!existing.empty()) {
        const std::string stem = base_name(existing);
        const std::string old_backup = files::find_nocase(dir.empty() ? "." : dir, stem + ".BAK");
        if (!old_backup.empty())
            files::write_ops().remove((dir + old_backup).c_str());
        backup = dir + stem + ".BAK";
        if (files::write_ops().rename(target.c_str(), backup.c_str()) != 0) {
            files::write_ops().remove(temporary.c_str());
            storage_fault();
            return -1;
        }
    }
    if (files::write_ops().rename(temporary.c_str(), target.c_str()) != 0) {
        if (!backup.empty())
            files::write_ops().rename(backup.c_str(), target.c_str());
        files::write_ops().remove(temporary.c_str());
        storage_fault();
        return -1;
    }
    return 0;
}
