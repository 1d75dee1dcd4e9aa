// The TRVA writer and round trips.
#include <cctype>
#include <cstring>

#include "trvatest.h"

namespace {

// Appends at the end, because the writer follows list order. ConfList is only the head of the list
// and holds no entry, so the walk starts at the head itself and also works when the list is empty;
// the first node added becomes Node(0).
TRVANODE *Add(int kind)
{
    TRVANODE *tail = &ConfList;
    while (tail->next)
        tail = tail->next;
    tail->next = NewNode(kind);
    return tail->next;
}

// Fills both halves of a value. Which one gets written depends on the kind: the tty and printer
// names use the text, while altpin uses the number, so its text can stay empty.
TRVANODE *AddValue(int kind, const std::string &text, int num = 0)
{
    TRVANODE *n = Add(kind);
    n->value.text = text;
    n->value.num = num;
    return n;
}

TEST_F(TrvaTest, WritesTheExampleByteForByte)
{
    // The reference points into the node already linked in the list, so setting fields here
    // changes what is written. It stays valid while later nodes are appended, as those are only
    // linked behind it.
    BOARDPART &b = Add(BNODE)->board;
    b.code = BT_TRV_ISA;
    b.hasType = true;
    b.io = 0x200;
    b.hasIo = true;
    b.ioText = "0x0200";  // the number is written, not the text
    b.mem = 0xd0000;
    // Unlike io, mem keeps the spelling of its text: the free-form test below reads 0xD0000 and
    // gets the capital D back.
    b.memText = "0xd0000";
    b.hasMem = true;
    b.method = "Custom";
    b.hasMethod = true;
    b.status = "Yes";
    LINEPART &l = Add(LNODE)->line;
    l.cable = "8W/Direct";
    l.hasCable = true;
    l.speed = 74;
    l.hasSpeed = true;
    CONCPART &c = Add(CNODE)->conc;
    c.model = K_TRV;
    c.connect = "8W/Direct";
    c.speed = 74;
    c.nports = 16;
    c.id = 'a';
    c.hasModel = c.hasConnect = c.hasSpeed = c.hasNports = c.hasId = true;
    MODPART &m = Add(MNODE)->module;
    m.type = K_PORTS;
    m.nports = 16;
    m.id = 'b';
    m.hasType = m.hasNports = m.hasId = true;
    AddValue(V_TTYNAME, "tty");
    AddValue(V_PRNAME, "pr");
    AddValue(V_ALTPIN, "", 0);

    EXPECT_EQ(Written(), ReadFile(TRVA_DATA "/trvaconf"));
}

TEST_F(TrvaTest, EmptyListWritesBeginAndEnd)
{
    EXPECT_EQ(Written(), "config_begin\nconfig_end\n");
}

TEST_F(TrvaTest, WhatEachBoardFamilyWrites)
{
    // With hasType unset the board still gets its line, with "unknown" in place of the type name.
    TRVANODE *untyped = Add(BNODE);
    untyped->board.status = "";
    TRVANODE *corv = Add(BNODE);
    corv->board.code = BT_CORV_8;
    // Setting a flag is not enough to get a field written, since the board family decides too.
    // This board writes its nports but neither method nor status.
    corv->board.hasType = corv->board.hasNports = corv->board.hasMethod = true;
    corv->board.nports = 8;
    corv->board.method = "Basic";
    corv->board.status = "No";
    TRVANODE *ky = Add(BNODE);
    ky->board.code = BT_KY_PCI;
    // The reverse of the board above: this family writes io, and its nports of 16 does not appear.
    ky->board.hasType = ky->board.hasNports = true;
    ky->board.nports = 16;
    // As int16_t this is -32768. Widening to 32 bits copies the sign bit upwards, so the hex
    // output is 0xffff8000 rather than 0x8000.
    ky->board.io = static_cast<int16_t>(0x8000);
    ky->board.hasIo = true;
    Add(LNODE);  // without cable and speed
    EXPECT_EQ(Written(), "config_begin\n"
                         "board\tunknown\n"
                         "board\tCorvinth_Yw_8\n"
                         "\tnports 8\n"
                         "board\tVorn_Sorrelband_K/Y_PCI\n"
                         "\tio 0xffff8000\n"
                         "\tline 0\n"
                         "config_end\n");
}

TEST_F(TrvaTest, ValueLinesComeAfterEveryBoard)
{
    // Two files read in a row put the first file's values between boards.
    ASSERT_TRUE(Parse(ReadFile(TRVA_DATA "/trvaconf")).ok);
    // A second parse adds to ConfList and does not replace it, which is how value nodes come to
    // stand in front of a board.
    ASSERT_TRUE(Parse(ReadFile(YY_DATA "/corvconf")).ok);
    std::string out = Written();
    EXPECT_NE(out.find("\t\t\t\tid b\nboard\tCorvinth_Yw_8\n"), std::string::npos) << out;
    // The postponed values keep their list order and duplicates are not merged, so ttyname tty
    // appears once for each file.
    EXPECT_NE(out.find("\tnports 8\nttyname tty\nprname pr\naltpin 0\nttyname tty\nprname ttp\n"
                       "config_end\n"),
              std::string::npos)
        << out;
}

TEST_F(TrvaTest, ModulesIndentByWhatCameBefore)
{
    // After a concentrator two tabs more; modules of a Yov board none.
    ASSERT_TRUE(Parse(ReadFile(TRVA_DATA "/trvaconf.full")).ok);
    std::string out = Written();
    // The second module stands at the same three tabs as the first, so a module does not push the
    // next one deeper.
    EXPECT_NE(out.find("\t\t\tid d\n\t\t\tmodule ports\n\t\t\t\tnports 16\n\t\t\t\tid e\n"
                       "\t\t\tmodule modem\n"),
              std::string::npos);
    EXPECT_NE(out.find("\tstatus Yes\n\tmodule ports\n\t\tnports 16\n\t\tid f\n"), std::string::npos);
}

TEST_F(TrvaTest, SmallFieldsAreWrittenSigned)
{
    ASSERT_TRUE(Parse("config_begin\nboard Vorn_Sorrelband_K/Y_PCI line speed 200\n"
                      "conc ky speed 1 nports 200 id a\nconfig_end\n")
                    .ok);
    std::string out = Written();
    // 200 does not fit a signed byte: 200 - 256 = -56. The same happens to nports below.
    EXPECT_NE(out.find("\t\tspeed -56\n"), std::string::npos);
    EXPECT_NE(out.find("\t\t\tnports -56\n"), std::string::npos);
    // and read back into the same byte
    ClearConf();
    ASSERT_TRUE(Parse(out).ok);
    // Reading -56 into the unsigned byte gives 256 - 56 = 200 again, so the value survives
    // although its written form looks different.
    EXPECT_EQ(Node(1)->line.speed, 200);
    EXPECT_EQ(Written(), out);
}

TEST_F(TrvaTest, AStreamThatRefusesALineIsReported)
{
    ASSERT_TRUE(Parse(ReadFile(TRVA_DATA "/trvaconf.full")).ok);
    const std::string::size_type size = Written().size();
    // The last size, one short of the full output, checks that a failure on the very last
    // character is still noticed.
    for (std::string::size_type room : {std::string::size_type(0), size / 2, size - 1})
        EXPECT_FALSE(WroteInto(WriteConf, room)) << room;
    EXPECT_TRUE(WroteInto(WriteConf, size));
}

class TrvaRoundTrip : public TrvaTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(TrvaRoundTrip, ReadsAndWritesBackByteForByte)
{
    std::string text = ReadFile(GetParam());
    // A path that yields no text fails here, and not later as a confusing parse or comparison
    // error.
    ASSERT_FALSE(text.empty());
    PARSED p = Parse(text, false);
    ASSERT_TRUE(p.ok) << p.messages;
    EXPECT_EQ(Written(), text);
}

// A file added here must already be in the writer's exact layout, since the comparison is by
// bytes. Its base name must also differ from the others, because it becomes the test name.
INSTANTIATE_TEST_SUITE_P(Files, TrvaRoundTrip,
                         ::testing::Values(TRVA_DATA "/trvaconf", TRVA_DATA "/trvaconf.full",
                                           YY_DATA "/pcytconf", YY_DATA "/corvconf",
                                           YY_DATA "/sb6400conf"),
                         [](const ::testing::TestParamInfo<const char *> &i) {
                             // Needs a slash in the path, as strrchr would otherwise return null.
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so trvaconf.full becomes trvaconf_full.
                             std::string name = std::strrchr(i.param, '/') + 1;
                             for (char &c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST_F(TrvaTest, ReadingBackGivesTheSameList)
{
    // Free-form input: the written file holds the same entries in writer layout.
    PARSED p = Parse("config_begin board Vorn_Sorrelband_Yov_ISA io 512 mem 0xD0000 "
                     "method Basic status Yes module modem nports 4 id z "
                     "altpin 1 ttyname ttyv config_end\n");
    ASSERT_TRUE(p.ok) << p.messages;
    std::string first = Written();
    EXPECT_EQ(first, "config_begin\n"
                     "board\tVorn_Sorrelband_Yov_ISA\n"
                     "\tio 0x200\n"
                     "\tmem 0xD0000\n"
                     "\tmethod Basic\n"
                     "\tstatus Yes\n"
                     "\tmodule modem\n"
                     "\t\tnports 4\n"
                     "\t\tid z\n"
                     "altpin 1\n"
                     "ttyname ttyv\n"
                     "config_end\n");
    // Without clearing, the next parse would append to the old entries: Node(0) would still be the
    // board of the first read and the output would hold everything twice.
    ClearConf();
    ASSERT_TRUE(Parse(first).ok);
    // The text now comes from the written file, which gives io in hex, while the number is still
    // the 512 of the free-form input.
    EXPECT_EQ(Node(0)->board.ioText, "0x200");
    EXPECT_EQ(Node(0)->board.io, 512);
    EXPECT_EQ(Written(), first);
}

// The padding before a comment is 72 minus the column where the text ends minus the comment's
// length: 72 - 10 - 5 = 57 in the first case below and 72 - 25 - 3 = 44 in the second.
TEST(TrvaLineLayout, PrefixAndCommentAtColumnSeventyTwo)
{
    auto line = [](const std::string &text, const std::string &prefix, const std::string &comment) {
        std::ostringstream out;
        PutConfLine(out, text, prefix, comment);
        return out.str();
    };
    EXPECT_EQ(line("io 0x200", "", ""), "io 0x200\n");
    EXPECT_EQ(line("io 0x200", "#", ""), "# io 0x200\n");
    // The blank after the prefix is added only where neither side has white space: here the text
    // starts with a tab, and in the next case the prefix ends in a blank.
    EXPECT_EQ(line("\tio 0x200", "#", ""), "#\tio 0x200\n");
    EXPECT_EQ(line("io 0x200", "# ", ""), "# io 0x200\n");
    // "# io 0x200" is 10 columns; the comment of 5 ends at column 72.
    EXPECT_EQ(line("io 0x200", "#", "/*x*/"), "# io 0x200" + std::string(57, ' ') + "/*x*/\n");
    // A tab counts to the next multiple of 8: "\t\tnports 16" ends at column 25.
    EXPECT_EQ(line("\t\tnports 16", "", "# c"), "\t\tnports 16" + std::string(44, ' ') + "# c\n");
    // No room left: one blank between, unless one side is already white space.
    std::string wide(75, 'w');
    // At 75 columns the text is already past column 72, so the comment cannot be aligned and
    // simply follows.
    EXPECT_EQ(line(wide, "", "c"), wide + " c\n");
    EXPECT_EQ(line(wide + " ", "", "c"), wide + " c\n");
    EXPECT_EQ(line(wide, "", " c"), wide + " c\n");
}

}  // namespace
