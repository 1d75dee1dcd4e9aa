// Stands in for the driver build until its unit is part of the program:
// says on the progress window that the build would run now.
#include "install.h"
#include "trvabuild.h"

#include <cstdio>

int TrvaInstall()
{
    if (BatchMode || !ProgWin) {
        std::printf("The TRVA driver build would run now.\n");
        return 1;
    }
    ProgressLine(ProgWin, ProgRow++, "The TRVA driver build would run now.");
    ProgressLine(ProgWin, ProgRow + 1, "Press any key to continue: ");
    wgetch(ProgWin);
    return 1;
}

// The Lumivistra build that the last configuration screens run before it.
void ReadLvisSize(const std::string &) {}

int LvisInstall()
{
    if (!BatchMode && ProgWin)
        ProgressLine(ProgWin, ProgRow++, "The Lumivistra driver build would run now.");
    return 0;
}
