// The Yy format: keyword table, reader, writer and round trips.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "conftest.h"
#include "pmcyy.h"
#include "trva.h"

namespace {

// Boards the writer writes.
int BoardCount = 0;

bool Write(std::ostream &out, const std::string &prefix, const std::string &comment)
{
    return PmcWriteConf(out, BoardCount, prefix, comment);
}

// Reading adds to the list and does not empty it first: pcyyconf, with 2 boards, read twice leaves
// 4. A test that needs a fresh list within its body calls PmcClearConf.
PARSED Parse(const std::string &text) { return ParseWith(PmcParseConf, text); }

std::string Written() { return WrittenBy(Write); }

// Counts from 0 and gives null past the end, which TrvaOnlyWordsAreSkipped uses to show that
// nothing follows its board.
PMCNODE *Node(int n) { return NthNode(PmcList, n); }

// Both readers keep their results in global lists, so the lists are emptied before and after each
// test. The TRVA list is included because the last test fills it as well.
class PmcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PmcClearConf();
        ClearConf();
        // With 0 the writer leaves out all boards, so a test that expects boards in the output
        // sets the count after reading.
        BoardCount = 0;
    }
    void TearDown() override
    {
        PmcClearConf();
        ClearConf();
    }
};

TEST(PmcKeywords, TableAndLookups)
{
    int n = 0;
    // The table ends with an entry of code 0, which is not counted. 47 words thus means indexes 0
    // to 46, and the checks on 0 and 46 pin both ends.
    while (PmcKeyTable[n].code != 0)
        n++;
    EXPECT_EQ(n, 47);
    EXPECT_STREQ(PmcKeyTable[0].word, "Corvinth_Yw_8");
    EXPECT_STREQ(PmcKeyTable[12].word, "config_begin");
    EXPECT_STREQ(PmcKeyTable[46].word, "vpixsize");
    EXPECT_STREQ(PmcKeywordOf(80), "mem");
    EXPECT_STREQ(PmcKeywordOf(35), "Vorn_Sorrelband_4b_MC(EIA-232)");
    EXPECT_STREQ(PmcKeywordOf(11), "unknown");  // TRVA boards are no Yy words
    EXPECT_STREQ(PmcKeywordOf(27), "unknown");
    // Every word the Yy table shares with the TRVA table has the same code.
    for (const KEYWORD *k = PmcKeyTable; k->code; ++k) {
        // KeywordCode gives 0 for a word that the TRVA table lacks, so words known to the Yy table
        // alone are passed over.
        int trva = KeywordCode(KeyTable, k->word);
        if (trva) {
            EXPECT_EQ(trva, k->code) << k->word;
        }
    }
}

// Malformed files: one message and a failed read each (lines as the lexer has reached them).
const BADCASE BadFiles[] = {
    {"Empty", "", "parse, line 1: unexpected EOF\n"},
    {"NoBegin", "board Corvinth_Yw_8\n", "parse, line 2: unexpected EOF\n"},
    {"NoEnd", "config_begin\nboard Corvinth_Yw_8\nnports 8\n", "parse, line 4: unexpected EOF\n"},
    {"EndWithoutNewline", "config_begin\nconfig_end", "parse, line 2: unexpected EOF\n"},
    {"SecondBegin", "config_begin config_begin x\n", "parse, line 1: unexpected config_begin\n\n"},
    {"EofAfterBoard", "config_begin\nboard\n", "parse, line 3: unexpected EOF\n"},
    {"BoardWithoutType", "config_begin\nboard ttyname tty\n",
     "parse, line 2: board type not specified\n"},
    {"BoardAfterUntypedBoard", "config_begin\nboard nports 8\nboard x\n",
     "parse, line 3: board type not specified\n"},
    {"IoNotOnBoard", "config_begin\nio 0x200 x\n", "parse, line 2: IO port only vaild for boards\n"},
    {"IoNotANumber", "config_begin\nboard Corvinth_Yw_8 io 0x2zz x\n",
     "parse, line 2: bad number for IO port\n"},
    {"IoAtEof", "config_begin\nboard Corvinth_Yw_8 io\n", "parse, line 3: unexpected end of file\n"},
    {"MemNotOnBoard", "config_begin\nttyname tty memory 0xd0000 x\n",
     "parse, line 2: memory address only vaild for boards\n"},
    {"MemNotANumber", "config_begin\nboard Corvinth_Yw_8 mem 0xd0000L x\n",
     "parse, line 2: bad number for memory address\n"},
    {"NportsAfterValue", "config_begin\nboard Corvinth_Yw_8 altpin 0\nnports 8 x\n",
     "parse, line 3: nport only valid for concentrators or modules\n"},
    {"NportsNotANumber", "config_begin\nboard Corvinth_Yw_8 nports 8p x\n",
     "parse, line 2: bad number for number of ports\n"},
    {"TtynameAtEof", "config_begin\nttyname\n", "parse, line 3: unexpeced end of file\n"},
    {"TtynameWithShellText", "config_begin\nttyname `reboot` x\n",
     "parse, line 2: bad device name for ttyname\n"},
    {"TtynameTooLong", "config_begin\nttyname tty_0123456789a x\n",
     "parse, line 2: bad device name for ttyname\n"},
    {"PrnameWithSpaceEscape", "config_begin\nprname pr\\ x\n",
     "parse, line 2: bad device name for prname\n"},
    {"CunameWithStar", "config_begin\ncuname * x\n", "parse, line 2: bad device name for cuname\n"},
    {"MajorAtEof", "config_begin\nmajor\n", "parse, line 3: unexpected end of file\n"},
    {"MajorNotANumber", "config_begin\nmajor 4a x\n", "parse, line 2: bad number for major number\n"},
    {"BoardsizeNotANumber", "config_begin\nboardsize - x\n",
     "parse, line 2: bad number for bssize\n"},
    {"VpixsizeNotANumber", "config_begin\nvpixsize 0x x\n",
     "parse, line 2: bad number for vpixsize\n"},
};

class PmcBadFile : public PmcTest, public ::testing::WithParamInterface<BADCASE> {};

TEST_P(PmcBadFile, GivesItsMessageAndLine)
{
    EXPECT_TRUE(FailedWith(Parse(GetParam().text), GetParam().messages));
}

INSTANTIATE_TEST_SUITE_P(Table, PmcBadFile, ::testing::ValuesIn(BadFiles), BadCaseName);

TEST_F(PmcTest, BoardNameWithoutBoardGivesTheNameOfItsCode)
{
    // The message texts are a set of their own and differ from the keywords: code 35 is read as
    // Vorn_Sorrelband_4b_MC(EIA-232) but reported as Vorn_4b(8K,MC,RS232), and codes 110 and 112
    // share one text.
    const std::pair<int, const char *> expected[] = {
        {26, "unexpected Vorn 2b(8K) string"},
        {28, "unexpected Vorn_4b(8K) string"},
        {30, "unexpected Vorn_8b(8K) string"},
        {31, "unexpected Vorn_16b(64K) string"},
        {34, "unexpected Vorn_2b(8K,MC,RS232) string"},
        {35, "unexpected Vorn_4b(8K,MC,RS232) string"},
        {36, "unexpected Vorn_8b(8K,MC,RS232) string"},
        {42, "unexpected Corvinth_Yw_8) string"},
        {43, "unexpected Corvinth_Yw_16 string"},
        {44, "unexpected Vorn_Sorrelband_2h_PCI string"},
        {45, "unexpected Vorn_Sorrelband_4h_PCI string"},
        {46, "unexpected Vorn_Sorrelband_8h_PCI string"},
        {47, "unexpected Vorn_Sorrelband_16h_PCI string"},
        {48, "unexpected Vorn_Sorrelband_RAS_4 string"},
        {49, "unexpected Vorn_Sorrelband_RAS_8 string"},
        {50, "unexpected Vorn_Umbrelix_RAS_24_PT1 string"},
        {51, "unexpected Vorn_Umbrelix_RAS_30_PE1 string"},
        {52, "unexpected Vorn_Umbrelix_RAS_48_PT2 string"},
        {53, "unexpected Vorn_Umbrelix_RAS_60_PE2 string"},
        {106, "unexpected Vorn_4t string"},
        {107, "unexpected Vorn_8t string"},
        {108, "unexpected Vorn_4t(PCI,RS422) string"},
        {109, "unexpected Vorn_8t(PCI,RS422) string"},
        {110, "unexpected Vorn_4t_740 string"},
        {111, "unexpected Vorn_8t_740 string"},
        {112, "unexpected Vorn_4t_740 string"},
        {113, "unexpected Vorn_8t_740 string"},
        {114, "unexpected Vorn_2t_740 string"},
    };
    for (const auto &e : expected) {
        PmcClearConf();
        // The ttyname entry comes first so that the board word arrives with no board keyword
        // before it. The x keeps the reported line at 3.
        PARSED p = Parse(std::string("config_begin\nttyname tty\n") + PmcKeywordOf(e.first) + " x\n");
        EXPECT_TRUE(FailedWith(p, std::string("parse, line 3: ") + e.second + "\n")) << e.first;
    }
}

TEST_F(PmcTest, MicroChannelBoardWithoutMemory)
{
    PARSED p = Parse("config_begin\nboard Vorn_Sorrelband_4b_MC(EIA-232)\n\tio 0x0\n\tnports 4\n"
                     "config_end\n");
    ASSERT_TRUE(p.ok) << p.messages;
    ASSERT_EQ(PmcCountBoards(), 1);
    const PMCBOARDPART &b = Node(0)->board;
    EXPECT_EQ(b.code, 35);
    // The flags tell a value that was given from one that was not. io 0x0 is a given value and is
    // written back as 0x0, while mem was never given and gets no line in the output.
    EXPECT_TRUE(b.hasIo);
    EXPECT_FALSE(b.hasMem);
    EXPECT_EQ(b.nports, 4);
    BoardCount = 1;
    EXPECT_EQ(Written(), "config_begin\nboard\tVorn_Sorrelband_4b_MC(EIA-232)\n\tio 0x0\n"
                         "\tnports 4\nconfig_end\n");
}

TEST_F(PmcTest, UnknownBoardNamesAreEightPortYbBoards)
{
    PARSED p = Parse("config_begin board XYZ-MC board XYZ board MCA board Vorn_Sorrelband_K/Y_ISA "
                     "config_end\n");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.messages, "");
    // An unknown name is accepted without a message. If it contains MC it becomes code 36,
    // otherwise 30: XYZ-MC and MCA give 36, XYZ and the K/Y name give 30.
    EXPECT_EQ(Node(0)->board.code, 36);
    EXPECT_EQ(Node(1)->board.code, 30);
    EXPECT_EQ(Node(2)->board.code, 36);
    EXPECT_EQ(Node(3)->board.code, 30);
    // A replaced name still counts as a type, so such a board does not run into the "board type
    // not specified" error.
    EXPECT_TRUE(Node(3)->board.hasType);
}

TEST_F(PmcTest, TrvaOnlyWordsAreSkipped)
{
    PARSED p = Parse("config_begin\nboard Vorn_Sorrelband_16b_ISA\nline 0\nconc trv\nmodule ports\n"
                     "id a\nstatus Yes\nnports 16\nconfig_end\n");
    ASSERT_TRUE(p.ok) << p.messages;
    ASSERT_EQ(PmcCountBoards(), 1);
    // Each skipped word takes its argument with it and leaves the board open, so nports still
    // reaches the board after five such pairs. A word the reader does know, such as altpin, closes
    // the board, as the NportsAfterValue row shows.
    EXPECT_EQ(Node(0)->board.nports, 16);
    EXPECT_EQ(Node(1), nullptr);
}

TEST_F(PmcTest, NumbersAndHexWrittenInUpperCase)
{
    PARSED p = Parse("config_begin board Vorn_Sorrelband_8t_ISA io 0x3e0 mem 0xffffffff nports 8 "
                     "board Vorn_Sorrelband_2b_ISA io 0x8000 config_end\n");
    ASSERT_TRUE(p.ok) << p.messages;
    // The address is held as a signed 32-bit number, so 0xffffffff reads as -1. The text is kept
    // beside it and is what the writer prints, which is why mem stays in lower case below.
    EXPECT_EQ(Node(0)->board.mem, -1);
    EXPECT_EQ(Node(0)->board.memText, "0xffffffff");
    // io is held in 16 signed bits, so 0x8000 becomes -32768. It is printed from the number, in
    // upper case and widened with its sign, which gives 0xFFFF8000; 0x3e0 comes out as 0x3E0.
    EXPECT_EQ(Node(1)->board.io, -32768);
    BoardCount = 2;
    EXPECT_EQ(Written(), "config_begin\n"
                         "board\tVorn_Sorrelband_8t_ISA\n\tio 0x3E0\n\tmem 0xffffffff\n\tnports 8\n"
                         "board\tVorn_Sorrelband_2b_ISA\n\tio 0xFFFF8000\n"
                         "config_end\n");
}

// A number its field cannot hold whole is refused with the field's message.
TEST_F(PmcTest, NumbersOutsideTheirFieldAreRefused)
{
    const std::string board = "config_begin\nboard Vorn_Sorrelband_8b_ISA(EIA-232/RS-422)\n";
    // The rows sit on both sides of each limit: io must fit 16 bits, so 0x10000 is refused; mem
    // must fit 32 bits, nports stops at 255, and major takes the largest int, 2147483647.
    const struct {
        std::string text;
        const char *message;  // null: taken
    } cases[] = {
        {board + "io 0xffffffffffff", "bad number for IO port"},
        {board + "io 0x10000", "bad number for IO port"},
        {board + "io 0x3e0", nullptr},
        {board + "mem 0x100000000", "bad number for memory address"},
        {board + "mem 0xffffffff", nullptr},
        {board + "nports 256", "bad number for number of ports"},
        {board + "nports 255", nullptr},
        {board + "altpin 99999999999", "bad number for altpin"},
        {board + "major 2147483647", nullptr},
    };
    for (const auto &c : cases) {
        PmcClearConf();
        PARSED p = Parse(c.text + "\nconfig_end\n");
        if (!c.message) {
            EXPECT_TRUE(p.ok) << c.text << "\n" << p.messages;
            // The check below would append the null message to a std::string, which is undefined,
            // so accepted rows must leave the loop here.
            continue;
        }
        // The line end after the number is read with it.
        EXPECT_TRUE(FailedWith(p, std::string("parse, line 4: ") + c.message + "\n")) << c.text;
    }
}

TEST_F(PmcTest, WriterWritesBoardCountBoardsAndEveryValue)
{
    ASSERT_TRUE(Parse(ReadFile(YY_DATA "/pcyyconf")).ok);
    ASSERT_TRUE(Parse("config_begin board Vorn_Sorrelband_2b_ISA nports 2 ttyname ttyz "
                      "config_end\n")
                    .ok);
    // Two boards come from pcyyconf and one from the second text, which was added to the same
    // list.
    ASSERT_EQ(PmcCountBoards(), 3);
    // One less than the list holds, so the third board must be left out. The values outside boards
    // do not depend on the count: ttyname ttyz from the second text is still written after those
    // of the first.
    BoardCount = 2;
    std::string out = Written();
    EXPECT_EQ(out.find("Vorn_Sorrelband_2b_ISA"), std::string::npos);
    EXPECT_NE(out.find("\tnports 16\nttyname ttyi\nprname pri\naltpin 0\nttyname ttyz\nconfig_end\n"),
              std::string::npos)
        << out;
    BoardCount = 0;
    EXPECT_EQ(Written(), "config_begin\nttyname ttyi\nprname pri\naltpin 0\nttyname ttyz\n"
                         "config_end\n");
}

TEST_F(PmcTest, AStreamThatRefusesALineIsReported)
{
    ASSERT_TRUE(Parse(ReadFile(YY_DATA "/pcyyconf")).ok);
    BoardCount = PmcCountBoards();
    const std::string::size_type size = Written().size();
    for (std::string::size_type room : {std::string::size_type(0), size / 2, size - 1})
        EXPECT_FALSE(WroteInto(Write, room)) << room;
    EXPECT_TRUE(WroteInto(Write, size));
}

TEST_F(PmcTest, SameFileReadTwice)
{
    std::string text = ReadFile(YY_DATA "/pcyyconf");
    ASSERT_TRUE(Parse(text).ok);
    ASSERT_TRUE(Parse(text).ok);
    // Twice the 2 boards of the file: the second read neither replaces the first nor drops
    // duplicates.
    EXPECT_EQ(PmcCountBoards(), 4);
    EXPECT_EQ(PmcTtyName(), "ttyi");
    EXPECT_EQ(PmcPrName(), "pri");
    // An error in the second read counts lines from 1 again.
    PARSED p = Parse("config_begin\n\nnports 8 x\n");
    EXPECT_EQ(p.messages, "parse, line 3: nport only valid for concentrators or modules\n");
}

TEST_F(PmcTest, PrefixesAbsent)
{
    ASSERT_TRUE(Parse("config_begin board Corvinth_Yw_16 config_end\n").ok);
    // A prefix that was never given is nullopt, not an empty string, so callers have to test for
    // it before use.
    EXPECT_EQ(PmcTtyName(), std::nullopt);
    EXPECT_EQ(PmcPrName(), std::nullopt);
}

TEST(PmcLineLayout, SameRuleAsTheTrvaWriter)
{
    std::ostringstream a, b;
    PmcPutConfLine(a, "\tio 0x3E0", "#", "# end");
    PutConfLine(b, "\tio 0x3E0", "#", "# end");
    EXPECT_EQ(a.str(), b.str());
    // Comparing the two writers with each other would not notice a change made to both, so the
    // layout is also pinned here: mark, text, 51 blanks, end mark.
    EXPECT_EQ(a.str(), "#\tio 0x3E0" + std::string(51, ' ') + "# end\n");
}

class PmcRoundTrip : public PmcTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(PmcRoundTrip, ReadsAndWritesBackByteForByte)
{
    std::string text = ReadFile(std::string(YY_DATA "/") + GetParam());
    // Stops on an empty text here, where the file is named as the cause, and not at the reader's
    // "unexpected EOF".
    ASSERT_FALSE(text.empty());
    PARSED p = Parse(text);
    ASSERT_TRUE(p.ok) << p.messages;
    BoardCount = PmcCountBoards();
    // This holds just for files already in the writer's own layout, with a tab after board and io
    // in upper-case hex. A data file with io 0x3e0 would come back as 0x3E0 and fail.
    EXPECT_EQ(Written(), text);
}

INSTANTIATE_TEST_SUITE_P(Files, PmcRoundTrip,
                         ::testing::Values("pcyyconf", "mcyyconf", "pcytconf", "corvconf",
                                           "sb6400conf"),
                         [](const ::testing::TestParamInfo<const char *> &i) {
                             // The file name becomes part of the test name, where googletest
                             // allows letters, digits and underscores. A data file with a dot or
                             // hyphen in its name would need converting here.
                             return std::string(i.param);
                         });

// The Yt, Corvinth and 6400 files this writer produces are read by the TRVA reader.
TEST_F(PmcTest, TrvaReaderTakesTheFilesOfItsFamilies)
{
    for (const char *name : {"pcytconf", "corvconf", "sb6400conf"}) {
        ASSERT_TRUE(Parse(ReadFile(std::string(YY_DATA "/") + name)).ok);
        BoardCount = PmcCountBoards();
        std::istringstream in(Written());
        std::ostringstream err;
        EXPECT_TRUE(ParseConf(in, false, &err)) << name << err.str();
        EXPECT_EQ(err.str(), "");
        // Empties the Yy list alone; otherwise the next file written would repeat the boards of
        // this one. The TRVA list is left to grow, so the 5 boards counted below are those of all
        // three files.
        PmcClearConf();
    }
    EXPECT_EQ(CountBoards(), 5);
    // All three files are loaded by now, so the prefix is asked for by family, and each family
    // must have kept its own.
    EXPECT_EQ(TtyName("pcyt"), "ttyr");
    EXPECT_EQ(TtyName("corv"), "tty");
    EXPECT_EQ(TtyName("sb6400"), "ttya");
}

}  // namespace
