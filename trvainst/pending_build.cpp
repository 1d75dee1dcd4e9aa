// Stands in for the driver build until its unit is part of the program:
// says on the progress window that the build would run now.
#include "install.h"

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
