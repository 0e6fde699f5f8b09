/*
 * Neither default looks at its arguments; both give the answer that changes nothing.
 */
#include "station_dialogs.h"

std::string StationDialogs::save_file(const std::string&, const std::string&, const std::string&)
{
    return {};
}

SaveChoice StationDialogs::unsaved_changes(const std::string&, const std::string&)
{
    return SaveChoice::Cancel;
}
