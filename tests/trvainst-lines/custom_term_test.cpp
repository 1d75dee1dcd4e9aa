// The TRV/Y and K/Y custom line screens: counts with their limits, cables
// and the speeds they allow, the diagram, and the records with their codes.
#include "linekit.h"

namespace {

using namespace lines;

// A board in method Custom, from the board form to its custom line screen.
struct Custom : Session {
    int top;  // screen row of the form's row 0
    Custom(const std::string &type, const std::vector<LINE> &lines, const std::string &args = "-i -e")
        : Session(lines::Conf(Board(type, "Custom", lines)), args)
    {
        top = type.find("TRV") != std::string::npos ? 3 : 4;
        EXPECT_TRUE(KeyFor("F5", "Total Concentrators:")) << Screen();
    }
    int Row(int line) const { return top + 2 * line - 1; }
    std::string Count(int line) const { return Draw(Row(line), 26, 1); }
    std::string Cable(int line) const { return Draw(Row(line), 41, 13); }
    std::string Speed(int line) const { return Draw(Row(line), 63, 6); }
    void Choose(int from, int item)
    {
        EXPECT_TRUE(KeyFor("F2", "ArrowKeys=Select"));
        for (int i = from; i < item; i++)
            Key("j");
        for (int i = item; i < from; i++)
            Key("k");
        Key("Enter");
    }
};

TEST(TrvCustom, CountsCablesSpeedsAndTheDiagram)
{
    // Line 1: a with modules b and c. Line 2: eight concentrators, the last
    // with module l.
    Custom s("Vorn_Sorrelband_TRV/Y_ISA",
             {{"8W/Direct", 74, {"ta:bc"}}, {"8W/Direct", 74, {"td", "te", "tf", "tg", "th", "ti", "tj", "tk:l"}}});
    EXPECT_TRUE(s.At(3, 4, "Line 1 Configuration:"));
    EXPECT_TRUE(s.At(4, 5, "Total Concentrators: 1  Cable Type: 8W/Direct      Speed: 10M")) << s.Screen();
    EXPECT_EQ("8", s.Count(2));

    // The diagram (window at row 2, column 1): line 1 at row 9, with the
    // module box under concentrator a.
    EXPECT_TRUE(s.At(7, 3, "Line 1"));
    EXPECT_EQ("}--{ttyaxx|", s.Draw(9, 3, 11));
    EXPECT_EQ("|  L---T--J", s.Draw(10, 3, 11));
    EXPECT_EQ("r---^---7", s.Draw(11, 6, 9));
    EXPECT_EQ("| b-c   |", s.Draw(12, 6, 9));
    EXPECT_EQ("L-------J", s.Draw(13, 6, 9));
    // Line 2's eighth concentrator and its module box at the far right.
    EXPECT_EQ("}-{ttykxx|", s.Draw(16, 67, 10)) << s.Screen();
    EXPECT_EQ("L---T--J", s.Draw(17, 69, 8));
    EXPECT_EQ("r---^---7", s.Draw(18, 69, 9));
    EXPECT_EQ("| l     |", s.Draw(19, 69, 9));
    EXPECT_EQ("L-------J", s.Draw(20, 69, 9));

    // Seven on line 2: the last concentrator goes with its module, and no
    // piece of its drawing stays.
    s.Key("Tab", 3);
    s.Choose(8, 7);
    EXPECT_EQ("7", s.Count(2));
    EXPECT_EQ("}-{ttyjxx|", s.Draw(16, 58, 10));
    for (int r = 15; r <= 20; r++)
        EXPECT_EQ(std::string(10, ' '), s.Draw(r, 68, 10)) << "row " << r << "\n" << s.Screen();

    // Line 1 chosen at 8: 7 on line 2 and the two modules leave room for 5.
    s.Key("Up");
    EXPECT_EQ(std::make_pair(s.Row(1), 26), s->cursor());
    s.Choose(1, 8);
    EXPECT_TRUE(s.Help("TOO MANY OR TOO FEW CONCENTRATORS"));
    EXPECT_EQ("5", s.Count(1));

    // Cable changes put in the cable's own default when the speed is not
    // in its list.
    s.Key("Tab");
    s.Key("Space");
    EXPECT_EQ("4W/Direct    ", s.Cable(1));
    EXPECT_EQ("1.843M", s.Speed(1));
    s.Key("Space");
    EXPECT_EQ("8W/RS422Modem", s.Cable(1));
    EXPECT_EQ("1.2M  ", s.Speed(1));
    s.Key("Space");
    EXPECT_EQ("8W/RS232Modem", s.Cable(1));
    EXPECT_EQ("76.8K ", s.Speed(1));
    s.Key("Space");
    EXPECT_EQ("8W/Direct    ", s.Cable(1));
    EXPECT_EQ("76.8K ", s.Speed(1));
    // RS-422 modems at 14.4K: the links show a bold blue M.
    s.Key("Space", 2);
    s.Key("Tab");
    s.Choose(12, 3);
    EXPECT_EQ("14.4K ", s.Speed(1));
    EXPECT_EQ("}M-{ttyaxx}-{ttydxx", s.Draw(9, 3, 19));
    EXPECT_TRUE(s->cell(9, 4).bold);
    EXPECT_EQ(4, s->cell(9, 4).fg);

    ASSERT_TRUE(s.KeyFor("F5", "Configuration of Line:"));
    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
    EXPECT_EQ(0, s.Build());
    std::string want = "B Vorn_Sorrelband_TRV/Y_ISA\nL 8W/RS422Modem 33\n"
                       "C trv 8W/RS422Modem 6 16 a\nM ports 16 b\nM ports 16 c\n";
    for (char id : std::string("defg"))
        want += std::string("C trv 8W/RS422Modem ") + (id == 'g' ? "33" : "6") + " 16 " + id + "\n";
    want += "L 8W/Direct 74\n";
    for (char id : std::string("hijklmn"))
        want += std::string("C trv 8W/Direct 74 16 ") + id + "\n";
    EXPECT_EQ(want, Join(Records(s.Conf())));
}

TEST(KyCustom, SpeedListsLettersInManualModeAndEightPorts)
{
    // Mode Manual (no -i).
    Custom s("Vorn_Sorrelband_K/Y_ISA", {{"8W/RS422Modem", 33, {"ka", "kb"}}, {"8W/Direct", 5, {"kc"}}}, "-e");
    EXPECT_TRUE(s.At(4, 4, "Line 1 Configuration:")) << s.Screen();
    EXPECT_EQ("8W/RS422Modem", s.Cable(1));
    EXPECT_EQ("14.4K ", s.Speed(1));
    EXPECT_EQ(" F1=Help       F2=Choice       F4=PrevScreen      F5=Continue       F6=SelectID ", s->row(23));
    // The diagram sits one row lower than on the TRV/Y screen.
    EXPECT_EQ("}M-{ttyaxx}-{ttybxx|", s.Draw(11, 3, 20));

    // RS-422 at 14.4K to RS-232 keeps 14.4K; 8W/Direct has no 14.4K.
    s.Key("Tab");
    s.Key("Space");
    EXPECT_EQ("8W/RS232Modem", s.Cable(1));
    EXPECT_EQ("14.4K ", s.Speed(1));
    s.Key("Space");
    EXPECT_EQ("8W/Direct    ", s.Cable(1));
    EXPECT_EQ("1.2M  ", s.Speed(1));
    // 8W/Direct at 9600 to RS-232 keeps 9600; then 64K.
    s.Key("Tab", 3);
    s.Choose(0, 3);
    EXPECT_EQ("8W/RS232Modem", s.Cable(2));
    EXPECT_EQ("9600  ", s.Speed(2));
    s.Key("Tab");
    s.Choose(2, 7);
    EXPECT_EQ("64K   ", s.Speed(2));
    // Line 2 chosen at 8 with 2 on line 1: 6.
    s.Key("Left", 2);
    s.Choose(1, 8);
    EXPECT_TRUE(s.Help("TOO MANY OR TOO FEW CONCENTRATORS"));
    EXPECT_EQ("6", s.Count(2));

    // A K/NOD-8 made on the line screen stays one when the screen stores
    // its lines anew.
    ASSERT_TRUE(s.KeyFor("F5", "Configuration of Line:"));
    s.Key("Tab");
    s.Key("Space");
    EXPECT_TRUE(s.At(5, 34, "K/NOD-8   ")) << s.Screen();
    ASSERT_TRUE(s.KeyFor("F4", "Total Concentrators:"));
    // Leaving the count field stores the lines anew.
    s.Key("Tab");
    ASSERT_TRUE(s.KeyFor("F5", "Configuration of Line:"));
    EXPECT_TRUE(s.At(5, 34, "K/NOD-8   ")) << s.Screen();

    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
    EXPECT_EQ(0, s.Build());
    // Line 1 keeps a and b, line 2 takes c and the letters after it.
    EXPECT_EQ("B Vorn_Sorrelband_K/Y_ISA\nL 8W/Direct 14\nC ky 8W/Direct 14 8 a\nC ky 8W/Direct 14 16 b\n"
              "L 8W/RS232Modem 42\nC ky 8W/RS232Modem 9 16 c\nC ky 8W/RS232Modem 9 16 d\n"
              "C ky 8W/RS232Modem 9 16 e\nC ky 8W/RS232Modem 9 16 f\nC ky 8W/RS232Modem 9 16 g\n"
              "C ky 8W/RS232Modem 42 16 h\n",
              Join(Records(s.Conf())));
}

TEST(KyCustom, PciBoardSpeedsAndTheConcentratorRuleOnF5)
{
    Custom s("Vorn_Sorrelband_K/Y_PCI", {{"8W/Direct", 14, {"ka"}}, {"8W/Direct", 14, {}}});
    // The PCI board goes past 1.2M on 8W/Direct.
    s.Key("Tab", 2);
    s.Key("Space");
    EXPECT_EQ("1.843M", s.Speed(1));

    // Its concentrators are K/NOD-16 by default, too slow for that line:
    // F5 on the line screen, on the line number, sets it back.
    ASSERT_TRUE(s.KeyFor("F5", "K/Y Line Configuration"));
    EXPECT_TRUE(s.At(5, 34, "K/NOD-16  ")) << s.Screen();
    EXPECT_EQ(std::string::npos, s.Screen().find("HMX"));
    s.Key("F5");
    EXPECT_TRUE(s.Help("CONCENTRATOR TOO SLOW FOR THE LINE")) << s.Screen();
    EXPECT_TRUE(s.At(5, 34, "TRV/NOD-16"));
    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
    EXPECT_EQ(0, s.Build());
    EXPECT_EQ("B Vorn_Sorrelband_K/Y_PCI\nL 8W/Direct 70\nC trv 8W/Direct 70 16 a\nL 8W/Direct 14\n",
              Join(Records(s.Conf())));
}

} // namespace
