// Shared pieces of the pmcyyinst terminal tests.
#pragma once

#include "termtest.h"

#include <fstream>
#include <sstream>
#include <string>

// The family files a first installation of each family starts from, and
// the driver objects the maker ships with the pcyy and mcyy packages.
inline void FamilyFiles(const termtest::Sim &sim)
{
    for (const char *drv : {"pcyy", "mcyy"}) {
        for (const char *f : {"Driver.o", "stubDriver.o", "merge"}) {
            std::ifstream in(std::string(PMCYY_TEST_DATA) + "/" + drv + "." + f);
            std::ostringstream text;
            text << in.rdbuf();
            sim.write(std::string("/etc/vorn/") + drv + "/" + f, text.str());
        }
    }
    static const char *const files[][2] = {
        {"pcyyconf", "/etc/vorn/pcyy/pcyyconf"}, {"mcyyconf", "/etc/vorn/mcyy/mcyyconf"},
        {"pcytconf", "/etc/vorn/trva/pcytconf"}, {"corvconf", "/etc/vorn/trva/corvconf"},
        {"sb6400conf", "/etc/vorn/trva/sb6400conf"}};
    for (const auto &f : files) {
        std::ifstream in(std::string(PMCYY_TEST_DATA) + "/" + f[0]);
        std::ostringstream text;
        text << in.rdbuf();
        sim.write(f[1], text.str());
    }
}
