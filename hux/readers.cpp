// hux: the line readers of the installers' configuration files.
#include "hux.h"

std::string Squeeze(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            out += c;
    return out;
}

void ReadTrvaConf(const std::string &) {}
void ReadYyConf(const std::string &, int) {}
