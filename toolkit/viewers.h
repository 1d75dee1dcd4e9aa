// Viewers of help texts and files: a box that shows a text or a file whole,
// and the paged viewer of a file.
#pragma once

#include <string>

void scr2win(const std::string &path);
// scr2win's box for a text in memory.
void scr2text(const std::string &text);
void ShowFile(const std::string &path);
