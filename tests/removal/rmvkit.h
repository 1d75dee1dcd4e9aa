// Helpers of the removal tests.
#pragma once

#include "relink.h"
#include "termtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using termtest::Sim;
using termtest::Term;
using termtest::RelinkYes;

inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string TrvaData(const std::string &name) { return ReadFile(std::string(TRVA_DATA) + "/" + name); }

inline bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Command log lines (working directory cut off) that contain part.
inline std::vector<std::string> Calls(const Sim &sim, const std::string &part)
{
    std::vector<std::string> calls;
    for (std::string l : sim.commandLog()) {
        l = l.substr(0, l.rfind(" ("));
        if (Has(l, part))
            calls.push_back(l);
    }
    return calls;
}

// A .prnt file of hux: one 7-line block per port, the printer on line 4.
inline std::string PrntFile(const std::vector<std::string> &printers)
{
    std::string s;
    for (const std::string &p : printers)
        s += "dumb     \n\\033[5i  \n\\033[4i  \n" + p + ",0\nStandard  \nNo \n\n";
    return s;
}

// An lp printer of the simulated spooler.
inline void AddPrinter(const Sim &sim, const std::string &name)
{
    ASSERT_EQ(0, sim.sh("/usr/lib/lpadmin -p " + name + " -v /dev/null"));
}

inline bool PrinterExists(const Sim &sim, const std::string &name)
{
    return sim.sh("test -d /usr/spool/lp/admins/lp/printers/" + name) == 0;
}

inline bool DevExists(const Sim &sim, const std::string &name) { return sim.sh("test -e /dev/" + name) == 0; }
