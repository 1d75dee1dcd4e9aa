// Runs the TTY ID letter scan and the ID screens of trvainst on their own in
// the simulated system:
//   idprobe scan           prints the usable letters
//   idprobe manual BOARD   " ID Selection " for a board of trvaconf
//   idprobe yov BOARD      " Select IDs " for a Yov board of trvaconf
// After a screen the configuration is written to /tmp/ids.out.
#include "install.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

int main(int argc, char **argv)
{
    ProgName = argv[0];
    std::string what = argc > 1 ? argv[1] : "scan";
    ScanTtyIds();
    if (what == "scan") {
        std::cout << "letters:" << IdAlphabet << "\n";
        return 0;
    }
    std::ifstream in("/etc/vorn/trva/trvaconf");
    if (!ParseConf(in, true))
        return 2;
    BoardCount = CountBoards();
    int board = argc > 2 ? std::atoi(argv[2]) : 0;
    StartCurses();
    ScreenRec = new SCREENREC();
    BackWin = newwin(0, 0, 0, 0);
    BackPanel = new_panel(BackWin);
    FillWin(BackWin, 0xB1 | Attr(A_ALTCHARSET, 2, 7));
    show_panel(BackPanel);
    if (what == "yov")
        YovManualId(board);
    else
        ManualId(board);
    EndCurses();
    std::ofstream out("/tmp/ids.out");
    if (!WriteConf(out, "", "") || !out.flush())
        return 3;
    return 0;
}
