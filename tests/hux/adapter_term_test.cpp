// hux in the simulated system: start-up, Adapter Select and its ends.
#include "huxkit.h"
#include "zelroad.h"

namespace {

// Board memory is read by the board's index within the trva driver, the Yb
// board listed first.
const char MixedHardware[] =
    "board pcyy 0 0x0a 8 1\n"     // Yb ISA, failed
    "board trva 0 0x118 48\n"     // TRV/Y PCI
    "board trva 1 0x010 24\n"     // K/Y ISA
    "board trva 2 0x020 24\n"     // Yov ISA
    "board trva 3 0x023 8\n"      // Yt ISA
    "mem trva 1 0xe10 7 0\n"      // K/Y: concentrator d running, e down
    "mem trva 2 0xc02 1\n"
    "mem trva 2 0x1ac 4 24 255 36\n"
    "mem trva 3 0xc24 1\n";       // a 740

const char YtConf[] = "config_begin\nboard\tVorn_Sorrelband_8t_740_ISA\n\tio 0x320\n\tmem 0x0D0000\n\tnports 8\n"
                      "ttyname ttyr\nprname prr\naltpin 1\nconfig_end\n";

void Mixed(const Sim &sim)
{
    ASSERT_NO_FATAL_FAILURE(Boards(
        sim, {{Family::Pcyy, OneYb()}, {Family::Trva, MixedTrva()}, {Family::Pcyt, YtConf}}, MixedHardware));
}

// List row i (from 0) on the screen.
int ListRow(int i) { return 7 + i; }

// The highlighted row: standout white on red, which the console shows as
// red on white.
bool Highlighted(const Term &t, int i)
{
    const termtest::Cell c = t.cell(ListRow(i), 9);
    return c.fg == RED && c.bg == WHITE;
}

} // namespace

// The detected boards with their state, positions and ports at their
// columns; the cursor wraps; a failed board cannot be chosen.
TEST(HuxAdapter, ListsAMixedSystem)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Mixed(sim));
    Term t(sim, Hux());
    ASSERT_TRUE(t.waitFor("Sorrelband Yov(ISA)")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_EQ("                    Vorn Port Configuration Version 1.5.2                     ", At(t, 1, 1, 78));
    EXPECT_EQ(" Adapter Select ", At(t, 4, 31, 16));
    EXPECT_EQ("         Type                   State               Mod/Conc        #Ports  ", At(t, 5, 2, 76));
    const char *const rows[] = {
        "  1    Sorrelband Yb(ISA)       FAIL                    --              8   ",
        "  2    Sorrelband TRV/Y(PCI)    OK                       3             48   ",
        "  3    Sorrelband K/Y(ISA)      OK                       2             24   ",
        "  4    Sorrelband Yov(ISA)      OK                       2             24   ",
        "  5    Sorrelband Yt 740 (ISA)  OK                      --              8   ",
    };
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(rows[i], At(t, ListRow(i), 2, 76)) << t.screen();
    EXPECT_EQ("       F1=HELP       <ESC>=Abort       Enter=Accept       Arrows=Selection      ", t.row(23));

    // FAIL in blue on black even on the highlighted row, OK in green.
    for (int i = 0; i < 5; i++) {
        const termtest::Cell st = t.cell(ListRow(i), 34);
        EXPECT_EQ(i == 0 ? BLUE : GREEN, st.fg) << i;
        EXPECT_EQ(BLACK, st.bg) << i;
        EXPECT_FALSE(st.reverse) << i;
        EXPECT_EQ(i == 0, Highlighted(t, i)) << i;
    }
    EXPECT_EQ(WHITE, t.cell(23, 7).fg);
    EXPECT_EQ(RED, t.cell(23, 7).bg);

    t.type("k"); // wraps to the last row
    ASSERT_TRUE(WaitUntil(t, [&] { return Highlighted(t, 4) && !Highlighted(t, 0); })) << t.screen();
    t.key("Down"); // and back to the first
    ASSERT_TRUE(WaitUntil(t, [&] { return Highlighted(t, 0) && !Highlighted(t, 4); })) << t.screen();

    t.key("Enter"); // the failed board: its help, then the list again
    ASSERT_TRUE(t.waitFor("BOARD NOT RUNNING")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitGone("BOARD NOT RUNNING")) << t.screen();
    EXPECT_TRUE(Highlighted(t, 0));

    t.type("jj"); // the K/Y board: its concentrators' states
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("K/Y Module Select")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_EQ(GREEN, t.cell(11, 15).bg) << "d running, the cursor on it\n" << t.screen();
    EXPECT_EQ(BLUE, t.cell(11, 23).bg) << "e down";

    t.key("Esc");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_EQ((std::vector<std::string>{"total_boards=5, pcyy=1, trva=4, kol=0"}), LogLines(sim, "total_boards"));
    std::vector<std::string> afd = LogLines(sim, "afd=");
    ASSERT_EQ(5u, afd.size());
    const char *const words[] = {", board=12, 0", ", board=430, 0", ", board=20, 0", ", board=40, 0", ", board=43, 0"};
    for (size_t i = 0; i < 5; i++)
        EXPECT_NE(std::string::npos, afd[i].find(words[i])) << afd[i];
    EXPECT_EQ((std::vector<std::string>{"rw.rw_data[0] = 4, module_id[0] = 16ov",
                                        "rw.rw_data[1] = 18, module_id[1] = 8ov ",
                                        "rw.rw_data[2] = ff, module_id[2] = 0xff",
                                        "rw.rw_data[3] = 24, module_id[3] = 16ov"}),
              LogLines(sim, "rw.rw_data"));
    EXPECT_EQ((std::vector<std::string>{"cp /etc/inittab /etc/vorn/inittab.hux"}), LogLines(sim, "cp "));
    EXPECT_EQ(sim.read("/etc/inittab"), sim.read("/etc/vorn/inittab.hux"));
}

// q and Q leave too; -d, -l and -o change nothing; the log starts empty.
TEST(HuxAdapter, LeavesWithStatusZero)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Mixed(sim));
    sim.write("/etc/vorn/huxlog", "an old run\n");
    for (const char *how : {"q", "Q"}) {
        Term t(sim, Hux("-d -l -o"));
        ASSERT_TRUE(t.waitFor("Sorrelband Yov(ISA)")) << t.screen();
        t.type(how);
        EXPECT_EQ(0, t.wait()) << how;
        EXPECT_TRUE(t.lineModeSane()) << how;
        EXPECT_EQ(std::string::npos, sim.read("/etc/vorn/huxlog").find("an old run"));
    }
}

// A driver that refuses to count its boards adds none, the others' boards
// are listed; a pcyy driver that counts 0 boards still has its family
// files read (their rows counted among the configured ones).
TEST(HuxAdapter, DriversThatCountNoBoards)
{
    Sim sim;
    const std::string trva = "board trva 0 0x118 48\nboard trva 1 0x010 24\nboard trva 2 0x020 24\nmem trva 2 0xc02 1\n";
    ASSERT_NO_FATAL_FAILURE(Boards(sim, {{Family::Pcyy, OneYb()}, {Family::Trva, MixedTrva()}}, ""));
    struct Case {
        std::string hardware;
        const char *total, *rows, *first;
    };
    const Case cases[] = {
        {"fail trva getnbd\nboard pcyy 0 0x0a 8\n" + trva, "total_boards=1, pcyy=1, trva=0, kol=0",
         "slot=0, boards=1, adapters=1", "Sorrelband Yb(ISA)"},
        {"fail pcyy getnbd\nboard pcyy 0 0x0a 8\n" + trva, "total_boards=3, pcyy=0, trva=3, kol=0",
         "slot=0, boards=3, adapters=3", "Sorrelband TRV/Y(PCI)"},
        {trva, "total_boards=3, pcyy=0, trva=3, kol=0", "slot=0, boards=3, adapters=4", "Sorrelband TRV/Y(PCI)"},
    };
    for (const Case &c : cases) {
        sim.write("/etc/simsys/hardware", c.hardware);
        Term t(sim, Hux());
        ASSERT_TRUE(t.waitFor(" Adapter Select ")) << t.screen();
        ASSERT_TRUE(t.waitAt(ListRow(0), 9, c.first)) << c.total << "\n" << t.screen();
        t.type("q");
        EXPECT_EQ(0, t.wait());
        EXPECT_EQ((std::vector<std::string>{c.total}), LogLines(sim, "total_boards"));
        const std::vector<std::string> rows = LogLines(sim, "slot=");
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(c.rows, rows[0]) << c.total;
    }
}

// More boards than the list's 14 rows: the list scrolls with the cursor.
// Each name is printed whole, the state column going over its end.
TEST(HuxAdapter, LongListScrollsAndShowsWholeNames)
{
    Sim sim;
    std::string conf = "config_begin\n", hardware;
    for (int i = 0; i < 16; i++) {
        conf += "board\tVorn_Sorrelband_8b_ISA(EIA-232/RS-422)\n\tnports 8\n";
        const char *word = i == 0 ? "0x1c0" : i == 1 || i == 15 ? "0x1cb" : "0x0a";
        hardware += "board pcyy " + std::to_string(i) + " " + word + " 8" + (i == 15 ? " 1" : "") + "\n";
    }
    conf += "ttyname ttyi\nprname pri\nconfig_end\n";
    ASSERT_NO_FATAL_FAILURE(Boards(sim, {{Family::Pcyy, OneYb()}}, hardware));
    sim.write("/etc/vorn/pcyy/pcyyconf", conf);
    Term t(sim, Hux());
    ASSERT_TRUE(t.waitFor(" Adapter Select ")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    auto yb = [](int n) {
        const std::string num = std::to_string(n);
        return "  " + num + std::string(5 - num.size(), ' ') +
               "Sorrelband Yb(ISA)       OK                      --              8   ";
    };
    EXPECT_EQ("  1    Sorrelband COMYD(UNKNOWN)OK                      --              8   ", At(t, ListRow(0), 2, 76))
        << t.screen();
    EXPECT_EQ("  2    Sorrelband  - PCY?(UNKNOWOK                      --              8   ", At(t, ListRow(1), 2, 76));
    EXPECT_EQ(yb(14), At(t, ListRow(13), 2, 76));
    EXPECT_EQ(std::string::npos, t.row(ListRow(14)).find("15")) << "14 rows shown\n" << t.screen();

    t.type("k"); // to the last board: the list shows boards 3 to 16
    ASSERT_TRUE(WaitUntil(t, [&] { return Highlighted(t, 13) && At(t, ListRow(0), 2, 6) == "  3   "; })) << t.screen();
    EXPECT_EQ("  16   Sorrelband  - PCY?(UNKNOWFAIL                    --              8   ", At(t, ListRow(13), 2, 76));
    EXPECT_EQ(yb(15), At(t, ListRow(12), 2, 76));
    for (int i = 0; i < 13; i++)
        EXPECT_FALSE(Highlighted(t, i)) << i;
    t.type("k"); // up one: the view stays
    ASSERT_TRUE(WaitUntil(t, [&] { return Highlighted(t, 12) && !Highlighted(t, 13); })) << t.screen();
    EXPECT_EQ("  3   ", At(t, ListRow(0), 2, 6));
    t.key("Down");
    t.key("Down"); // past the last to the first: boards 1 to 14 again
    ASSERT_TRUE(WaitUntil(t, [&] { return Highlighted(t, 0) && At(t, ListRow(0), 2, 6) == "  1   "; })) << t.screen();
    EXPECT_EQ(yb(14), At(t, ListRow(13), 2, 76));
    t.key("Esc");
    EXPECT_EQ(0, t.wait());
}

// A board that a new user installs from the menu, with no hardware file:
// the drivers answer with what the relink derived from the family file, so
// the list shows it running and the Ports item opens its group.
TEST(HuxAdapter, BoardInstalledFromTheMenuWithoutAHardwareFile)
{
    Sim sim;
    Term t(sim, {"/usr/bin/zel"});
    ASSERT_NO_FATAL_FAILURE(termtest::ZelMainMenu(t));
    ASSERT_NO_FATAL_FAILURE(termtest::ZelInstallYt(t));

    t.type("p"); // Ports
    ASSERT_TRUE(t.waitFor(" Adapter Select ", 30000)) << t.screen();
    const char row[] = "  1    Sorrelband Yt(ISA)       OK                      --              8   ";
    ASSERT_TRUE(t.waitAt(ListRow(0), 2, row)) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    EXPECT_EQ(std::string(76, ' '), At(t, ListRow(1), 2, 76)) << "one board";
    EXPECT_TRUE(Highlighted(t, 0));
    const termtest::Cell ok = t.cell(ListRow(0), 34);
    EXPECT_EQ(GREEN, ok.fg);
    EXPECT_EQ(BLACK, ok.bg);
    EXPECT_FALSE(ok.reverse);

    t.key("Enter"); // its one group: the board's eight ports
    ASSERT_TRUE(t.waitFor(" Port Configuration ", 60000)) << t.screen();
    ASSERT_TRUE(t.waitAt(13, 3, "ttyt1h")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    EXPECT_EQ("ttyt1a", At(t, 6, 3, 6)) << t.screen();
    EXPECT_EQ(std::string(8, ' '), At(t, 14, 3, 8)) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor(" Adapter Select ")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("Release Notes")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.type("q");
    EXPECT_EQ(0, t.wait()) << t.screen();
    EXPECT_FALSE(sim.exists("/etc/simsys/hardware"));
    EXPECT_TRUE(sim.exists("/etc/simsys/hardware.derived"));
    const std::string conf = sim.read("/etc/vorn/trva/PCYT11A.conf");
    EXPECT_EQ(8 * 9, std::count(conf.begin(), conf.end(), '\n')) << conf;
    EXPECT_EQ((std::vector<std::string>{"total_boards=1, pcyy=0, trva=1, kol=0"}), LogLines(sim, "total_boards"));
}

// Behind a Yb board the Yov board's modules are read from the trva driver's
// own board: the Yov screen shows the module that is there in green and the
// one that is not in blue.
TEST(HuxAdapter, YovModulesReadBehindAYbBoard)
{
    Sim sim;
    std::string hardware = MixedHardware;
    hardware.replace(hardware.find("0x1ac 4 24 255 36"), 17, "0x1ac 4 255");
    ASSERT_NO_FATAL_FAILURE(Boards(sim, {{Family::Pcyy, OneYb()}, {Family::Trva, MixedTrva()}}, hardware));
    Term t(sim, Hux());
    ASSERT_TRUE(t.waitAt(ListRow(3), 2, "  4    Sorrelband Yov(ISA)      OK  ")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    t.type("jjj");
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("Yov Module Select")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_EQ("ttyf", At(t, 13, 32, 4)) << t.screen();
    EXPECT_EQ("ttyg", At(t, 13, 40, 4));
    EXPECT_EQ("16ov", At(t, 15, 32, 4));
    EXPECT_EQ("M8ov", At(t, 15, 40, 4));
    const struct {
        int row, col, fg, bg;
        bool blink;
    } cells[] = {
        {13, 32, WHITE, RED, true},    // the cursor on the module that is there
        {13, 40, BLUE, BLACK, false},  // the module that is not
        {15, 32, GREEN, BLACK, false}, // their kinds
        {15, 40, BLUE, BLACK, false},
    };
    for (const auto &c : cells) {
        const termtest::Cell x = t.cell(c.row, c.col);
        EXPECT_TRUE(x.fg == c.fg && x.bg == c.bg && x.blink == c.blink)
            << c.row << "," << c.col << "\n" << t.dump({{c.row, c.col}});
    }
    t.type("Q");
    EXPECT_EQ(0, t.wait());
}
