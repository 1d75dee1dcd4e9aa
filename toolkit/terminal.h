// The terminal and its keys: the screen's start and end, the fatal end of a
// program, the one key source of every screen and the key translators of
// forms and menus, and the y/n question.
#pragma once

#include <curses.h>

#include <functional>
#include <string>

// MenuKey's answer to ^Q; above every menu driver request.
constexpr int MENU_QUIT = 1024;

void StartCurses();
void EndCurses();
// Ends the screen, prints "msg" or "msg name" on standard output, exits 1.
[[noreturn]] void FatalExit(const std::string &msg, const char *name = nullptr);
int FormKey(WINDOW *win);
int MenuKey(WINDOW *win);

// The key source of every screen: one key from win (wgetch). When the input
// is gone (hang-up, end of file, a few failed reads in a row) the run is
// abandoned. ERR only for a window's timeout or an interrupted read.
int ReadKey(WINDOW *win);

// A y/n question: true for y or Y, false for n or N; any other key beeps
// and the question comes again. ask (when given) writes the question before
// each key; the panels are updated before each key.
bool AskYesNo(WINDOW *win, const std::function<void()> &ask = {});
