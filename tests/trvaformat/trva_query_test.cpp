// List queries, device-name prefixes and driver sizes.
#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "trvatest.h"

namespace {

// The 99 on the first board is a decoy. The expected total is 4 * 16 from the concentrators plus 8
// from the Corvinth board's own nports, 72; counting the decoy as well would give 171.
const char *TwoKyAndACorvinth =
    "config_begin\n"
    "board Vorn_Sorrelband_K/Y_PCI nports 99 line speed 1\n"
    "conc ky speed 1 nports 16 id a conc ky speed 1 nports 16 id b\n"
    "board Vorn_Sorrelband_K/Y_PCI line speed 1\n"
    "conc ky speed 1 nports 16 id c conc ky speed 1 nports 16 id d\n"
    "board Corvinth_Yw_8 nports 8\n"
    "config_end\n";

TEST_F(TrvaTest, TotalPortsCoversBoardCountBoards)
{
    ASSERT_TRUE(Parse(TwoKyAndACorvinth).ok);
    EXPECT_EQ(CountBoards(), 3);
    EXPECT_EQ(TotalPorts(CountBoards()), 72);  // a K/Y board's own nports does not count
    // The argument cuts the sum off after that many boards: the third, the Corvinth with its 8
    // ports, drops out of the 72.
    EXPECT_EQ(TotalPorts(2), 64);
    EXPECT_EQ(TotalPorts(0), 0);
}

TEST_F(TrvaTest, PrefixesComeFromTheFamilysOwnFile)
{
    // A TRVA file without value lines, then the Yt file: the Yt prefix is not
    // the TRVA family's.
    ASSERT_TRUE(Parse("config_begin board Vorn_Sorrelband_K/Y_PCI config_end\n").ok);
    ASSERT_TRUE(Parse(ReadFile(YY_DATA "/pcytconf")).ok);
    EXPECT_EQ(TtyName("trva"), std::nullopt);
    EXPECT_EQ(TtyName("pcyt"), "ttyr");
    EXPECT_EQ(PrName("pcyt"), "prr");
    EXPECT_EQ(CuName("pcyt"), std::nullopt);
}

// All four files go into one list, so each family's prefixes have to be told apart there. sb6400
// has no prname, and the ttp read with corv is not lent to it.
TEST_F(TrvaTest, PrefixesOfEveryFamily)
{
    for (const std::string path : {TRVA_DATA "/trvaconf.full", YY_DATA "/pcytconf",
                                   YY_DATA "/corvconf", YY_DATA "/sb6400conf"})
        ASSERT_TRUE(Parse(ReadFile(path)).ok) << path;
    EXPECT_EQ(TtyName("trva"), "tty");
    EXPECT_EQ(CuName("trva"), "cu");
    EXPECT_EQ(PrName("trva"), "pr");
    EXPECT_EQ(TtyName("pcyt"), "ttyr");
    EXPECT_EQ(TtyName("corv"), "tty");
    EXPECT_EQ(PrName("corv"), "ttp");
    EXPECT_EQ(TtyName("sb6400"), "ttya");
    EXPECT_EQ(PrName("sb6400"), std::nullopt);
    EXPECT_EQ(TtyName("lvis"), std::nullopt);
}

// ---- driver sizes ----

struct SIZECASE {
    const char *text;
    const char *key;
    // Zero is expected both for a key that is absent and for one whose value gives no number.
    int value;
};

// The key counts only at the start of a line and in its exact case, and the number is decimal, so
// 0x80 stops at the x and gives 0. The last matching line decides even when it holds no number,
// and a value too large for an int becomes INT_MAX.
TEST(TrvaSizeFile, ValueOfTheLastLineWithTheKey)
{
    const SIZECASE cases[] = {
        {"CHSIZE 204\nCHSIZE 256\n", "CHSIZE", 256},
        {"BSSIZE 128\n", "BSSIZE", 128},
        {"BSSIZE 128", "BSSIZE", 128},  // last line without a newline: the whole value
        {"FWSIZE\t\t16\n", "FWSIZE", 16},
        {"VPIXSZ=28;\n", "VPIXSZ", 28},
        {"BSSIZE 12 34\n", "BSSIZE", 12},
        {"BSSIZE 0x80\n", "BSSIZE", 0},
        {"CHSIZE 204\nBSSIZE 7\n", "VPIXSZ", 0},
        {"# CHSIZE 5\n CHSIZE 6\nchsize 7\n", "CHSIZE", 0},
        {"BDSIZE none\n", "BDSIZE", 0},
        {"CHSIZE 204\nCHSIZE\n", "CHSIZE", 0},
        {"BSSIZE 99999999999999\n", "BSSIZE", INT_MAX},
        {"", "CHSIZE", 0},
    };
    for (const SIZECASE &c : cases) {
        std::istringstream in(c.text);
        EXPECT_EQ(SizeValueIn(in, c.key), c.value) << c.text;
    }
    // A line longer than any fixed buffer is still one line.
    std::istringstream in("BSSIZE" + std::string(200, ' ') + "4096\nBDSIZE 3\n");
    EXPECT_EQ(SizeValueIn(in, "BSSIZE"), 4096);
}

class TrvaSizeTest : public TrvaTest {
protected:
    std::string path;
    void SetUp() override
    {
        TrvaTest::SetUp();
        path = ::testing::TempDir() + "trvasizXXXXXX";
        // mkstemp writes the unique name over the six X's in place, so from here on path names the
        // real file.
        int fd = mkstemp(&path[0]);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    void TearDown() override
    {
        unlink(path.c_str());
        unsetenv("TTYSZ");
        unsetenv("UNTSIZ");
        TrvaTest::TearDown();
    }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before a size query opens it.
    void SizeFile(const std::string &text) { std::ofstream(path) << text; }
};

TEST_F(TrvaSizeTest, SizeFileOverridesAndIsRecordedInTheList)
{
    ASSERT_TRUE(Parse("config_begin chsize 100 f2200size 7 config_end\n").ok);
    SizeFile("BDSIZE 64\nCHSIZE 204\nBSSIZE 256\nFWSIZE 0\n");
    EXPECT_EQ(ChSize(path), 204);
    // The board size is taken from BSSIZE; the BDSIZE 64 in the same file plays no part in it.
    EXPECT_EQ(BoardSize(path), 256);
    EXPECT_EQ(F2200Size(path), 7);  // a size-file value of 0 never overrides
    EXPECT_EQ(VpixSize(path), 0);
    EXPECT_EQ(ListLength(), 3);     // chsize stored in place, boardsize appended
    EXPECT_EQ(Written(), "config_begin\nchsize 204\nf2200size 7\nboardsize 256\nconfig_end\n");
}

TEST_F(TrvaSizeTest, WithoutTheKeyTheListValueStands)
{
    ASSERT_TRUE(Parse("config_begin chsize 100 config_end\n").ok);
    SizeFile("VPIXSZ 28\n");
    EXPECT_EQ(ChSize(path), 100);
    EXPECT_EQ(BoardSize(path), 0);
    EXPECT_EQ(ListLength(), 1);
}

// The library ends no process: a size file that cannot be read gives no
// size, and the list stays as it was.
TEST_F(TrvaSizeTest, MissingSizeFileGivesNothingAndChangesNothing)
{
    ASSERT_TRUE(Parse("config_begin chsize 100 config_end\n").ok);
    const std::string missing = "/nonexistent/trva.siz";
    // The list does hold chsize 100, yet ChSize below gives no size: an unreadable file is not
    // treated like a readable one that lacks the key.
    EXPECT_FALSE(SizeValue(missing, "CHSIZE"));
    EXPECT_FALSE(ChSize(missing));
    EXPECT_FALSE(BoardSize(missing));
    EXPECT_FALSE(F2200Size(missing));
    EXPECT_FALSE(VpixSize(missing));
    EXPECT_EQ(ListLength(), 1);
    EXPECT_EQ(Node(0)->value.num, 100);
}

TEST_F(TrvaSizeTest, EnvironmentOverrides)
{
    ASSERT_TRUE(Parse("config_begin ttysize 104 schedsize 4 config_end\n").ok);
    setenv("TTYSZ", "", 1);
    EXPECT_EQ(TtySize(), 104);  // empty: ignored
    setenv("UNTSIZ", "010", 1);
    // The leading 0 makes the value octal, so 010 is 8, and it replaces the 4 in the existing
    // node.
    EXPECT_EQ(SchedSize(), 8);
    EXPECT_EQ(ListLength(), 2);
    EXPECT_EQ(Written(), "config_begin\nttysize 104\nschedsize 8\nconfig_end\n");

    ClearConf();
    setenv("TTYSZ", "0x80", 1);
    EXPECT_EQ(TtySize(), 128);
    // UNTSIZ is still set here, but no schedsize appears: an override enters the list only when
    // its size is asked for.
    EXPECT_EQ(Written(), "config_begin\nttysize 128\nconfig_end\n");
    unsetenv("TTYSZ");
    // The earlier query stored 128 in the list, so the override outlives the variable.
    EXPECT_EQ(TtySize(), 128);  // now the list's value
}

}  // namespace
