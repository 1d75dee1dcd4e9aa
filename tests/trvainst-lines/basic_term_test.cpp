// The Basic configuration screen as the administrator uses it: counts, their
// limits, the diagram below them, and the records the build writes.
#include "linekit.h"

namespace {

using namespace lines;

// Screen places: the window stands at row 4, column 1; the form inside its
// border.
constexpr int COUNT_ROW = 8, COUNT1_COL = 30, COUNT2_COL = 57;
// Rows of the two lines in the diagram.
constexpr int LINE1 = 12, LINE2 = 18;

// The row of a line with its concentrators' letters, from the board's tap.
std::string Chain(const std::string &ids, bool modem = false)
{
    std::string s = modem ? "}M" : "}-";
    for (size_t k = 0; k < ids.size(); k++)
        s += std::string(k ? "}" : "") + "-{tty" + ids[k] + "xx";
    return s + (ids.empty() ? "" : "|");
}

int Len(const std::string &ids) { return static_cast<int>(Chain(ids).size()); }

TEST(BasicScreen, TrvBoardLayoutLimitsDiagramAndRecords)
{
    Session s;
    ASSERT_TRUE(s.KeyFor("F5", "Basic Configuration")) << s.Screen();
    EXPECT_TRUE(s.At(4, 29, " Basic Configuration ")) << s.Screen();
    EXPECT_TRUE(s->cell(4, 29).bold);
    EXPECT_EQ(4, s->cell(4, 29).bg);  // blue
    EXPECT_TRUE(s.At(6, 7, "Cable: 8-Wire-Direct   Speed: 10M   Model: TRV/NOD-16"));
    EXPECT_TRUE(s.At(COUNT_ROW, 7, "Line 1 Concentrators:  1   Line 2 Concentrators:  1"));
    EXPECT_EQ(2, s->cell(COUNT_ROW, 7).fg);
    EXPECT_EQ(3, s->cell(COUNT_ROW, COUNT2_COL).fg);  // brown
    EXPECT_EQ(std::make_pair(COUNT_ROW, COUNT1_COL), s->cursor());
    EXPECT_EQ(" Space=NextChoice                                           ArrowKeys=NextField ", s->row(22));
    EXPECT_EQ(" F1=Help             F2=Choice             F4=PrevScreen            F5=Continue ", s->row(23));

    // The diagram: label, tap and one concentrator per line.
    EXPECT_TRUE(s.At(LINE1 - 2, 3, "Line 1"));
    EXPECT_TRUE(s->cell(LINE1 - 2, 3).blink);
    EXPECT_EQ(3, s->cell(LINE1 - 2, 3).fg);
    EXPECT_EQ("|  r------7", s.Draw(LINE1 - 1, 3, 11));
    EXPECT_EQ(Chain("a"), s.Draw(LINE1, 3, Len("a")));
    EXPECT_EQ("|  L------J", s.Draw(LINE1 + 1, 3, 11));
    EXPECT_TRUE(s.At(LINE2 - 2, 3, "Line 2"));
    EXPECT_EQ(Chain("b"), s.Draw(LINE2, 3, Len("b")));

    // F3 and F6 (TTY IDs in mode Auto) only beep.
    size_t bells = s.Bells();
    s.Key("F3");
    s.Key("F6");
    EXPECT_EQ(bells + 2, s.Bells());

    // Eight concentrators on line 1 fill the row; Auto mode gives the
    // letters in list order.
    s.Key("Space", 7);
    EXPECT_TRUE(s.At(COUNT_ROW, COUNT1_COL, "8"));
    EXPECT_EQ(Chain("abcdefgh"), s.Draw(LINE1, 3, Len("abcdefgh"))) << s.Screen();
    EXPECT_EQ(Chain("i"), s.Draw(LINE2, 3, Len("i")));

    // Line 2 chosen at 8 goes down to 6 (14 in all), with the help text.
    s.Key("Tab");
    EXPECT_EQ(std::make_pair(COUNT_ROW, COUNT2_COL), s->cursor());
    ASSERT_TRUE(s.KeyFor("F2", "ArrowKeys=Select"));
    bells = s.Bells();
    s->type("8");
    s.Key("Enter");
    EXPECT_TRUE(s.Help("TOO MANY OR TOO FEW CONCENTRATORS")) << s.Screen();
    EXPECT_EQ(bells + 1, s.Bells());
    EXPECT_TRUE(s.At(COUNT_ROW, COUNT2_COL, "6"));
    EXPECT_EQ(Chain("ijklmn"), s.Draw(LINE2, 3, Len("ijklmn")));
    EXPECT_EQ(" F1=Help             F2=Choice             F4=PrevScreen            F5=Continue ", s->row(23));

    ASSERT_TRUE(s.KeyFor("F5", "TRV/Y Line Configuration"));
    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
    EXPECT_EQ(0, s.Build());
    std::string want = "B Vorn_Sorrelband_TRV/Y_ISA\nL 8W/Direct 74\n";
    for (char id : std::string("abcdefgh"))
        want += std::string("C trv 8W/Direct 74 16 ") + id + "\n";
    want += "L 8W/Direct 74\n";
    for (char id : std::string("ijklmn"))
        want += std::string("C trv 8W/Direct 74 16 ") + id + "\n";
    EXPECT_EQ(want, Join(Records(s.Conf())));
}

TEST(BasicScreen, KyBoardLimitZeroTotalAndEightPortConcentrator)
{
    // A K/Y ISA board whose first concentrator is a K/NOD-8.
    Session s(Conf(Board("Vorn_Sorrelband_K/Y_ISA", "Basic",
                         {{"8W/Direct", 14, {"8a"}}, {"8W/Direct", 14, {"kb"}}})));
    ASSERT_TRUE(s.KeyFor("F5", "Basic Configuration")) << s.Screen();
    EXPECT_TRUE(s.At(6, 7, "Cable: 8-Wire-Direct   Speed: 1.2M   Model: K/NOD-16"));

    // Line 2 at 0, then line 1 at 0: the field being edited gets 1 back.
    s.Key("Tab");
    ASSERT_TRUE(s.KeyFor("F2", "ArrowKeys=Select"));
    s->type("0");
    s.Key("Enter");
    EXPECT_TRUE(s.At(COUNT_ROW, COUNT2_COL, "0"));
    s.Key("Tab");
    ASSERT_TRUE(s.KeyFor("F2", "ArrowKeys=Select"));
    s->type("0");
    size_t bells = s.Bells();
    s.Key("Enter");
    EXPECT_TRUE(s.Help("TOO MANY OR TOO FEW CONCENTRATORS")) << s.Screen();
    EXPECT_EQ(bells + 1, s.Bells());
    EXPECT_TRUE(s.At(COUNT_ROW, COUNT1_COL, "1"));
    EXPECT_EQ(std::make_pair(COUNT_ROW, COUNT1_COL), s->cursor());

    // Line 1 at 5: 8 for line 2 is cut to 3 (8 in all on a K/Y board).
    s.Key("Space", 4);
    s.Key("Tab");
    ASSERT_TRUE(s.KeyFor("F2", "ArrowKeys=Select"));
    s->type("8");
    s.Key("Enter");
    EXPECT_TRUE(s.Help("TOO MANY OR TOO FEW CONCENTRATORS"));
    EXPECT_TRUE(s.At(COUNT_ROW, COUNT2_COL, "3"));
    EXPECT_TRUE(s.At(COUNT_ROW, COUNT1_COL, "5")) << s.Screen();
    // The K/NOD-8 stays one on the line screen, which shows no HMX slots.
    ASSERT_TRUE(s.KeyFor("F5", "K/Y Line Configuration")) << s.Screen();
    EXPECT_TRUE(s.At(5, 7, "Concentrator 1:    Model:  K/NOD-8   ")) << s.Screen();
    EXPECT_EQ(std::string::npos, s.Screen().find("HMX"));
    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
    EXPECT_EQ(0, s.Build());
    // Auto mode gives the letters again in list order.
    EXPECT_EQ("B Vorn_Sorrelband_K/Y_ISA\nL 8W/Direct 14\nC ky 8W/Direct 14 8 a\nC ky 8W/Direct 14 16 b\n"
              "C ky 8W/Direct 14 16 c\nC ky 8W/Direct 14 16 d\nC ky 8W/Direct 14 16 e\n"
              "L 8W/Direct 14\nC ky 8W/Direct 14 16 f\nC ky 8W/Direct 14 16 g\nC ky 8W/Direct 14 16 h\n",
              Join(Records(s.Conf())));
}

TEST(BasicScreen, EscapeKeepsTheCountsAndTheBoardConfigured)
{
    Session s;
    ASSERT_TRUE(s.KeyFor("F5", "Basic Configuration"));
    s.Key("Space", 2);
    ASSERT_TRUE(s.KeyFor("Esc", "Board Configuration"));
    EXPECT_TRUE(s.At(15, 32, "Config Status:  Yes")) << s.Screen();
    // Back on the Basic screen the count is the one left.
    ASSERT_TRUE(s.KeyFor("F5", "Basic Configuration"));
    EXPECT_TRUE(s.At(COUNT_ROW, COUNT1_COL, "3")) << s.Screen();
    EXPECT_EQ(Chain("abc"), s.Draw(LINE1, 3, Len("abc")));
    ASSERT_TRUE(s.KeyFor("Esc", "Board Configuration"));
    s->key("Esc");
    EXPECT_EQ(1, s->wait());
}

TEST(BasicScreen, ManualIdsThroughF6)
{
    // Mode Manual (no -i): F6 opens the ID screen; the diagram shows the
    // letter chosen there.
    Session s("", "-e");
    ASSERT_TRUE(s.KeyFor("F5", "Basic Configuration"));
    EXPECT_EQ(" F1=Help       F2=Choice       F4=PrevScreen      F5=Continue       F6=SelectID ", s->row(23));
    ASSERT_TRUE(s.KeyFor("F6", "ID Selection")) << s.Screen();
    s.Key("Space", 2);
    s.Key("q");
    ASSERT_TRUE(s->waitGone("ID Selection"));
    EXPECT_TRUE(s.Until([&] { return s.Draw(LINE1, 3, Len("c")) == Chain("c"); })) << s.Screen();
    EXPECT_TRUE(s->waitAt(23, 0, " F1=Help       F2=Choice       F4=PrevScreen      F5=Continue       F6=SelectID "));
    ASSERT_TRUE(s.KeyFor("F5", "Configuration of Line:"));
    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
    EXPECT_EQ(0, s.Build());
    EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\nL 8W/Direct 74\nC trv 8W/Direct 74 16 c\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 b\n",
              Join(Records(s.Conf())));
}

} // namespace
