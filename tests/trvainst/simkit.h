// Shared pieces of the trvainst terminal tests.
#pragma once

#include "termtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using termtest::Sim;
using termtest::Term;

// A stand-in for /etc/vorn/pmcyyinst, put in place by the command line that
// starts trvainst (the build's own pmcyyinst would replace one laid earlier).
// Its behaviour comes from /root/pmcyy.mode: "abort" writes the abort marker,
// "complete" copies /root/pmcyy.conf to the family file named by its option,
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
              "abort) echo TRUE > /etc/vorn/trva/ABORT ;;\n"
              "complete) [ -f /root/pmcyy.conf ] && cp /root/pmcyy.conf /etc/vorn/trva/$f ;;\n"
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

// Whether the screen at row r, from column c, reads text.
inline bool At(const Term &t, int r, int c, const std::string &text)
{
    return t.row(r).compare(static_cast<size_t>(c), text.size(), text) == 0;
}
