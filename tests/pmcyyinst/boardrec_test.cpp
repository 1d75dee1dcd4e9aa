// Board records and device-name ranges of pmcyyinst, without a screen.
#include "pmcyyinst.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Checks how pmcyyinst's in-memory board list is parsed, extended, cut and written back, and how
// board names and codes become port counts and device ranges. The list, BoardCount and the family
// options are globals, so the fixture clears the list around each test and resets the options
// before it. Tests choose a family option, Read a configuration, change the list, then compare
// what Write returns.
struct Records : ::testing::Test {
    void SetUp() override
    {
        PmcClearConf();
        OptP = OptM = OptR = OptA = false;
    }
    void TearDown() override { PmcClearConf(); }
    static void Read(const std::string &text)
    {
        std::istringstream in(text);
        ASSERT_TRUE(PmcParseConf(in));
    }
    static std::string Write()
    {
        // PmcWriteConf is handed a count, so it is taken afresh from the list after boards were
        // added.
        BoardCount = PmcCountBoards();
        std::ostringstream out;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
        // function returning a string.
        EXPECT_TRUE(PmcWriteConf(out, BoardCount, "", ""));
        return out.str();
    }
};

TEST_F(Records, AddedBoardsTakeTheFreeAddressesBeforeTheNameLines)
{
    struct CASE {
        bool *opt;
        const char *io;
        const char *want;
    } cases[] = {
        {&OptP, "0x320", "board\tVorn_Sorrelband_8b_ISA(EIA-232/RS-422)\n\tio 0x300\n\tmem 0x0D0000\n\tnports 8"},
        {&OptP, "0x200", "board\tVorn_Sorrelband_8b_ISA(EIA-232/RS-422)\n\tio 0x320\n\tmem 0x0D0000\n\tnports 8"},
        {&OptR, "0x104", "board\tVorn_Sorrelband_8t_ISA\n\tio 0x114\n\tmem 0x0D0000\n\tnports 8"},
        {&OptA, "0x104", "board\tCorvinth_Yw_8\n\tio 0x114\n\tmem 0x0D0000\n\tnports 8"},
        {&OptM, "0x0", "board\tVorn_Sorrelband_8b_MC(EIA-232)\n\tio 0x0\n\tmem 0x00\n\tnports 8"},
    };
    for (const CASE &c : cases) {
        // Each row needs an empty list and no family option left from the row before.
        SetUp();
        *c.opt = true;
        Read(std::string("config_begin\nboard Vorn_Sorrelband_2b_ISA io ") + c.io + "\nttyname tty\naltpin 0\nconfig_end\n");
        AddBoards(1);
        const std::string text = Write();
        // The joined text also proves position: the new board must stand directly before ttyname.
        // With 0x320 taken it gets 0x300; with 0x200 taken it gets 0x320.
        EXPECT_NE(std::string::npos, text.find(std::string(c.want) + "\nttyname tty\naltpin 0\n")) << text;
    }
}

TEST_F(Records, AddedBoardsReachAListWithoutNameLines)
{
    OptP = true;
    Read("config_begin\nboard Vorn_Sorrelband_2b_ISA io 0x320\naltpin 0\nconfig_end\n");
    AddBoards(2);
    EXPECT_EQ(3, PmcCountBoards());
    const std::string text = Write();
    EXPECT_NE(std::string::npos, text.find("io 0x300\n\tmem 0x0D0000\n\tnports 8\nboard")) << text;
    // Without a ttyname line, the second new board must end directly before altpin.
    EXPECT_NE(std::string::npos, text.find("io 0x220\n\tmem 0x0D0000\n\tnports 8\naltpin 0\n")) << text;
}

TEST_F(Records, DelBoardsRemovesTheLastBoardsOnly)
{
    Read("config_begin\nboard Corvinth_Yw_8 board Corvinth_Yw_16 board Vorn_Sorrelband_8h_PCI ttyname t config_end\n");
    DelBoards(2);
    EXPECT_EQ(1, PmcCountBoards());
    EXPECT_EQ(42, PmcList.next->board.code);
    // Two are asked for but one is left, so the list stays as it is.
    DelBoards(2);   // more than there are: nothing goes
    EXPECT_EQ(1, PmcCountBoards());
    EXPECT_EQ(V_TTYNAME, PmcList.next->next->kind);
}

TEST_F(Records, BoardCodesCompareThePaddedNames)
{
    EXPECT_EQ(36, BoardCode(Pad("Vorn_Sorrelband_8b_MC(EIA-232)", TYPEWIDTH)));
    EXPECT_EQ(8, BoardPorts(Pad("Vorn_Sorrelband_8b_MC(EIA-232)", TYPEWIDTH)));
    // Without padding to TYPEWIDTH the same name matches nothing and gives 0.
    EXPECT_EQ(0, BoardCode("Vorn_Sorrelband_8b_MC(EIA-232)"));
    EXPECT_EQ(0, BoardPorts("Corvinth_Yw_16"));
    EXPECT_EQ(16, BoardPorts(Pad("Corvinth_Yw_16", TYPEWIDTH)));
}

TEST_F(Records, PortRanges)
{
    struct CASE {
        int a;
        const char *prefix;
        int kind, board, code;
        const char *want;
    } cases[] = {
        {0, "tty", 90, 1, 36, "/dev/tty1a - /dev/tty1h"},
        {0, "tty", 91, 2, 26, "/dev/tty2A - /dev/tty2B"},
        {0, "pr", 93, 3, 31, "/dev/pr3A - /dev/pr3P"},
        {0, "pr", 92, 1, 53, "/dev/pr1a1 - /dev/pr1bg2"},
        {0, "pr", 92, 2, 52, "/dev/prh2_01 - /dev/prh2_48"},
        {0, "tty", 91, 2, 52, "/dev/ttyH2_01 - /dev/ttyH2_48"},
        {0, "pr", 91, 4, 50, "/dev/ttyH4_01 - /dev/ttyH4_24"},
        {0, "tty", 90, 1, 51, "/dev/ttyh1_01 - /dev/ttyh1_30"},
        {1, "tty", 90, 1, 42, "/dev/ttya000 - /dev/ttya007"},
        {1, "tty", 93, 3, 43, "/dev/ttyA020 - /dev/ttyA02f"},
    };
    for (const CASE &c : cases) {
        // PortRange reads the family from this global. With it set, board 3 with code 43 gives
        // A020 to A02f: board number less one, then a hexadecimal port digit.
        OptA = c.a;
        EXPECT_EQ(c.want, PortRange(c.prefix, c.kind, c.board, c.code));
    }
}

} // namespace
