// Where a program finds its own files and the user's: the directory of its
// executable, the installation's data directory, and the XDG base
// directories for configuration and data.
#pragma once

#include <string>

namespace files {

// The directory of the running program's executable; empty when unknown.
std::string program_directory();
// The share directory of the installation a program in PREFIX/bin belongs
// to: PREFIX/share; empty when the program's directory is unknown.
std::string installed_data_directory();

// $XDG_CONFIG_HOME, else $HOME/.config; $XDG_DATA_HOME, else
// $HOME/.local/share. A relative value does not count, as the base-directory
// rules say; empty when nothing gives an absolute directory.
std::string config_home();
std::string data_home();

// Copies the file from, or the files and directories below the directory
// from, to to (directories made when missing), leaving every file that is
// already there as it is. false, with the reason in error, when something
// could not be copied.
bool copy_missing(const std::string& from, const std::string& to, std::string& error);

}  // namespace files
