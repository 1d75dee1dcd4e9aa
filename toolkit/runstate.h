// The run state the toolkit keeps and the programs set: BatchMode and
// RelinkNow from their options, BackWin and BackPanel when they make the
// background, BottomRow and InCurses from the screen's start and end.
#pragma once

#include <curses.h>
#include <panel.h>

extern bool BatchMode;     // -b of the installers: no questions, no windows
extern bool RelinkNow;     // -l of the installers: relink without asking
extern int BottomRow;      // row of the key help; set by StartCurses
extern WINDOW *BackWin;    // full-screen background window
extern PANEL *BackPanel;   // its panel, always at the bottom of the stack
extern bool InCurses;      // true while the screen is in curses mode
