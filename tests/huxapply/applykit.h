// The installed Yb board of the apply tests and the keys that lead to its
// port form and through the confirmation.
#pragma once

#include "boards.h"
#include "termtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace applykit {

using termtest::Family;
using termtest::Sim;
using termtest::Term;

inline const char *const PCYYCONF = "config_begin\nboard\tVorn_Sorrelband_8b_ISA(EIA-232/RS-422)\n"
                                    "\tio 0x200\n\tmem 0xD0000\n\tnports 8\n"
                                    "ttyname ttyi\nprname pri\naltpin 0\nconfig_end\n";
inline const char *const CONF = "/etc/vorn/pcyy/PCYY11A.conf";
inline const char *const PRNT = "/etc/vorn/pcyy/PCYY11A.prnt";
inline const char *const RC = "/etc/vorn/pcyy/PCYY11A.rc";

// /etc/inittab rebuilt from the link kit, as the installers do before a
// relink (the boards' getty lines are in it), and the lp model hux offers.
inline void InittabFromLinkKit(const Sim &sim)
{
    ASSERT_EQ(sim.sh("/etc/conf/bin/idmkinit -i /etc/conf/cf.d -o /etc/conf/cf.d -e /etc/conf/init.d "
                     "&& mv /etc/conf/cf.d/inittab /etc/inittab"),
              0);
    if (!sim.exists("/usr/spool/lp/model/standard"))
        sim.write("/usr/spool/lp/model/standard", "#!/bin/sh\n", 0755);
}

// An installed, relinked Yb board of eight ports, /etc/inittab rebuilt from
// the link kit with the board's getty lines, and the files hux shows.
inline void Board(const Sim &sim)
{
    ASSERT_TRUE(termtest::InstallBoards(sim, {{Family::Pcyy, PCYYCONF}}));
    ASSERT_NO_FATAL_FAILURE(InittabFromLinkKit(sim));
    for (const char *h : {"hux_nolp", "hux_config", "hux_type", "hux_brddn"})
        if (!sim.exists(std::string("/etc/vorn/text/info/") + h))
            sim.write(std::string("/etc/vorn/text/info/") + h, std::string(h) + " help\n");
}

// Lines of a file.
inline std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos)
            break;
        at = nl + 1;
    }
    return out;
}

// Opens the board's group: the port form with its eight ports.
inline void OpenGroup(Term &t)
{
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("F6=gettydefs", 60000)) << t.screen();
    ASSERT_TRUE(t.waitFor("ttyi1h")) << t.screen();
}

// F5 from the port form, then the answer to the confirmation (none for 0).
inline void Confirm(Term &t, char answer)
{
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Do you want to make the changes now (y/n) ?")) << t.screen();
    if (answer)
        t.type(std::string(1, answer));
}

// A message of the apply, read and put away; the Adapter Select list again.
inline void Dismiss(Term &t, const std::string &shown)
{
    ASSERT_TRUE(t.waitFor(shown, 60000)) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
}

// The group applied: F5, y, and the Adapter Select list again.
inline void Apply(Term &t)
{
    ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
    ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
}

// Leaves hux from the Adapter Select list.
inline void Leave(Term &t)
{
    t.key("Esc");
    EXPECT_EQ(t.wait(), 0);
}

// A run of hux that opens the group and leaves it unchanged: the group's
// files are extracted into the module files.
inline void ExtractGroup(const Sim &sim)
{
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    Leave(t);
}

// Waits for the Adapter Select list (an apply may still run), then leaves
// hux.
inline void LeaveWhenListed(Term &t)
{
    ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
    Leave(t);
}

// The group applied, then hux left.
inline void ApplyAndLeave(Term &t)
{
    ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
    ASSERT_NO_FATAL_FAILURE(LeaveWhenListed(t));
}

// Transparent print turned on for the port under the cursor (six fields to
// the right, Space) until its row reads as given; F5 to the printer form.
inline void TransparentPrintForm(Term &t, const std::string &row)
{
    for (int i = 0; i < 6; ++i)
        t.key("Right");
    t.type(" ");
    ASSERT_TRUE(t.waitFor(row)) << t.screen();
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Printer Configuration")) << t.screen();
}

} // namespace applykit
