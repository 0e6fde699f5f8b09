// Names from another format made into FPL names: letters, digits and _ not
// starting with a digit, cut to the model's width, no FPL keyword, and unique
// among the names already given.
#pragma once

#include <string>
#include <vector>

// An FPL name for source: only letters, digits and _ (any other character
// becomes _, a leading digit gets a _ before it), "_" for an empty name, at
// most width characters. Where it had to change it, why says how.
std::string valid_name(const std::string& source, int width, std::string& why);

class name_table {
public:
    explicit name_table(int width) : width_(width) {}

    // The FPL name for source: valid, not an FPL keyword (one gets a _ at its
    // end) and not given before in this table (a number is put at its end).
    // why says how it changed, empty when it did not.
    std::string take(const std::string& source, std::string& why);

private:
    bool taken(const std::string& name) const;

    int width_;
    std::vector<std::string> names_;
};
