/*
 * Looks up directories from the environment and from /proc, and copies trees without overwriting.
 * The lookups read their source anew on each call and give an empty string on failure, while
 * copy_missing stops at the first error and leaves in place what it has copied so far.
 */
#include "user_dirs.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace files {

namespace {

// The variable's value when it is an absolute path, else fallback below
// $HOME; empty when neither is.
std::string BaseDirectory(const char* variable, const char* below_home)
{
    const char* value = std::getenv(variable);
    // An empty value fails this test too, since its first character is the terminating null.
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return (fs::path(home) / below_home).string();
    return {};
}

}  // namespace

std::string program_directory()
{
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

std::string installed_data_directory()
{
    // The empty case is passed on, as joining would otherwise give the relative path "share";
    // /opt/x/bin gives /opt/x/share.
    const std::string dir = program_directory();
    return dir.empty() ? dir : (fs::path(dir).parent_path() / "share").string();
}

std::string config_home()
{
    return BaseDirectory("XDG_CONFIG_HOME", ".config");
}

std::string data_home()
{
    return BaseDirectory("XDG_DATA_HOME", ".local/share");
}

bool copy_missing(const std::string& from, const std::string& to, std::string& error)
{
    std::error_code ec;
    if (fs::is_regular_file(from, ec)) {
        if (!fs::exists(to, ec) && !ec)
            fs::copy_file(from, to, ec);
        if (ec)
            error = ec.message();
        return !ec;
    }
    fs::create_directories(to, ec);
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        // from/robots/arm.rbt becomes to/robots/arm.rbt. The walk reports a directory before its
        // contents, so the target's parent is made before a file is copied into it.
        const fs::path target = fs::path(to) / fs::relative(it->path(), from, ec);
        if (ec)
            break;
        if (it->is_directory(ec))
            fs::create_directories(target, ec);
        else if (it->is_regular_file(ec) && !fs::exists(target, ec))
            fs::copy_file(it->path(), target, ec);
    }
    if (ec)
        error = ec.message();
    return !ec;
}

}  // namespace files
