#include "import_names.h"

#include <algorithm>

#include "fpl_reader.h"

namespace {

bool name_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

void add_reason(std::string& why, const char* reason)
{
    why += (why.empty() ? "" : "; ") + std::string(reason);
}

}  // namespace

std::string valid_name(const std::string& source, int width, std::string& why)
{
    why.clear();
    std::string name;
    bool replaced = false;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(source[i]);
        if (name_char(static_cast<char>(c))) {
            name += static_cast<char>(c);
            continue;
        }
        // One _ for a whole UTF-8 sequence.
        if (c >= 0xC0)
            while (i + 1 < source.size() && (static_cast<unsigned char>(source[i + 1]) & 0xC0) == 0x80)
                ++i;
        name += '_';
        replaced = true;
    }
    if (replaced)
        add_reason(why, "letters, digits and _ only");
    if (name.empty()) {
        name = "_";
        add_reason(why, "a name cannot be empty");
    } else if (name[0] >= '0' && name[0] <= '9') {
        name.insert(0, "_");
        add_reason(why, "a name cannot begin with a digit");
    }
    if (static_cast<int>(name.size()) > width) {
        name.resize(width);
        add_reason(why, ("at most " + std::to_string(width) + " characters").c_str());
    }
    return name;
}

std::string name_table::take(const std::string& source, std::string& why)
{
    std::string name = valid_name(source, width_, why);
    if (fpl_name_reserved(name.c_str())) {
        name = name.substr(0, std::min<std::size_t>(name.size(), width_ - 1)) + "_";
        add_reason(why, "an FPL keyword");
    }
    if (taken(name)) {
        const std::string base = name;
        for (int n = 2; taken(name) || fpl_name_reserved(name.c_str()); ++n) {
            const std::string number = "_" + std::to_string(n);
            name = base.substr(0, std::min<std::size_t>(base.size(), width_ - number.size())) + number;
        }
        add_reason(why, "the name is taken");
    }
    names_.push_back(name);
    return name;
}

bool name_table::taken(const std::string& name) const
{
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}
