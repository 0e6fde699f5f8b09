// Numbers in the texts the commands read.
#pragma once

// One finite number within the float range at s (a leading '+' allowed, as
// in project files); returns where it ends, or s when there is none.
const char* parse_number(const char* s, const char* end, float& value);
