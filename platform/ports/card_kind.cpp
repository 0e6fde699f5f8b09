/*
 * Lets an option that is present settle the choice alone, even when it is rejected; the
 * environment is read only when the option is null.
 */
#include "ports.h"

#include <cstdlib>
#include <cstring>

bool ChooseCardKind(const char* option, CardKind& kind)
{
    if (option) {
        if (std::strcmp(option, "sim") == 0)
            kind = CardKind::Simulated;
        else if (std::strcmp(option, "hardware") == 0)
            kind = CardKind::Hardware;
        else
            return false;
        return true;
    }
    const char* env = std::getenv("TAVINOR_CARD");
    kind = env && std::strcmp(env, "sim") == 0 ? CardKind::Simulated : CardKind::Hardware;
    return true;
}
