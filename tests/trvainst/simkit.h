// Shared pieces of the trvainst terminal tests.
#pragma once

#include "termtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using termtest::Sim;
using termtest::Term;

// A stand-in for /etc/vorn/pmcyyinst, put in place by the command line that
// starts trvainst (the build's own pmcyyinst would replace one laid earlier).
// Its behaviour comes from /root/pmcyy.mode: "complete" copies /root/pmcyy.conf
// (when there is one) to the family file named by its option, "abort" does
// the same and writes the abort marker, "hangup" writes the family file and
// hangs up the terminal's processes (itself and trvainst),
// anything else ends with status 3 and writes nothing.
inline void PmcyyStandIn(const Sim &sim, const std::string &mode, const std::string &conf = "")
{
    sim.write("/root/pmcyyinst",
              "#!/bin/bash\n"
              ". /usr/lib/simsys/simlib.sh\n"
              "simlog \"$0\" \"$@\"\n"
              "mode=$(cat /root/pmcyy.mode)\n"
              "case \" $* \" in *' -r '*) f=pcytconf ;; *' -a '*) f=corvconf ;; *) f=sb6400conf ;; esac\n"
              "case $mode in\n"
              "abort) echo TRUE > /etc/vorn/trva/ABORT\n"
              "       [ -f /root/pmcyy.conf ] && cp /root/pmcyy.conf /etc/vorn/trva/$f ;;\n"
              "complete) [ -f /root/pmcyy.conf ] && cp /root/pmcyy.conf /etc/vorn/trva/$f ;;\n"
              "hangup) [ -f /root/pmcyy.conf ] && cp /root/pmcyy.conf /etc/vorn/trva/$f\n"
              "        kill -HUP 0 ;;\n"
              "*) exit 3 ;;\n"
              "esac\n",
              0755);
    sim.write("/root/pmcyy.mode", mode + "\n");
    if (!conf.empty())
        sim.write("/root/pmcyy.conf", conf);
}

// trvainst with its arguments after the stand-ins of /root are put in place.
inline std::vector<std::string> Trvainst(const std::string &args)
{
    return {"/bin/sh", "-c",
            "[ -f /root/pmcyyinst ] && cp /root/pmcyyinst /etc/vorn/pmcyyinst; "
            "[ -f /root/sb6400 ] && cp /root/sb6400 /etc/vorn/sb6400; exec /etc/vorn/trvainst " + args};
}

inline bool Logged(const Sim &sim, const std::string &prefix)
{
    for (const std::string &l : sim.commandLog()) {
        if (l.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

// Bells the program has rung so far.
inline size_t Bells(const Term &t) { return t.bells(); }

// Whether the screen at row r, from column c, reads text.
inline bool At(const Term &t, int r, int c, const std::string &text)
{
    for (size_t i = 0; i < text.size(); i++) {
        const auto cell = t.cell(r, c + static_cast<int>(i));
        const char want = text[i];
        if (want == ' ' ? !(cell.codepoint == 0 || cell.codepoint == ' ')
                        : cell.codepoint != static_cast<unsigned char>(want))
            return false;
    }
    return true;
}

// The text of row r from column c, one character per cell (8-bit cells as
// their byte).
inline std::string Cells(const Term &t, int r, int c, int n)
{
    std::string s;
    for (int i = 0; i < n; i++) {
        unsigned cp = t.cell(r, c + i).codepoint;
        s += cp == 0 ? ' ' : static_cast<char>(cp);
    }
    return s;
}

// Re-reads the screen until holds() is true.
inline Term::Result Until(Term &t, const std::function<bool()> &holds, int ms = 10000)
{
    return t.waitUntil("the expected screen", holds, ms);
}
