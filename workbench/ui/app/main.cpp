// fuzzy-workbench [FILE] [/BW] [/EGAHI] [/VGAHI] [--fullscreen] [--headless SCRIPT] [--link]
#include "workbench_start.h"

int main(int argc, char** argv)
{
    return workbench_main(argc, argv);
}
