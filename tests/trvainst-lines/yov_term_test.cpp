// The Module Configuration screen of Yov boards: the module models, the
// chain drawing, the TTY ID screen and the way on to the build.
#include "linekit.h"

namespace {

using namespace lines;

// Screen places (window at row 5, column 2).
int ModuleRow(int m) { return 6 + m; }
constexpr int MODEL_COL = 43, CHAIN_ROW = 17;

// The chain row from the host adapter's label for the modules' letters.
std::string Chain(const std::string &ids)
{
    std::string s = "Host Adapter ";
    for (char id : ids)
        s += std::string("}--{tty") + id + "xx";
    return s + "|";
}

std::string Model(const Session &s, int m) { return s.Draw(ModuleRow(m), MODEL_COL, 10); }

TEST(ModuleScreen, ModelsChainAndRecords)
{
    Session s(Conf(YovBoard("Vorn_Sorrelband_Yov_ISA", {"pa16"})));
    // Three modules on the board form (Number of PORTS modules).
    s.Key("Tab", 5);
    EXPECT_EQ(std::make_pair(14, 48), s->cursor()) << s.Screen();
    s.Key("Space", 2);
    EXPECT_TRUE(s.At(14, 48, "3"));
    ASSERT_TRUE(s.KeyFor("F5", "Module Configuration")) << s.Screen();
    EXPECT_TRUE(s.At(ModuleRow(1), 26, "PORTS Module 1:  PORTS/16ov")) << s.Screen();
    EXPECT_EQ("PORTS/16ov", Model(s, 3));
    EXPECT_EQ(Chain("abc"), s.Draw(CHAIN_ROW, 10, static_cast<int>(Chain("abc").size()))) << s.Screen();
    EXPECT_EQ("r------7", s.Draw(CHAIN_ROW - 1, 26, 8));
    EXPECT_EQ("|", s.Draw(CHAIN_ROW - 1, 23, 1));
    EXPECT_EQ(" F1=Help             F2=Choice             F4=PrevScreen            F5=Continue ", s->row(23));

    // Module 2 a PORTS/8ovp, module 3 a Modem/4ov; F6 only beeps in mode Auto.
    s.Key("Tab");
    s.Key("Space", 2);
    s.Key("Tab");
    EXPECT_TRUE(s.KeyFor("F2", "ArrowKeys=Select"));
    s.Key("j", 4);
    s.Key("Enter");
    EXPECT_EQ("PORTS/8ovp", Model(s, 2));
    EXPECT_EQ("Modem/4ov ", Model(s, 3));
    size_t bells = s.Bells();
    s.Key("F6");
    EXPECT_EQ(bells + 1, s.Bells());

    // Back on the board form, F5 on the module count keeps the models.
    ASSERT_TRUE(s.KeyFor("F4", "Board Configuration"));
    for (int i = 0; i < 8 && s->cursor() != std::make_pair(14, 48); i++)
        s.Key("Tab");
    EXPECT_EQ(std::make_pair(14, 48), s->cursor()) << s.Screen();
    ASSERT_TRUE(s.KeyFor("F5", "Module Configuration"));
    EXPECT_EQ("PORTS/16ov", Model(s, 1));
    EXPECT_EQ("PORTS/8ovp", Model(s, 2)) << s.Screen();
    EXPECT_EQ("Modem/4ov ", Model(s, 3));

    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
    EXPECT_EQ(0, s.Build());
    EXPECT_EQ("B Vorn_Sorrelband_Yov_ISA\nM ports 16 a\nM ports 9 b\nM modem 4 c\n", Join(Records(s.Conf())));
}

TEST(ModuleScreen, OtherBoardUnconfiguredAndManualIds)
{
    // A Yov board and a TRV/Y board, TTY IDs in mode Manual (no -i).
    Session s(Conf(YovBoard("Vorn_Sorrelband_Yov_PCI", {"pa16", "mb8"}) +
                   Board("Vorn_Sorrelband_TRV/Y_ISA", "Basic", {{"8W/Direct", 74, {"tc"}}, {"8W/Direct", 74, {"td"}}})),
              "-e");
    ASSERT_TRUE(s.KeyFor("F5", "Module Configuration")) << s.Screen();
    EXPECT_EQ("Modem/8ov ", Model(s, 2));
    EXPECT_EQ(Chain("ab"), s.Draw(CHAIN_ROW, 10, static_cast<int>(Chain("ab").size())));
    // No F5 while the other board is not configured; F5 beeps.
    EXPECT_EQ(std::string::npos, s->row(23).find("F5=Continue")) << s->row(23);
    EXPECT_NE(std::string::npos, s->row(23).find("F6=SelectID"));
    size_t bells = s.Bells();
    s.Key("F5");
    EXPECT_EQ(bells + 1, s.Bells());
    EXPECT_EQ(std::string::npos, s.Screen().find("Lvistra"));
    // F6 opens the ID screen of the Yov board.
    ASSERT_TRUE(s.KeyFor("F6", "Select IDs")) << s.Screen();
    EXPECT_NE(std::string::npos, s.Screen().find("Select ID for PORTS module 2:"));
    s.Key("q");
    ASSERT_TRUE(s->waitGone("Select IDs"));

    // The other board configured, F5 goes on to the Lvistra/Altpin screen.
    ASSERT_TRUE(s.KeyFor("Esc", "Board Configuration"));
    ASSERT_TRUE(s.KeyFor("F3", "Installation Method:"));
    ASSERT_TRUE(s.KeyFor("F5", "Basic Configuration"));
    ASSERT_TRUE(s.KeyFor("Esc", "Board Configuration"));
    ASSERT_TRUE(s.KeyFor("F3", "Number of PORTS modules:"));
    ASSERT_TRUE(s.KeyFor("F5", "Module Configuration"));
    EXPECT_EQ(" F1=Help       F2=Choice       F4=PrevScreen      F5=Continue       F6=SelectID ", s->row(23));
    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
    EXPECT_EQ(0, s.Build());
    EXPECT_EQ("B Vorn_Sorrelband_Yov_PCI\nM ports 16 a\nM modem 8 b\n"
              "B Vorn_Sorrelband_TRV/Y_ISA\nL 8W/Direct 74\nC trv 8W/Direct 74 16 c\nL 8W/Direct 74\nC trv 8W/Direct 74 16 d\n",
              Join(Records(s.Conf())));
}

// The module count is what the field showed when it was left, whatever key
// left it: the Module Configuration screen and the file get that many.
TEST(ModuleScreen, CountKeptFromAnyField)
{
    const int COUNT_ROW = 14, COUNT_COL = 48;
    struct CASE {
        const char *road;
        std::vector<std::string> modules; // the board's modules in the file
        int spaces;                       // Space presses on the count field
        int count;                        // the count they give
        std::vector<std::string> keys;    // keys after that, up to F5
        std::string records;              // the records the build writes
    } cases[] = {
        {"raised, left for Config Status", {"pa16"}, 2, 3, {"Tab"}, "M ports 16 a\nM ports 16 b\nM ports 16 c\n"},
        {"raised, then the picture", {"pa16"}, 2, 3, {"F4", "x", "Tab"}, "M ports 16 a\nM ports 16 b\nM ports 16 c\n"},
        {"lowered, left for Config Status", {"pa16", "mb8", "pc8"}, 2, 1, {"Tab"}, "M ports 16 a\n"},
        {"lowered, then the picture", {"pa16", "mb8", "pc8"}, 3, 2, {"F4", "x"}, "M ports 16 a\nM modem 8 b\n"},
    };
    for (const CASE &k : cases) {
        SCOPED_TRACE(k.road);
        Session s(Conf(YovBoard("Vorn_Sorrelband_Yov_ISA", k.modules)));
        s.Key("Tab", 5);
        ASSERT_EQ(std::make_pair(COUNT_ROW, COUNT_COL), s->cursor()) << s.Screen();
        s.Key("Space", k.spaces);
        const int n = k.count;
        const std::string count = std::to_string(n);
        ASSERT_TRUE(s.At(COUNT_ROW, COUNT_COL, count)) << s.Screen();
        for (const std::string &key : k.keys) {
            s.Key(key);
            if (key == "F4") {
                ASSERT_TRUE(s->waitFor("Please press any key when ready: ")) << s.Screen();
            } else if (key == "x") {
                ASSERT_TRUE(s->waitGone("Please press any key when ready: ")) << s.Screen();
            }
        }
        EXPECT_TRUE(s.Until([&] { return s.At(COUNT_ROW, COUNT_COL, count); })) << s.Screen();
        ASSERT_TRUE(s.KeyFor("F5", "Module Configuration")) << s.Screen();
        EXPECT_TRUE(s.Until([&] {
            return s.At(ModuleRow(n), 26, "PORTS Module " + count + ":") && !s.At(ModuleRow(n + 1), 26, "PORTS");
        })) << s.Screen();
        ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
        EXPECT_EQ(0, s.Build());
        EXPECT_EQ("B Vorn_Sorrelband_Yov_ISA\n" + k.records, Join(Records(s.Conf())));
    }
}

} // namespace
