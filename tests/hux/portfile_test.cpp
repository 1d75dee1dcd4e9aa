// Module port files: the "text,I" lines, the blocks of a whole file, the
// checked indices, the copies and the restore of one port's block.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "portfile.h"

namespace {

// Feeds literal text through the reader and writer of module port files and compares the choices,
// the text and the failure statuses. A line holds a text, a comma and one index character; eight
// such lines and an empty one make a .conf block, six and an empty one a .prnt block. The readers
// check indices against Lists, whose three speeds and two models put even small indices out of
// range. A bad line turns into a default, whereas a missing one fails the read. The last test
// merges whole blocks of two copies as text.
const SysLists Lists{{"m", "9600", "1200"}, {"standard", "hplaser"}};

// The printer port as the form writes it.
const std::string PrnBlockPadded = "Prn ,1\n"
                                   "N/A    ,2\n"
                                   "9600          ,8\n"
                                   "8-1-N,0\n"
                                   "xon/-xoff,0\n"
                                   "none    ,2\n"
                                   "N/A,2\n"
                                   "Off,0\n"
                                   "\n";

// When parses is false, text and index are placeholders that the test does not compare.
struct LineCase {
    const char *line;
    bool parses;
    const char *text;
    int index;
};

TEST(ChoiceLines, SplitAtTheLastCommaAndOneIndexCharacter)
{
    // The index is the character's distance from '0', so ':' is 10 and ';' is 11, and two
    // characters after the comma do not parse. Blanks before the comma are kept, an empty text is
    // valid, and the 34-character text is cut to 29.
    const LineCase cases[] = {
        {"Enable,1\n", true, "Enable", 1},
        {"Enable ,1", true, "Enable ", 1},
        {"Any,;\n", true, "Any", 11},
        {"38400,:\n", true, "38400", 10},
        {"a,b,c,5\n", true, "a,b,c", 5},
        {",0\n", true, "", 0},
        {"0123456789012345678901234567890123,2", true, "01234567890123456789012345678", 2},
        {"nocomma\n", false, "", 0},
        {"Term,12\n", false, "", 0},
        {"Term,\n", false, "", 0},
        {"", false, "", 0},
    };
    for (const LineCase &c : cases) {
        std::optional<ChoiceLine> got = ParseChoiceLine(c.line);
        ASSERT_EQ(got.has_value(), c.parses) << c.line;
        if (got) {
            EXPECT_EQ(got->text, c.text) << c.line;
            EXPECT_EQ(got->index, c.index) << c.line;
        }
    }
    EXPECT_EQ(ChoiceLineText("Any", 11), "Any,;\n");
    EXPECT_EQ(ChoiceLineText("38400", 10), "38400,:\n");
    // The comma is refused as field input because it separates text from index, even though the
    // parser accepts earlier commas in a line.
    EXPECT_FALSE(TextFieldChar(','));
    EXPECT_TRUE(TextFieldChar('a'));
}

TEST(ConfFile, PaddedAndBareLinesLoadTheSameChoices)
{
    std::string bare = "Prn,1\nN/A,2\n9600,8\n8-1-N,0\nxon/-xoff,0\nnone,2\nN/A,2\nOff,0\n\n";
    std::vector<ConfBlock> padded, plain;
    std::istringstream a(PrnBlockPadded), b(bare);
    ASSERT_EQ(ReadConfBlocks(a, 1, Lists, padded).status, ReadStatus::Ok);
    ASSERT_EQ(ReadConfBlocks(b, 1, Lists, plain).status, ReadStatus::Ok);
    for (int col = C_TYPE; col <= C_FBAUD; ++col) {
        EXPECT_EQ(padded[0].at(col).index, plain[0].at(col).index) << col;
        // Padding is the one difference allowed between the two texts, so trailing blanks are cut
        // before comparing; the indices must match as they are.
        std::string p = padded[0].at(col).text;
        EXPECT_EQ(p.substr(0, p.find_last_not_of(' ') + 1), plain[0].at(col).text) << col;
    }
    // What is read writes back byte for byte.
    EXPECT_EQ(ConfBlockText(padded[0]), PrnBlockPadded);
}

// Lines whose index is outside their list (or that do not parse) read as
// the default line of their place, never as an index beyond the list.
struct BadCase {
    int col;
    const char *line;
    const char *typeLine; // the block's Type line
    ChoiceLine want;
};

TEST(ConfFile, BadIndicesReadAsTheDefaultLine)
{
    // The Type line selects the speed list: under Term the three labels of Lists allow 0 to 2,
    // while under Prn ';' (11) is accepted. Under Mout '<' (12) is too high and falls back to 9600
    // with index 8, not to the first label. '/' lies just below '0' and gives -1, which tests the
    // lower bound.
    const BadCase cases[] = {
        {C_TYPE, "Term,5", "", {"Term", 0}},
        {C_TYPE, "Term,/", "", {"Term", 0}},
        {C_LOGIN, "Enable,3", "Term,0", {"Disable", 0}},
        {C_SPEED, "9600,3", "Term,0", {"m", 0}},       // three labels
        {C_SPEED, "1200,2", "Term,0", {"1200", 2}},
        {C_SPEED, "Any,;", "Prn,1", {"Any", 11}},
        {C_SPEED, "Any,<", "Mout,3", {"9600", 8}},
        {C_DATA, "7-1-E,9", "Term,0", {"8-1-N", 0}},
        {C_DATA, "7-1-E,\x7f", "Term,0", {"8-1-N", 0}},
        {C_SWFLOW, "none,2", "Term,0", {"xon/-xoff", 0}},
        {C_HWFLOW, "none,3", "Term,0", {"none", 2}},
        {C_XPRINT, "no comma", "Term,0", {"No", 0}},
        {C_FBAUD, "On,2", "Term,0", {"Off", 0}},
    };
    for (const BadCase &c : cases) {
        // Starts from valid lines, with 9600 at its index in Lists, so that the line under test is
        // the only bad one in the block.
        ConfBlock b = DefaultConfBlock({"9600", 1});
        std::string text;
        for (int col = C_TYPE; col <= C_FBAUD; ++col) {
            if (col == c.col)
                text += std::string(c.line) + "\n";
            else if (col == C_TYPE && *c.typeLine)
                text += std::string(c.typeLine) + "\n";
            else
                text += ChoiceLineText(b.at(col).text, b.at(col).index);
        }
        std::istringstream in(text + "\n");
        std::vector<ConfBlock> got;
        // A bad line must not fail the read; it is replaced and the block still counts as Ok.
        ASSERT_EQ(ReadConfBlocks(in, 1, Lists, got).status, ReadStatus::Ok) << c.line;
        EXPECT_EQ(got[0].at(c.col), c.want) << c.line;
    }
}

TEST(PrntFile, BadIndicesReadAsTheDefaultLine)
{
    PrntBlock dflt = DefaultPrntBlock(Lists);
    // The doubled backslashes put a literal \033 in the file as four characters, not an escape
    // byte. The eight blanks are the text for no printer name.
    EXPECT_EQ(PrntBlockText(dflt), "ansi,0\n\\033[5i,0\n\\033[4i,0\n        ,0\nstandard,0\nNo,0\n\n");
    // Letters carry on from the digits by character code: 'V' is 86 - 48 = 38 and 'F' is 70 - 48 =
    // 22.
    std::string text = "custom   ,V\n"     // 38 > 22
                       "\\033d#,5\n"
                       "\\024,F\n"          // 22 > 21
                       "lp2     ,1\n"      // the name list has one entry
                       "hplaser   ,2\n"    // two models
                       "Yes,1\n\n";
    std::istringstream in(text);
    std::vector<PrntBlock> got;
    ASSERT_EQ(ReadPrntBlocks(in, 1, Lists, got).status, ReadStatus::Ok);
    // Defaults apply line by line: the valid index 5 and the final Yes survive among four replaced
    // lines.
    const ChoiceLine want[] = {{"ansi", 0}, {"\\033d#", 5}, {"\\033[4i", 0},
                               {NoPrnName, 0}, {"standard", 0}, {"Yes", 1}};
    for (int i = 0; i < PRNT_SETTINGS; ++i)
        EXPECT_EQ(got[0].line[static_cast<size_t>(i)], want[i]) << i;

    // No printer models: no model text, and still no index beyond the list.
    SysLists none{{"m"}, {}};
    EXPECT_EQ(DefaultPrntLine(P_MODEL, none), (ChoiceLine{"", 0}));
    // Index 1 is valid for hplaser under Lists, but with no models even that must fall back to the
    // empty text.
    std::istringstream in2("ansi,0\n\\033[5i,0\n\\033[4i,0\n        ,0\nhplaser,1\nNo,0\n\n");
    ASSERT_EQ(ReadPrntBlocks(in2, 1, none, got).status, ReadStatus::Ok);
    EXPECT_EQ(got[0].line[P_MODEL], (ChoiceLine{"", 0}));
}

// The removal programs take the printer names of a .prnt file as the
// printer form reads them: one name per block whose Name line is there.
TEST(PrntFile, PrinterNamesAsTheFormsReadThem)
{
    const std::pair<const char *, const char *> cases[] = {
        {"prb01   ,0", "prb01"},
        {"        ,0", ""},
        {"lp2,1", ""},   // the name list has one entry
        {"lp3", ""},     // no comma
        {"lp4,00", ""},  // not one index character
        {"a,b,0", "a,b"},
    };
    std::string text;
    std::vector<std::string> want;
    for (auto &c : cases) {
        text += std::string("dumb     \n\\033[5i  \n\\033[4i  \n") + c.first + "\nStandard  \nNo \n\n";
        want.push_back(c.second);
    }
    EXPECT_EQ(PrntPrinterNames(text), want);
    // A last block cut before its Name line names nothing.
    EXPECT_EQ(PrntPrinterNames(text + "ansi,0\n\\033[5i,0\n\\033[4i,0\n"), want);
    want.push_back("lp9");
    EXPECT_EQ(PrntPrinterNames(text + "ansi,0\n\\033[5i,0\n\\033[4i,0\nlp9     ,0"), want);
    EXPECT_TRUE(PrntPrinterNames("").empty());
}

TEST(ConfFile, ShortFilesFailAtTheMissingLine)
{
    std::string two = ConfBlockText(DefaultConfBlock({"m", 0})) + PrnBlockPadded;
    struct {
        std::string text;
        ReadStatus status;
        int port;
    } cases[] = {
        {two, ReadStatus::Ok, 0},
        {two.substr(0, two.size() - 1), ReadStatus::EndFailed, 1},
        {two.substr(0, two.size() - 7), ReadStatus::LineFailed, 1},
        {"", ReadStatus::LineFailed, 0},
    };
    for (auto &c : cases) {
        std::istringstream in(c.text);
        std::vector<ConfBlock> got;
        ReadFailure f = ReadConfBlocks(in, 2, Lists, got);
        EXPECT_EQ(f.status, c.status);
        if (f.status != ReadStatus::Ok) {
            EXPECT_EQ(f.port, c.port);
        }
    }
    std::vector<ConfBlock> got;
    EXPECT_EQ(ReadConfFile("/nonexistent/x.conf", 1, Lists, got).status, ReadStatus::OpenFailed);
}

TEST(DataFormats, IndexOfTheFirstFiveCharacters)
{
    // Text after the fifth character is ignored, so a whole file line can be passed. Unknown or
    // short text gives 0, the same as 8-1-N, so 0 does not prove a match.
    const std::pair<const char *, int> cases[] = {
        {"8-1-N", 0}, {"8-2-O", 5}, {"7-1-E", 8}, {"7-1-E,8\n", 8}, {"7-2-E", 0}, {"", 0}, {"7-1", 0}};
    for (auto &c : cases)
        EXPECT_EQ(DataFmtIndex(c.first), c.second) << c.first;
}

// Restoring one port's block from the saved copy leaves the others as they
// are now; a .prnt block gets the name it had when the printer form loaded.
TEST(RestoreBlock, OnePortFromTheSavedCopy)
{
    std::string cur, sav, want, wantSaved;
    for (int i = 0; i < 8; ++i) {
        std::string n = std::to_string(i);
        std::string c = "cur" + n + ",0\n\\033[5i,0\n\\033[4i,0\nnew" + n + "    ,0\nstandard,0\nNo,0\n\n";
        std::string s = "sav" + n + ",0\n\\033[5i,0\n\\033[4i,0\nold" + n + "    ,0\nhplaser,1\nYes,1\n\n";
        cur += c;
        sav += s;
        // Port 3 takes all its saved lines except the name, which becomes the one passed to the
        // merge; the other ports keep their current text.
        want += i == 3 ? "sav3,0\n\\033[5i,0\n\\033[4i,0\nlp3     ,0\nhplaser,1\nYes,1\n\n" : c;
        wantSaved += i == 3 ? s : c;
    }
    std::string merged;
    ASSERT_EQ(MergePortBlock(cur, sav, 8, PRNT_BLOCK_LINES, 3, std::string("lp3     "), merged),
              MergeFailure::None);
    EXPECT_EQ(merged, want);

    // Without a name the saved block is taken whole, including old3.
    ASSERT_EQ(MergePortBlock(cur, sav, 8, PRNT_BLOCK_LINES, 3, std::nullopt, merged),
              MergeFailure::None);
    EXPECT_EQ(merged, wantSaved);

    // The eight blocks are equally long, so half the text is exactly ports 0 to 3. Port 4 is then
    // missing itself, while port 1 is present but the merge still fails on a later block, so the
    // saved copy must be complete.
    std::string shortSav = sav.substr(0, sav.size() / 2);
    EXPECT_EQ(MergePortBlock(cur, shortSav, 8, PRNT_BLOCK_LINES, 4, std::nullopt, merged),
              MergeFailure::SavedPort);
    EXPECT_EQ(MergePortBlock(cur, shortSav, 8, PRNT_BLOCK_LINES, 1, std::nullopt, merged),
              MergeFailure::SavedOther);
    // Ten characters end inside the second line of block 0. That is the wanted block for port 0,
    // but another port's block when port 5 is asked for.
    EXPECT_EQ(MergePortBlock(cur.substr(0, 10), sav, 8, PRNT_BLOCK_LINES, 0, std::nullopt, merged),
              MergeFailure::CurrentPort);
    EXPECT_EQ(MergePortBlock(cur.substr(0, 10), sav, 8, PRNT_BLOCK_LINES, 5, std::nullopt, merged),
              MergeFailure::CurrentOther);
}

} // namespace
