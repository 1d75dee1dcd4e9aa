// Boards installed by the installers and relinked: the simulated drivers
// hold them without a hardware description of the test's own, all running,
// so that a board installed from the menu is there for the port utility.
#include "boards.h"
#include "platkit.h"
#include "termtest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using termtest::Family;
using termtest::Sim;

namespace {

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Trva(const std::string &name) { return ReadFile(std::string(TRVA_DATA) + "/" + name); }
// The default family files of the simulated system.
std::string Platform(const std::string &name) { return ReadFile(std::string(PLATFORM_DATA) + "/" + name); }

std::string Probe(const Sim &sim, const std::string &args)
{
    return Out(sim, "/usr/lib/simsys/vornprobe " + args + " 2>&1");
}

TEST(InstalledBoards, RelinkedFamiliesAreTheDriversBoards)
{
    Sim sim;
    ASSERT_TRUE(termtest::InstallBoards(sim, {{Family::Trva, Trva("trv64/trvaconf")},
                                                {Family::Pcyt, Trva("mixed/pcytconf")},
                                                {Family::Pcyy, Platform("base/etc/vorn/pcyy/pcyyconf")},
                                                {Family::Mcyy, Platform("mca/etc/vorn/mcyy/mcyyconf")}}));
    ASSERT_TRUE(termtest::InstallKol(sim));
    ASSERT_TRUE(termtest::Relink(sim));
    // A TRV/Y ISA board of 64 ports with its concentrators running, a Yt
    // 740 of 8; a Yb ISA board and a Yb Micro Channel board; no kol board.
    EXPECT_EQ("getnbd 2\ngetbd 0 word=030 ports=64 state=0 w4=0 w16=0\n"
              "getbd 1 word=043 ports=8 state=0 w4=0 w16=0\n"
              "rwmem 0 0xe10 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07\nrwmem 1 0xc24 01\n",
              Probe(sim, "/dev/trvadl getnbd getbd 0 getbd 1 rwmem 0 0xe10 16 rwmem 1 0xc24 1"));
    EXPECT_EQ("getnbd 2\ngetbd 0 word=012 ports=8 state=0 w4=0 w16=0\ngetbd 1 word=0112 ports=8 state=0 w4=0 w16=0\n",
              Probe(sim, "/dev/pcyydl getnbd getbd 0 getbd 1"));
    EXPECT_EQ("getnbd 0\n", Probe(sim, "/dev/koldl getnbd"));
    // The relink made the port nodes, and they answer.
    EXPECT_EQ("tcgeta iflag=02400 oflag=05 cflag=02275 lflag=0\n", Probe(sim, "/dev/ttya01 tcgeta"));
    // A description of the test's own holds over the derived one.
    sim.write("/etc/simsys/hardware", "board kol 0 0x118 16\n");
    EXPECT_EQ("getnbd 0\n", Probe(sim, "/dev/trvadl getnbd"));
    EXPECT_EQ("getnbd 1\n", Probe(sim, "/dev/koldl getnbd"));
}

TEST(InstalledBoards, YovBoardsAnswerWithTheirModules)
{
    Sim sim;
    ASSERT_TRUE(termtest::InstallBoards(sim, {{Family::Trva, Trva("yov/trvaconf")}}));
    // A 16-port module and a 4-port modem module; a 9-port module.
    EXPECT_EQ("getnbd 2\nrwmem 0 0xc02 01\nrwmem 0 0x1ac 04 40 ff ff\nrwmem 1 0xc02 01\nrwmem 1 0x1ac 10 ff ff ff\n",
              Probe(sim, "/dev/trvadl getnbd rwmem 0 0xc02 1 rwmem 0 0x1ac 4 rwmem 1 0xc02 1 rwmem 1 0x1ac 4"));
}

// A 6400-family board takes its model from its type: the 6400 boards 0,
// the Umbrelix T1 and E1 boards 1 and 2, the RAS boards 3.
TEST(InstalledBoards, SixFourHundredBoardsTakeTheirModelFromTheirType)
{
    Sim sim;
    ASSERT_TRUE(termtest::InstallBoards(
        sim, {{Family::Sb6400, "config_begin\nboard\tVorn_Sorrelband_8h_PCI\n\tnports 8\n"
                               "board\tVorn_Umbrelix_RAS_24_PT1\n\tnports 24\nboard\tVorn_Umbrelix_RAS_30_PE1\n\tnports 30\n"
                               "board\tVorn_Sorrelband_RAS_4\n\tnports 4\nttyname ttyh\nprname prh\nconfig_end\n"}}));
    EXPECT_EQ("getnbd 4\ngetbd 0 word=0470 ports=8 state=0 w4=0 w16=0\n"
              "getbd 1 word=0471 ports=24 state=0 w4=0 w16=0\ngetbd 2 word=0472 ports=30 state=0 w4=0 w16=0\n"
              "getbd 3 word=0473 ports=4 state=0 w4=0 w16=0\n",
              Probe(sim, "/dev/trvadl getnbd getbd 0 getbd 1 getbd 2 getbd 3"));
}

} // namespace
