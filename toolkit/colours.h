// Colours of the screens: an attribute with the colour pair for a
// foreground on a background, the pairs settled from the terminal type and
// its options on the first call.
#pragma once

#include <curses.h>

// attr with a colour pair for fg on bg, colours numbered 0 black, 1 blue,
// 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 white.
chtype Attr(chtype attr, int fg, int bg);
