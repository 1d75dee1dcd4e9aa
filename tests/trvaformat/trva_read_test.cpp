// The TRVA keyword table, the lexer and the reader.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <vector>

#include "trvatest.h"

namespace {

// Positions are pinned as well as the count, because the table is not sorted by code and a lookup
// by code takes the first entry that matches.
TEST(TrvaKeywords, TableHoldsTheSixtySevenEntriesInOrder)
{
    int n = 0;
    // The walk relies on the closing entry with code 0; without it the loop would run past the end
    // of the array. That entry is not part of the 67.
    while (KeyTable[n].code != 0)
        n++;
    EXPECT_EQ(n, 67);
    EXPECT_STREQ(KeyTable[0].word, "config_begin");
    EXPECT_STREQ(KeyTable[8].word, "Vorn_Sorrelband_TRV/Y_PCI");   // 21 before 16
    EXPECT_EQ(KeyTable[8].code, 21);
    EXPECT_STREQ(KeyTable[31].word, "Vorn_Sorrelband_2t_740_PCI");  // 114 before 112
    EXPECT_STREQ(KeyTable[34].word, "Vorn_Sorrelband_4t_PCI(EIA-232/RS-422)");
    EXPECT_STREQ(KeyTable[66].word, "vpixsize");
    EXPECT_EQ(KeyTable[67].word, nullptr);
}

TEST(TrvaKeywords, CodeToWordTakesTheFirstEntry)
{
    // The words conc and concentrator share code 64. Both are read, but turning the code back into
    // a word gives the short one.
    EXPECT_STREQ(KeywordOf(64), "conc");
    EXPECT_STREQ(KeywordOf(80), "mem");
    EXPECT_STREQ(KeywordOf(23), "unknown");
    // Code 0 belongs to the closing entry, whose word is null; the lookup answers with a printable
    // string instead of that null.
    EXPECT_STREQ(KeywordOf(0), "unknown");
    EXPECT_STREQ(KeywordOf(26), "unknown");  // Yb boards are not TRVA words
    EXPECT_EQ(KeywordCode(KeyTable, "concentrator"), 64);
    // Matching is by whole word and exact case, so neither another capitalisation nor a leading
    // part of a keyword is found.
    EXPECT_EQ(KeywordCode(KeyTable, "Conc"), 0);
    EXPECT_EQ(KeywordCode(KeyTable, "CONC"), 0);
    EXPECT_EQ(KeywordCode(KeyTable, "con"), 0);
}

TEST_F(TrvaTest, NewNodeIsZeroFilledAndUnlinked)
{
    TRVANODE *n = NewNode(CNODE);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->kind, CNODE);
    EXPECT_EQ(n->next, nullptr);
    // The has flags tell a field that was not given from one given as 0, which the zeroed values
    // alone could not do.
    EXPECT_FALSE(n->conc.hasModel || n->conc.hasConnect || n->conc.hasSpeed ||
                 n->conc.hasNports || n->conc.hasId);
    EXPECT_EQ(n->conc.speed, 0);
    EXPECT_EQ(n->conc.id, 0);
    // Making a node does not put it in the configuration list; that is a separate step, and until
    // then the caller holds the only link to it and frees it itself.
    EXPECT_EQ(ConfList.next, nullptr);
    FreeNode(n);
}

// Freeing takes constant time a node: a list of 300,000 nodes freed in the
// order it was made (as a refused batch run frees it) takes well under two
// seconds, where a search of the store per node would take minutes. A
// pointer the store does not hold is left alone.
TEST_F(TrvaTest, FreeingManyNodesIsLinear)
{
    // The count is large enough to separate the two costs: one search of the store per node would
    // add up to tens of billions of steps, far over the limit below.
    const int count = 300000;
    std::vector<TRVANODE *> nodes;
    nodes.reserve(count);
    for (int i = 0; i < count; i++) {
        nodes.push_back(NewNode(BNODE));
        ASSERT_NE(nodes.back(), nullptr);
    }
    // This node lives on the stack, so FreeNode has to recognise by its address that it is not
    // from the store; releasing it would corrupt memory.
    TRVANODE stranger;
    // A steady clock does not jump when the system time is set, so the measured span cannot come
    // out wrong for that reason.
    const auto start = std::chrono::steady_clock::now();
    FreeNode(&stranger);
    for (TRVANODE *n : nodes)
        FreeNode(n);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(took.count(), 2000) << "ms to free " << count << " nodes";
    // Emptying the store has to leave it usable: a new node can still be made, and it has the kind
    // asked for.
    TRVANODE *again = NewNode(LNODE);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->kind, LNODE);
    FreeNode(again);
    FreeNode(again); // a second time: no longer held, left alone
}

// A token holds at most 49 characters. The 60-character word comes out as 49 and then 11, with no
// character lost between the two pieces.
TEST(TrvaLexer, LongWordsSplitAndLastWordNeedsWhiteSpace)
{
    std::string word(60, 'w');
    std::istringstream in("  " + word + "\n\n next last");
    // LineNo is a global that GetToken only advances, so a test that calls the lexer directly sets
    // the starting line itself.
    LineNo = 1;
    const std::string *t = GetToken(in);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(*t, std::string(49, 'w'));
    t = GetToken(in);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(*t, std::string(11, 'w'));
    EXPECT_EQ(LineNo, 2);  // the newline that ended the word
    t = GetToken(in);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(*t, "next");
    EXPECT_EQ(LineNo, 3);
    // A word cut off by the end of the input is dropped. For the same reason a file whose
    // config_end has no newline behind it fails with an unexpected EOF.
    EXPECT_EQ(GetToken(in), nullptr);  // "last" has no white space after it
}

// A word of exactly the maximum length must not be followed by an empty token when the next
// character is a blank.
TEST(TrvaLexer, FortyNineCharactersThenBlanksThenAWord)
{
    std::istringstream in(std::string(49, 'x') + " \n\t y\n");
    LineNo = 1;
    const std::string *t = GetToken(in);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->size(), 49u);
    // After a full-length word the blank and the newline behind it are already consumed. A shorter
    // word takes just the one character that ends it, as the 11-character piece in the test above
    // does when it leaves the second newline unread.
    EXPECT_EQ(LineNo, 2);
    t = GetToken(in);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(*t, "y");
}

// Malformed files: each gives exactly one message and fails. The line is the one
// the lexer has reached: a token that ends its line has consumed its newline.
const BADCASE BadFiles[] = {
    {"Empty", "", "parse, line 1: unexpected EOF\n"},
    {"NoBegin", "board x\nline\n", "parse, line 3: unexpected EOF\n"},
    {"EndWithoutNewline", "config_begin\nconfig_end", "parse, line 2: unexpected EOF\n"},
    {"SecondBegin", "config_begin\n config_begin\n", "parse, line 3: unexpected config_begin\n\n"},
    {"EofAfterBoard", "config_begin\nboard\n", "parse, line 3: unexpected EOF\n"},
    {"UnknownBoardName", "config_begin\nboard Vorn_Sorrelband_X\n",
     "parse, line 3: board !!type not specified\n"},
    {"IsaBoardWithoutIo", "config_begin\nboard Vorn_Sorrelband_K/Y_ISA\nttyname tty\n",
     "parse, line 3: io port not specified\n"},
    {"IsaBoardWithoutMem", "config_begin\nboard Vorn_Sorrelband_Yov_ISA io 0x200 module\n",
     "parse, line 3: memory address not specified\n"},
    {"EisaBoardWithoutMem", "config_begin\nboard Vorn_Sorrelband_TRV/Y_EISA\nline\n",
     "parse, line 4: memory address not specified\n"},
    {"BoardWithoutType", "config_begin\nboard ttyname tty\n",
     "parse, line 2: board type !not specified\n"},
    {"LineWithoutBoard", "config_begin\nline 0\n",
     "parse, line 2: must specify board before line info\n"},
    {"LineOnYov", "config_begin\nboard Vorn_Sorrelband_Yov_PCI\nline 0\n",
     "parse, line 3: line not vaild for PC/ov\n"},
    {"LineWithoutSpeed", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI\nline 0\n\tconc ky\n",
     "parse, line 4: line speed not specified\n"},
    {"IoNotOnBoard", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI line io 0x200\n",
     "parse, line 2: IO port only vaild for boards\n"},
    {"IoAtEof", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI io\n",
     "parse, line 3: unexpected end of file\n"},
    {"IoNotANumber", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI io 0x2zz\n",
     "parse, line 3: bad number for IO port\n"},
    {"IoNotANumberMidLine", "config_begin\nboard Corvinth_Yw_8 io 0x2zz nports 8\n",
     "parse, line 2: bad number for IO port\n"},
    {"IoBadOctal", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI io 08\n",
     "parse, line 3: bad number for IO port\n"},
    {"IoBareHexPrefix", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI io 0x\n",
     "parse, line 3: bad number for IO port\n"},
    {"MemNotOnBoard", "config_begin\nmemory 0xd0000\n",
     "parse, line 2: memory address only vaild for boards\n"},
    {"MemNotANumber", "config_begin\nboard Corvinth_Yw_8 mem d0000\n",
     "parse, line 3: bad number for memory address\n"},
    {"MethodNotOnBoard", "config_begin\nmethod Basic\n",
     "parse, line 2: install method only vaild for boards\n"},
    {"MethodAtEof", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI method\n",
     "parse, line 3: unexpected end of file\n"},
    {"StatusNotOnBoard", "config_begin\nstatus Yes\n",
     "parse, line 2: config status only vaild for boards\n"},
    {"NportsOnLine", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI line nports 16\n",
     "parse, line 2: nports only valid for concentrators or modules\n"},
    {"NportsNotANumber", "config_begin\nboard Corvinth_Yw_8 nports eight\n",
     "parse, line 3: bad number for number of ports\n"},
    {"SpeedOnBoard", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI speed 14\n",
     "parse, line 2: speed valid only for lines or concentrators.\n"},
    {"SpeedNotANumber", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI line speed fast\n",
     "parse, line 3: bad number for line speed\n"},
    {"ConcWithoutLine", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI\n\tconcentrator\n",
     "parse, line 4: must specify line info before concentrator\n"},
    {"KyNotOnConc", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI line speed 1 ky\n",
     "parse, line 3: ky only valid for concentrators\n"},
    {"TrvNotOnConc", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI trv\n",
     "parse, line 3: ky only valid for concentrators\n"},
    {"ConcWithoutModel",
     "config_begin\nboard Vorn_Sorrelband_K/Y_PCI line speed 1\nconc speed 1 nports 8 id a\nconc\n",
     "parse, line 5: concentrator type not specified\n"},
    {"ConcWithoutSpeed",
     "config_begin\nboard Vorn_Sorrelband_K/Y_PCI line speed 1\nconc ky nports 8 id a\nconc\n",
     "parse, line 5: concentrator line speed not specified\n"},
    {"ConcWithoutNports",
     "config_begin\nboard Vorn_Sorrelband_K/Y_PCI line speed 1\nconc ky speed 1 id a\nline\n",
     "parse, line 5: number of ports on concentrator not specified\n"},
    {"ConcWithoutId",
     "config_begin\nboard Vorn_Sorrelband_K/Y_PCI line speed 1\nconc ky speed 1 nports 8\nmodule\n",
     "parse, line 5: concentrator id letter not specified\n"},
    {"ModuleWithoutBoard", "config_begin\nmodule ports\n",
     "parse, line 2: must specify board info before HMX modules\n"},
    {"ModuleWithoutConc", "config_begin\nboard Vorn_Sorrelband_TRV/Y_PCI line speed 1\nmodule\n",
     "parse, line 4: must specify concentrator info before HMX module\n"},
    {"ModuleWithoutType", "config_begin\nboard Vorn_Sorrelband_Yov_PCI module nports 8 id a\nmajor 4\n",
     "parse, line 3: HMX module type not specified\n"},
    {"ModuleWithoutNports", "config_begin\nboard Vorn_Sorrelband_Yov_PCI module modem id a\nmodule\n",
     "parse, line 4: number of ports on HMX module not specified\n"},
    {"ModuleWithoutId", "config_begin\nboard Vorn_Sorrelband_Yov_PCI module ports nports 16\nboard\n",
     "parse, line 4: HMX module id letter not specified\n"},
    {"PortsNotOnModule", "config_begin\nports\n", "parse, line 3: ports only valid for HMX modules\n"},
    {"ModemNotOnModule", "config_begin\nmodem\n",
     "parse, line 3: modem only valid for modem modules\n"},
    {"IdUpperCase", "config_begin\nboard Vorn_Sorrelband_Yov_PCI module ports id B\n",
     "parse, line 3: id should be one letter, a - z\n"},
    {"IdTwoLetters", "config_begin\nboard Vorn_Sorrelband_Yov_PCI module ports id ab\n",
     "parse, line 3: id should be one letter, a - z\n"},
    {"IdCheckedBeforeTail", "config_begin\nid 7\n",
     "parse, line 3: id should be one letter, a - z\n"},
    {"IdNotOnConcOrModule", "config_begin\nboard Vorn_Sorrelband_K/Y_PCI id a\n",
     "parse, line 3: id only valid for concentrators or modules\n"},
    {"IdAtEof", "config_begin\nboard Vorn_Sorrelband_Yov_PCI module id\n",
     "parse, line 3: unexpected end of file\n"},
    {"TtynameAtEof", "config_begin\nttyname\n", "parse, line 3: unexpeced end of file\n"},
    {"CunameAtEof", "config_begin\ncuname\n", "parse, line 3: unexpeced end of file\n"},
    {"MajorAtEof", "config_begin\nmajor\n", "parse, line 3: unexpected end of file\n"},
    // Device-name prefixes go into paths and shell command lines.
    {"TtynameWithShellText", "config_begin\nttyname tty;reboot\n",
     "parse, line 3: bad device name for ttyname\n"},
    {"TtynameWithSlash", "config_begin\nttyname ../tty\n",
     "parse, line 3: bad device name for ttyname\n"},
    {"TtynameTooLong", "config_begin\nttyname abcdefghijklmno\n",
     "parse, line 3: bad device name for ttyname\n"},
    {"CunameWithQuote", "config_begin\ncuname cu'x\n", "parse, line 3: bad device name for cuname\n"},
    {"PrnameWithBracket", "config_begin\nprname pr[a]\n",
     "parse, line 3: bad device name for prname\n"},
    {"PrnameWithDollar", "config_begin\nprname $HOME\n",
     "parse, line 3: bad device name for prname\n"},
    {"MajorNotANumber", "config_begin\nmajor x\n", "parse, line 3: bad number for major number\n"},
    {"AltpinNotANumber", "config_begin\naltpin on\n", "parse, line 3: bad number for altpin\n"},
    {"TtysizeNotANumber", "config_begin\nttysize 1k\n", "parse, line 3: bad number for ttysize\n"},
    {"ChsizeNotANumber", "config_begin\nchsize 1k\n", "parse, line 3: bad number for chsize\n"},
    {"BoardsizeNotANumber", "config_begin\nboardsize 1k\n", "parse, line 3: bad number for bssize\n"},
    {"SchedsizeNotANumber", "config_begin\nschedsize 1k\n",
     "parse, line 3: bad number for schedsize\n"},
    {"F2200sizeNotANumber", "config_begin\nf2200size 1k\n",
     "parse, line 3: bad number for f2200size\n"},
    {"VpixsizeNotANumber", "config_begin\nvpixsize 1k\n", "parse, line 3: bad number for vpixsize\n"},
};

// Deriving from TrvaTest gives each row of the table the same Parse helper and list handling as
// the plain tests.
class TrvaBadFile : public TrvaTest, public ::testing::WithParamInterface<BADCASE> {};

TEST_P(TrvaBadFile, GivesItsMessageAndLine)
{
    // The whole message text is compared, so a second message, a different wording or another line
    // number all fail the case.
    EXPECT_TRUE(FailedWith(Parse(GetParam().text), GetParam().messages));
}

// BadCaseName makes the name field part of the test's name, so a new row needs a unique name of
// letters, digits and underscores; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Table, TrvaBadFile, ::testing::ValuesIn(BadFiles), BadCaseName);

// A board name where the tail is no board: one message per code.
TEST_F(TrvaTest, BoardNameWithoutBoardGivesTheNameOfItsCode)
{
    // Some codes share one wording, such as 107 and 109 or 110 and 112. The message alone does not
    // identify the code, which is why a failure prints it too.
    const std::pair<int, const char *> expected[] = {
        {11, "unexpected Vorn_K/Y_(ISA) string"},
        {12, "unexpected Vorn_K/Y_(EISA) string"},
        {13, "unexpected Vorn_K/Y_(MC) string"},
        {14, "unexpected Vorn_K/Y_(PCI) string"},
        {15, "unexpected \"Vorn_TRV/Y_(ISA)\" string"},
        {16, "unexpected TRV/Y_EISA string"},
        {17, "unexpected TRV/Y_MC string"},
        {18, "unexpected PC/Yov string"},
        {19, "unexpected EISA/Yov string"},
        {20, "unexpected MC/Yov string"},
        {21, "unexpected \"Vorn_TRV/Y_(PCI)\" string"},
        {22, "unexpected PCI/Yov string"},
        {42, "unexpected Corvinth_Yw_8) string"},
        {43, "unexpected Corvinth_Yw_16 string"},
        {44, "unexpected Sorrelband 2h string"},
        {45, "unexpected Sorrelband 4h string"},
        {46, "unexpected Sorrelband 8h string"},
        {47, "unexpected Sorrelband 16h string"},
        {48, "unexpected Vorn_Sorrelband_RAS_4 string"},
        {49, "unexpected Vorn_Sorrelband_RAS_8 string"},
        {50, "unexpected Vorn_Umbrelix_RAS_24 string"},
        {51, "unexpected Vorn_Umbrelix_RAS_30 string"},
        {52, "unexpected Vorn_Umbrelix_RAS_48 string"},
        {53, "unexpected Vorn_Umbrelix_RAS_60 string"},
        {106, "unexpected Vorn_4t string"},
        {107, "unexpected Vorn_8t string"},
        {108, "unexpected Vorn_4t(PCI) string"},
        {109, "unexpected Vorn_8t string"},
        {110, "unexpected Vorn_4t_740 string"},
        {111, "unexpected Vorn_8t_740 string"},
        {112, "unexpected Vorn_4t_740 string"},
        {113, "unexpected Vorn_8t_740 string"},
        {114, "unexpected Vorn_2t_740 string"},
    };
    for (const auto &e : expected) {
        // A failed read leaves the nodes it made in the list, so each round starts by emptying it.
        ClearConf();
        PARSED p = Parse(std::string("config_begin\nboard Vorn_Sorrelband_K/Y_PCI line\n") +
                         KeywordOf(e.first) + " x\n");
        EXPECT_TRUE(FailedWith(p, std::string("parse, line 3: ") + e.second + "\n")) << e.first;
    }
}

TEST_F(TrvaTest, EmptyContentAppendsNothing)
{
    // Words ahead of config_begin are skipped without a message; here they include nothing that is
    // a keyword.
    PARSED p = Parse("junk before config_begin config_end\n");
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.messages, "");
    EXPECT_EQ(ConfList.next, nullptr);
}

TEST_F(TrvaTest, ConfigEndDoesNotCheckTheTail)
{
    // An ISA board without io is refused when another keyword such as ttyname follows it, but here
    // config_end follows and the board is accepted incomplete. Code that uses the last board
    // therefore has to look at hasIo before it reads io.
    PARSED p = Parse("config_begin\nboard Vorn_Sorrelband_K/Y_ISA\nconfig_end\nboard ttyname\n");
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.messages, "");
    ASSERT_EQ(ListLength(), 1);  // nothing after config_end is read
    EXPECT_EQ(Node(0)->board.code, BT_KY_ISA);
    EXPECT_FALSE(Node(0)->board.hasIo);
    // A board without a status line reads as not configured: the default is the text No, not an
    // empty string.
    EXPECT_EQ(Node(0)->board.status, "No");
}

// A name that is no keyword is searched for Yov, KY and TRV, and the result is an ISA type. When
// two of them occur, the order decides: KY wins over TRV, and so does Yov.
TEST_F(TrvaTest, OldStyleBoardNamesBySubstring)
{
    const std::pair<const char *, int> names[] = {
        {"old_TRV_board", BT_TRV_ISA}, {"PC/Yov", BT_YOV_ISA}, {"xKYx", BT_KY_ISA},
        {"KY_and_TRV", BT_KY_ISA},      {"Yov_TRV", BT_YOV_ISA},
    };
    for (const auto &n : names) {
        ClearConf();
        PARSED p = Parse(std::string("config_begin board ") + n.first +
                         " io 0x200 mem 0xd0000 config_end\n");
        EXPECT_TRUE(p.ok) << n.first << p.messages;
        ASSERT_NE(Node(0), nullptr);
        EXPECT_EQ(Node(0)->board.code, n.second) << n.first;
        // The type counts as given, just as with a keyword name, so the check for a missing board
        // type passes.
        EXPECT_TRUE(Node(0)->board.hasType);
    }
}

// The list is flat and keeps file order: a board, then each of its lines with that line's
// concentrators, and modules right after the concentrator they belong to. Ownership follows from
// position alone, so the order must survive any change to how nodes are appended.
TEST_F(TrvaTest, BoardsLinesConcentratorsAndModulesInListOrder)
{
    ASSERT_TRUE(Parse(ReadFile(TRVA_DATA "/trvaconf.full")).ok);
    const int kinds[] = {BNODE, LNODE, CNODE, CNODE, LNODE, CNODE,                  // K/Y
                         BNODE, LNODE, CNODE, MNODE, MNODE, LNODE,                  // TRV/Y
                         BNODE, MNODE, MNODE,                                       // Yov
                         5,     6,     7,     8, 9, 10, 11, 12, 13, 14, 15};
    // The test stops here on a wrong count, because the fixed positions used below would then
    // point at other nodes or past the end.
    ASSERT_EQ(ListLength(), static_cast<int>(std::size(kinds)));
    for (int i = 0; i < ListLength(); i++)
        EXPECT_EQ(Node(i)->kind, kinds[i]) << i;

    const BOARDPART &ky = Node(0)->board;
    EXPECT_EQ(ky.code, BT_KY_ISA);
    EXPECT_EQ(ky.io, 0x108);
    // The number's spelling in the file is kept beside its value, so the text is available
    // unchanged whatever base it was written in.
    EXPECT_EQ(ky.ioText, "0x108");
    EXPECT_EQ(ky.mem, 0xd0000u);
    EXPECT_EQ(ky.memText, "0xd0000");
    EXPECT_EQ(ky.method, "Basic");
    EXPECT_EQ(ky.status, "Yes");
    // The two counters stand for the first and the second line: nodes 2 and 3 follow the first
    // line, node 5 follows the second.
    EXPECT_EQ(ky.nconc[0], 2);
    EXPECT_EQ(ky.nconc[1], 1);
    EXPECT_EQ(Node(1)->line.cable, "8W/Direct");
    EXPECT_EQ(Node(3)->conc.model, K_KY);
    EXPECT_EQ(Node(3)->conc.nports, 8);
    EXPECT_EQ(Node(3)->conc.id, 'b');

    const BOARDPART &trv = Node(6)->board;
    EXPECT_EQ(trv.nconc[0], 1);
    // Both modules hang on the concentrator of the first line, so they count at index 0; the
    // second line, node 11, has none.
    EXPECT_EQ(trv.nmod[0], 2);
    EXPECT_EQ(Node(10)->module.type, K_MODEM);
    EXPECT_EQ(Node(10)->module.nports, 8);

    const BOARDPART &yov = Node(12)->board;
    EXPECT_EQ(yov.code, BT_YOV_EISA);
    // An EISA board needs a memory address but no io port, so a missing io is a normal state for
    // it.
    EXPECT_FALSE(yov.hasIo);
    // This board has no lines, so its modules count at index 0 directly under the board.
    EXPECT_EQ(yov.nmod[0], 2);
    EXPECT_EQ(yov.nconc[0], 0);

    // The value nodes start at position 15 with kind 5. Prefixes keep their text and the other
    // values their number, so the kind decides which member to read: position 18 is kind 8 and
    // position 25 is kind 15.
    EXPECT_EQ(Node(15)->value.text, "tty");
    EXPECT_EQ(Node(18)->value.num, 45);
    EXPECT_EQ(Node(25)->value.num, 28);
}

// There are counters for two lines only. All three lines precede the concentrators, which
// therefore belong to the third, and that one counts at index 1 instead of reaching past the pair.
// The repeated id a is accepted.
TEST_F(TrvaTest, LaterLinesCountIntoTheSecondCounters)
{
    PARSED p = Parse("config_begin\nboard Vorn_Sorrelband_K/Y_PCI\n"
                     "line 0 speed 1\nline 1 speed 1\nline 2 speed 1\n"
                     "conc ky speed 1 nports 16 id a module ports nports 8 id b\n"
                     "conc ky speed 1 nports 16 id a\nconfig_end\n");
    ASSERT_TRUE(p.ok) << p.messages;
    EXPECT_EQ(Node(0)->board.nconc[0], 0);
    EXPECT_EQ(Node(0)->board.nconc[1], 2);
    EXPECT_EQ(Node(0)->board.nmod[1], 1);
}

// Numbers follow the C prefixes: 0x or 0X is hexadecimal, a leading 0 octal, anything else
// decimal. So 010 is 8 and 0x4a is 74.
TEST_F(TrvaTest, NumbersUseTheirBaseAndFieldWidth)
{
    PARSED p = Parse("config_begin\nboard Vorn_Sorrelband_TRV/Y_ISA io 0x8000 mem 0XFFFFFFFF\n"
                     "line speed 010\nconc trv speed 0x4a nports 16 id a\nmajor -3\nconfig_end\n");
    ASSERT_TRUE(p.ok) << p.messages;
    // The io field is a signed 16-bit one: 0x8000 is 32768, and less 65536 that is -32768. The
    // kept text still shows the port as written.
    EXPECT_EQ(Node(0)->board.io, -32768);
    EXPECT_EQ(Node(0)->board.ioText, "0x8000");
    EXPECT_EQ(Node(0)->board.mem, 0xFFFFFFFFu);
    EXPECT_EQ(Node(1)->line.speed, 8);
    EXPECT_EQ(Node(2)->conc.speed, 74);
    EXPECT_EQ(Node(3)->value.num, -3);
}

// A number its field cannot hold whole is refused with the field's message,
// never cut; up to the field's whole width it is taken.
TEST_F(TrvaTest, NumbersOutsideTheirFieldAreRefused)
{
    // Each of these texts leaves the reader at a point where the keyword added by a case is
    // allowed, so only the size of the number can make the read fail.
    const std::string isa = "config_begin\nboard Vorn_Sorrelband_TRV/Y_ISA mem 0xd0000\n";
    const std::string corv = "config_begin\nboard Corvinth_Yw_8\n";
    const std::string line = "config_begin\nboard Vorn_Sorrelband_K/Y_PCI line\n";
    const std::string conc = line + "speed 1 conc ky speed 1 id a\n";
    const std::string mod = conc + "nports 16 module ports id b\n";
    const char *io = "bad number for IO port", *mem = "bad number for memory address",
               *ports = "bad number for number of ports", *speed = "bad number for line speed";
    // A field takes both the signed and the unsigned reading of its width. For nports that is -128
    // to 255, for mem -2147483648 to 0xffffffff. An io port may also be sign-extended to 32 bits:
    // 0xffff8000 is -32768 and fits, while 0xffff7fff is one below it and does not.
    const struct {
        std::string text;
        const char *message;  // null: taken
    } cases[] = {
        {isa + "io 0xffffffffffff", io},
        {isa + "io 0x10000", io},
        {isa + "io -32769", io},
        {isa + "io 0xffff7fff", io},
        {isa + "io 0xffff", nullptr},
        {isa + "io 0xffff8000", nullptr},  // how a negative io is written
        {isa + "io 99999999999999999999", io},
        {corv + "mem 0x100000000", mem},
        {corv + "mem -2147483649", mem},
        {corv + "mem 0xffffffff", nullptr},
        {corv + "nports 256", ports},
        {corv + "nports 300", ports},
        {corv + "nports -129", ports},
        {corv + "nports 255", nullptr},
        {corv + "nports -128", nullptr},
        {line + "speed 256", speed},
        {conc + "nports 0x100", ports},
        {line + "speed 1 conc ky speed 1000", speed},
        {mod + "nports 256", ports},
        {mod + "nports 127", nullptr},
        {"config_begin\nmajor 2147483648", "bad number for major number"},
        {"config_begin\nchsize 99999999999", "bad number for chsize"},
        {"config_begin\nvpixsize -2147483649", "bad number for vpixsize"},
        {"config_begin\nmajor -2147483648", nullptr},
        {"config_begin\nttysize 2147483647", nullptr},
    };
    for (const auto &c : cases) {
        ClearConf();
        // The newline added here ends the number, since a word without white space behind it would
        // not be read at all, and config_end lets the accepted cases finish.
        PARSED p = Parse(c.text + "\nconfig_end\n");
        if (!c.message) {
            EXPECT_TRUE(p.ok) << c.text << "\n" << p.messages;
            continue;
        }
        // The line end after the number is read with it.
        const auto lineNo = std::count(c.text.begin(), c.text.end(), '\n') + 2;
        EXPECT_TRUE(FailedWith(p, "parse, line " + std::to_string(lineNo) + ": " + c.message + "\n"))
            << c.text;
    }
}

TEST_F(TrvaTest, CableAndConnectElsewhereAreIgnored)
{
    // After a concentrator, cable is ignored and its value skipped as a word;
    // a value that is a keyword is acted on.
    PARSED p = Parse("config_begin\nboard Vorn_Sorrelband_K/Y_PCI line speed 1\n"
                     "conc ky cable 8W/Direct cable speed 3 nports 16 id a\n"
                     "connect 8W/Direct line connect 4W/Direct speed 9\nconfig_end\n");
    ASSERT_TRUE(p.ok) << p.messages;
    EXPECT_TRUE(Node(2)->conc.hasSpeed);
    // The second cable is followed by speed, which is a keyword and so is not swallowed as the
    // cable's value; the 3 behind it reaches the concentrator.
    EXPECT_EQ(Node(2)->conc.speed, 3);
    // This connect stands on a new line of the file, but only a new section keyword ends the
    // concentrator, so it is still stored there.
    EXPECT_EQ(Node(2)->conc.connect, "8W/Direct");
    // On a line, connect does not stand in for cable: the field stays unset, and the speed after
    // it is still read.
    EXPECT_FALSE(Node(3)->line.hasCable);
    EXPECT_EQ(Node(3)->line.speed, 9);
}

TEST_F(TrvaTest, IdLettersAndTheUsableAlphabet)
{
    const char *text = "config_begin\nboard Vorn_Sorrelband_Yov_PCI\n"
                       "module ports nports 16 id a\nmodule ports nports 16 id d\nconfig_end\n";
    ASSERT_TRUE(Parse(text, false, "cdef").ok);
    // With the flag false, ids are held against the usable letters: a is not among cdef and
    // becomes c, the first of them, while d is usable and stays.
    EXPECT_EQ(Node(1)->module.id, 'c');
    EXPECT_EQ(Node(2)->module.id, 'd');

    ClearConf();
    ASSERT_TRUE(Parse(text, true).ok);  // kept as read
    EXPECT_EQ(Node(1)->module.id, 'a');

    // No usable letter known: the letter read is kept, never an empty one.
    ClearConf();
    ASSERT_TRUE(Parse(text, false, "").ok);
    EXPECT_EQ(Node(1)->module.id, 'a');
    EXPECT_TRUE(Node(1)->module.hasId);
}

// A second read appends to the list of the first but counts its lines from 1 again, so a message
// refers to the file being read.
TEST_F(TrvaTest, FilesAccumulateAndCountTheirOwnLines)
{
    ASSERT_TRUE(Parse(ReadFile(TRVA_DATA "/trvaconf")).ok);
    int first = ListLength();
    PARSED p = Parse("\n\nconfig_begin\nboard Corvinth_Yw_8 nports 8\n speed x\n");
    EXPECT_TRUE(FailedWith(p, "parse, line 5: speed valid only for lines or concentrators.\n"));
    ASSERT_EQ(ListLength(), first + 1);  // nodes of a failed read stay, after the first file's
    EXPECT_EQ(Node(first)->board.code, BT_CORV_8);
    // The first file's last node is still its altpin, directly before the new board: the failed
    // read disturbed nothing ahead of its own nodes.
    EXPECT_EQ(Node(first - 1)->kind, V_ALTPIN);
}

TEST_F(TrvaTest, YyFamilyFilesReadWithTheTrvaReader)
{
    for (const char *name : {"pcytconf", "corvconf", "sb6400conf"}) {
        PARSED p = Parse(ReadFile(std::string(YY_DATA "/") + name));
        EXPECT_TRUE(p.ok) << name;
        EXPECT_EQ(p.messages, "") << name;
    }
    // Nothing is cleared between the reads, so the 5 is the number of boards in all three files
    // together.
    EXPECT_EQ(CountBoards(), 5);
}

}  // namespace
