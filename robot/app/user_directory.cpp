/*
 * Moves the process into a per-user directory, which the first start makes from the samples. That
 * the directory exists is the only sign that it was filled, so the copy is built under another
 * name and renamed as the last step. The first error text stops the steps after it, and an empty
 * text means success.
 */
#include "user_directory.h"

#include "files/user_dirs.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* Staying = "\nThe station works in the directory it was started from.";

// Fills a directory beside dir and renames it to dir, so that a failure
// leaves no half-filled directory that would count as filled.
std::string Fill(const std::string& dir, const std::string& samples)
{
    const std::string filling = dir + ".filling";
    std::error_code ec;
    // Clears what an interrupted start left behind; the next call overwrites ec, so this result is
    // not kept.
    fs::remove_all(filling, ec);
    fs::create_directories(filling, ec);
    std::string error = ec ? ec.message() : "";
    for (const char* sample : {"robots", "sceneries", "moves", "IOCARD.CFG"})
        if (error.empty()) files::copy_missing(samples + "/" + sample, filling + "/" + sample, error);
    if (error.empty()) fs::rename(filling, dir, ec);
    if (error.empty() && ec) error = ec.message();
    if (!error.empty()) fs::remove_all(filling, ec);
    return error;
}

}  // namespace

std::string EnterUserDirectory(const std::string& samples)
{
    const std::string base = files::data_home();
    if (base.empty()) return std::string("The station's own directory cannot be found: HOME is not set.") + Staying;
    const std::string dir = base + "/tavinor";
    std::error_code ec;
    // An existing directory is taken as it stands, so samples deleted from it do not come back.
    std::string error = fs::exists(dir, ec) ? "" : Fill(dir, samples);
    if (error.empty()) fs::current_path(dir, ec);
    if (error.empty() && ec) error = ec.message();
    return error.empty() ? std::string() : "Unable to prepare the directory '" + dir + "':\n" + error + "." + Staying;
}
