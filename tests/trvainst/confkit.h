// Building ConfList from TRVA-format text for the unit tests.
#pragma once

#include <sstream>
#include <string>

#include "install.h"

#include <gtest/gtest.h>

inline void LoadConf(const std::string &text)
{
    ClearConf();
    std::istringstream in(text);
    EXPECT_TRUE(ParseConf(in, true)) << text;
    BoardCount = CountBoards();
}

// A board of type name with its body, for a file of several boards.
inline std::string Board(const std::string &name, const std::string &body)
{
    return "board\t" + name + "\n" + body;
}

// Two lines with one concentrator each.
inline std::string TwoLines(const std::string &model, int speed, char id1, char id2)
{
    std::string s;
    char ids[2] = {id1, id2};
    for (int l = 0; l < 2; l++) {
        s += "\tline " + std::to_string(l) + "\n\t\tcable 8W/Direct\n\t\tspeed " + std::to_string(speed) + "\n";
        s += "\t\tconc " + model + "\n\t\t\tconnect 8W/Direct\n\t\t\tspeed " + std::to_string(speed) +
             "\n\t\t\tnports 16\n\t\t\tid " + std::string(1, ids[l]) + "\n";
    }
    return s;
}

inline std::string Conf(const std::string &boards)
{
    return "config_begin\n" + boards + "ttyname tty\nprname pr\naltpin 0\nconfig_end\n";
}

inline std::string Written()
{
    std::ostringstream out;
    EXPECT_TRUE(WriteConf(out, "", ""));
    return out.str();
}

// Kinds of ConfList in order: B board, L line, C concentrator, M module, V value.
inline std::string Shape()
{
    std::string s;
    for (TRVANODE *n = ConfList.next; n; n = n->next)
        s += n->kind == BNODE ? 'B' : n->kind == LNODE ? 'L' : n->kind == CNODE ? 'C' : n->kind == MNODE ? 'M' : 'V';
    return s;
}
