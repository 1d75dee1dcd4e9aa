// hux: download devices, board detection and concentrator states.
#include "hux.h"

std::vector<BOARDROW> BoardTab;
int boards = 0, adapters = 0;
int DlFd[3] = {-1, -1, -1};
int PcyyCount = 0, TrvaCount = 0, KolCount = 0;

BOARDROW &BoardRow(int i)
{
    if (static_cast<size_t>(i) >= BoardTab.size())
        BoardTab.resize(static_cast<size_t>(i) + 1);
    return BoardTab[static_cast<size_t>(i)];
}

void OpenDlDevs() {}
void DetectBoards() { FatalError("HUX does not support installed drivers.", 37); }
void ConcStatus() {}
