/*
 * Checks a typed name against the reserved words and, on a match, shows a message before refusing
 * it.
 */
#include "name_check.h"

#include <cstdio>

#include "fpl_reader.h"
#include "message_boxes.h"

bool name_allowed(const char* name)
{
    if (!fpl_name_reserved(name))
        return true;
    char text[96];
    std::snprintf(text, sizeof text, "\"%s\" is a word of the FPL file\nand cannot be used as a name!", name);
    graph_wait(206, 200, text);
    return false;
}
