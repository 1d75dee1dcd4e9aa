// The line screen as the administrator uses it: concentrator models and
// their speed rule, HMX module slots, the device limit, and the records
// that every accepted change leaves.
#include "linekit.h"

namespace {

using namespace lines;

// Screen places of the line screen (window at row 3, column 1).
constexpr int HEAD = 4, LINENO_COL = 28, MODEL_COL = 34;
int ConcRow(int n) { return 5 + 2 * (n - 1); }
int SlotCol(int s) { return 16 + 20 * (s - 1); }
int SlotLabelCol(int s) { return 9 + 20 * (s - 1); }

// A TRV/Y ISA board in method Custom, from the board form to its line screen.
struct LineScreen : Session {
    explicit LineScreen(const std::vector<LINE> &lines, const std::string &args = "-i -e")
        : Session(lines::Conf(Board("Vorn_Sorrelband_TRV/Y_ISA", "Custom", lines)), args)
    {
        EXPECT_TRUE(KeyFor("F5", "Total Concentrators:")) << Screen();
        Open();
    }
    void Open() { EXPECT_TRUE(KeyFor("F5", "Configuration of Line:")) << Screen(); }
    std::string Model(int n) const { return Draw(ConcRow(n), MODEL_COL, 10); }
    std::string Slot(int n, int s) const { return Draw(ConcRow(n) + 1, SlotCol(s), 10); }
    bool SlotShown(int n, int s) const { return At(ConcRow(n) + 1, SlotLabelCol(s), "HMX " + std::to_string(s) + ":"); }
    // Chooses item (counted from the top of the list) in an F2 pop-up that
    // starts on item from.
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

TEST(LineScreen, ConcentratorModelsFollowTheLineSpeed)
{
    // Line 1 at 10M with a TRV/NOD-16 carrying two modules; line 2 at 1.2M.
    LineScreen s({{"8W/Direct", 74, {"ta:bc"}}, {"8W/Direct", 14, {"td"}}});
    EXPECT_TRUE(s.At(HEAD, 5, "Configuration of Line: 1  Cable Type:  8W/Direct      Speed:  10M")) << s.Screen();
    EXPECT_TRUE(s.At(ConcRow(1), 7, "Concentrator 1:    Model:  TRV/NOD-16"));
    EXPECT_TRUE(s.At(ConcRow(1) + 1, 9, "HMX 1: PORTS/16ov   HMX 2: PORTS/16ov   HMX 3: None")) << s.Screen();
    EXPECT_EQ(std::make_pair(HEAD, LINENO_COL), s->cursor());
    EXPECT_EQ(" F1=Help      F2=Choice       F3=Nextline       F4=PrevScreen       F5=Continue ", s->row(23));

    // A K/NOD-8 on the 10M line goes back to TRV/NOD-16 when it is left.
    s.Key("Tab");
    s.Key("Space", 2);
    EXPECT_EQ("K/NOD-8   ", s.Model(1));
    size_t bells = s.Bells();
    s.Key("Tab");
    EXPECT_TRUE(s.Help("CONCENTRATOR TOO SLOW FOR THE LINE")) << s.Screen();
    EXPECT_EQ(bells + 1, s.Bells());
    EXPECT_EQ("TRV/NOD-16", s.Model(1));
    EXPECT_EQ(std::make_pair(ConcRow(1), MODEL_COL), s->cursor());
    EXPECT_EQ("PORTS/16ov", s.Slot(1, 1));

    // Line 2 at 1.2M takes a K/NOD-16, which carries no modules.
    s.Key("F3");
    EXPECT_TRUE(s.At(HEAD, 5, "Configuration of Line: 2")) << s.Screen();
    s.Key("Tab");
    s.Key("Space");
    EXPECT_EQ("K/NOD-16  ", s.Model(1));
    s.Key("Tab");
    EXPECT_EQ(std::make_pair(ConcRow(1) + 1, SlotCol(1)), s->cursor());

    // Back on the custom screen line 2 becomes faster than a K/NOD allows;
    // F5 on the line screen, pressed on the line number, still finds it.
    ASSERT_TRUE(s.KeyFor("F4", "Total Concentrators:"));
    s.Key("Tab", 5);
    s.Key("Space");  // 1.2M -> 1.843M
    EXPECT_TRUE(s.At(6, 63, "1.843M")) << s.Screen();
    s.Open();
    EXPECT_EQ(std::make_pair(HEAD, LINENO_COL), s->cursor());
    bells = s.Bells();
    s.Key("F5");
    EXPECT_TRUE(s.Help("CONCENTRATOR TOO SLOW FOR THE LINE")) << s.Screen();
    EXPECT_EQ(bells + 1, s.Bells());
    EXPECT_TRUE(s.At(HEAD, 5, "Configuration of Line: 2")) << s.Screen();
    EXPECT_EQ("TRV/NOD-16", s.Model(1));
    EXPECT_EQ(std::make_pair(ConcRow(1), MODEL_COL), s->cursor());

    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
    EXPECT_EQ(0, s.Build());
    // The concentrator set back keeps 16 ports; the modules stay.
    EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 a\nM ports 16 b\nM ports 16 c\n"
              "L 8W/Direct 70\nC trv 8W/Direct 70 16 d\n",
              Join(Records(s.Conf())));
}

TEST(LineScreen, ModuleChangesAfterASaveAndRemovedModules)
{
    // Mode Manual (no -i): F6 saves the page and opens the ID screen.
    LineScreen s({{"8W/Direct", 74, {"ta:b"}}, {"8W/Direct", 74, {"tc"}}}, "-e");
    EXPECT_EQ("PORTS/16ov", s.Slot(1, 1));
    EXPECT_TRUE(s.SlotShown(1, 2));
    EXPECT_FALSE(s.SlotShown(1, 3));
    EXPECT_EQ(" F1=Help   F2=Choice    F3=Nextline   F4=PrevScreen   F5=Continue   F6=SelectID ", s->row(23));

    // Slot 1 becomes a modem module, slot 2 gets one; slot 3 opens.
    s.Key("Tab", 2);
    s.Key("Space", 3);
    EXPECT_EQ("Modem/8ov ", s.Slot(1, 1));
    s.Key("Tab");
    EXPECT_EQ(std::make_pair(ConcRow(1) + 1, SlotCol(2)), s->cursor());
    s.Choose(0, 5);
    EXPECT_EQ("Modem/4ov ", s.Slot(1, 2));
    EXPECT_TRUE(s.SlotShown(1, 3));

    // F6: the page is saved and the letters shown; after it the new module
    // changes from modem to ports.
    ASSERT_TRUE(s.KeyFor("F6", "ID Selection")) << s.Screen();
    s.Key("q");
    s->waitGone("ID Selection");
    s.Choose(5, 2);
    EXPECT_EQ("PORTS/8ov ", s.Slot(1, 2));
    ASSERT_TRUE(s.KeyFor("F4", "Total Concentrators:"));
    s.Open();
    EXPECT_EQ("Modem/8ov ", s.Slot(1, 1)) << s.Screen();
    EXPECT_EQ("PORTS/8ov ", s.Slot(1, 2));

    // Slot 1 set to None empties and hides the later slots; Esc leaves
    // without a save, and the modules are gone all the same.
    s.Key("Tab", 2);
    s.Choose(4, 0);
    EXPECT_EQ("None      ", s.Slot(1, 1));
    EXPECT_FALSE(s.SlotShown(1, 2));
    ASSERT_TRUE(s.KeyFor("Esc", "Total Concentrators:"));
    s.Open();
    EXPECT_EQ("None      ", s.Slot(1, 1)) << s.Screen();
    EXPECT_FALSE(s.SlotShown(1, 2));

    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
    EXPECT_EQ(0, s.Build());
    EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 a\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 c\n",
              Join(Records(s.Conf())));
}

// A module slot that passes through "None" and back keeps its module when
// the screen is left with Esc: the records hold what the screen shows.
TEST(LineScreen, ModuleBackFromNoneStaysAfterEsc)
{
    const struct {
        const char *road;
        std::vector<std::pair<std::string, int>> keys; // on slot 1: Space times, or F2 from -> to
        std::string box;                                // the custom screen's module box
        std::string slots;                              // the reopened line screen's slots
        std::string modules;                            // the records written (letters given anew)
    } cases[] = {
        {"Space round to None and on", {{"Space", 6}}, "| b-c   |", "HMX 1: PORTS/16ov   HMX 2: PORTS/8ov    HMX 3: None",
         "M ports 16 b\nM ports 8 c\nL 8W/Direct 74\nC trv 8W/Direct 74 16 d\n"},
        {"F2 to None and back", {{"F2", 10}, {"F2", 1}}, "| b     |", "HMX 1: PORTS/16ov   HMX 2: None",
         "M ports 16 b\nL 8W/Direct 74\nC trv 8W/Direct 74 16 c\n"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.road);
        LineScreen s({{"8W/Direct", 74, {"ta:bc8"}}, {"8W/Direct", 74, {"td"}}});
        ASSERT_TRUE(s.Until([&] { return s.Slot(1, 2) == "PORTS/8ov "; })) << s.Screen();
        s.Key("Tab", 2);
        for (const auto &key : k.keys) {
            if (key.first == "Space")
                s.Key("Space", key.second);
            else
                s.Choose(key.second / 10, key.second % 10);
        }
        EXPECT_TRUE(s.Until([&] { return s.Slot(1, 1) == "PORTS/16ov"; })) << s.Screen();
        ASSERT_TRUE(s.KeyFor("Esc", "Total Concentrators:"));
        EXPECT_TRUE(s.Until([&] { return s.Draw(12, 6, 9) == k.box; })) << s.Screen();
        s.Open();
        EXPECT_TRUE(s.Until([&] { return s.At(ConcRow(1) + 1, 9, k.slots); })) << s.Screen();
        ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
        EXPECT_EQ(0, s.Build());
        EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\nL 8W/Direct 74\nC trv 8W/Direct 74 16 a\n" + k.modules,
                  Join(Records(s.Conf())));
    }
}

TEST(LineScreen, ModulesAndTheirSlots)
{
    LineScreen s({{"8W/Direct", 74, {"ta"}}, {"8W/Direct", 74, {"tb"}}});
    // A module in slot 2 while slot 1 is None goes back to None.
    s.Key("Tab", 2);
    EXPECT_FALSE(s.SlotShown(1, 2));
    EXPECT_EQ(std::make_pair(ConcRow(1) + 1, SlotCol(1)), s->cursor());
    s.Choose(0, 1);
    EXPECT_TRUE(s.SlotShown(1, 2));
    s.Key("Tab");
    EXPECT_EQ(std::make_pair(ConcRow(1) + 1, SlotCol(2)), s->cursor());
    // Slot 1 back to None (Space cycles past the last model to None) hides
    // slot 2 again when slot 1 is left.
    s.Key("Left");
    s.Key("Space", 5);
    EXPECT_EQ("None      ", s.Slot(1, 1));
    s.Key("Tab");
    EXPECT_FALSE(s.SlotShown(1, 2));

    // F2 on the line number: the same line stays, the other line's page opens.
    EXPECT_EQ(std::make_pair(HEAD, LINENO_COL), s->cursor());
    s.Choose(0, 0);
    EXPECT_TRUE(s.At(HEAD, 5, "Configuration of Line: 1"));
    s.Choose(0, 1);
    EXPECT_TRUE(s.At(HEAD, 5, "Configuration of Line: 2")) << s.Screen();
    EXPECT_TRUE(s.At(ConcRow(1), 7, "Concentrator 1:    Model:  TRV/NOD-16"));
    s->key("Esc");
    s->key("Esc");
    ASSERT_TRUE(s->waitFor("Board Configuration"));
}

TEST(LineScreen, FourteenDevicesAtMost)
{
    // Seven concentrators with a module each: 14 devices.
    LineScreen s({{"8W/Direct", 74, {"ta:h", "tb:i", "tc:j", "td:k", "te:l", "tf:m", "tg:n"}},
                  {"8W/Direct", 74, {}}});
    s.Key("Tab", 2);
    EXPECT_EQ(std::make_pair(ConcRow(1) + 1, SlotCol(1)), s->cursor());
    // Space is refused even where it would add no device.
    size_t bells = s.Bells();
    s.Key("Space");
    EXPECT_TRUE(s.Help("TOO MANY DEVICES")) << s.Screen();
    EXPECT_EQ(bells + 1, s.Bells());
    EXPECT_EQ("PORTS/16ov", s.Slot(1, 1));
    // F2 to None is taken; then a module fits in again.
    s.Choose(1, 0);
    EXPECT_EQ("None      ", s.Slot(1, 1));
    s.Key("Space");
    EXPECT_EQ("PORTS/16ov", s.Slot(1, 1));
    // At 14 again F2 to a module in an open slot is refused and undone.
    s.Key("Tab");
    bells = s.Bells();
    EXPECT_TRUE(s.KeyFor("F2", "ArrowKeys=Select"));
    s.Key("j");
    s.Key("Enter");
    EXPECT_TRUE(s.Help("TOO MANY DEVICES")) << s.Screen();
    EXPECT_EQ("None      ", s.Slot(1, 2));
    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
    EXPECT_EQ(0, s.Build());
    const std::vector<std::string> recs = Records(s.Conf());
    EXPECT_EQ(7, std::count_if(recs.begin(), recs.end(), [](const std::string &r) { return r[0] == 'M'; }));
}

} // namespace
