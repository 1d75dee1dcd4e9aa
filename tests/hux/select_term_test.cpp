// hux in the simulated system: the K/Y, TRV/Y, Yov, T1 bank and port-group
// screens, the probes of the device nodes and the group's module files.
#include "huxkit.h"

namespace {

const char SelectHardware[] = "board trva 0 0x118 48\n"  // TRV/Y PCI
                              "board trva 1 0x010 24\n"  // K/Y ISA
                              "board trva 2 0x020 24\n"  // Yov ISA
                              "mem trva 0 0xe10 7\n"     // concentrator a running
                              "mem trva 0 0xe18 0\n"     // c (line 2) down
                              "mem trva 1 0xe10 7 0\n"   // d running, e down
                              "mem trva 2 0xc02 1\n"
                              "mem trva 2 0x1ac 4 255\n"; // module f 16ov, g none

void Select(const Sim &sim) { Boards(sim, {{Family::Trva, MixedTrva()}}, SelectHardware); }

// From the list, row `row` (from 0) chosen.
void Choose(Term &t, int row, const std::string &screen)
{
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    for (int i = 0; i < row; i++)
        t.type("j");
    t.key("Enter");
    ASSERT_TRUE(t.waitFor(screen)) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
}

bool Blinks(const Term &t, int r, int c) { return t.cell(r, c).blink; }

void Colour(const Term &t, int r, int c, int fg, int bg, bool blink)
{
    const termtest::Cell x = t.cell(r, c);
    EXPECT_EQ(fg, x.fg) << r << "," << c << "\n" << t.screen();
    EXPECT_EQ(bg, x.bg) << r << "," << c;
    EXPECT_EQ(blink, x.blink) << r << "," << c;
}

// Lines of a module port file: its blocks of nine lines.
size_t Blocks(const Sim &sim, const std::string &path)
{
    const std::string text = sim.read(path);
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) / 9;
}

const char PortForm[] = "F6=gettydefs";

// hux with a T1 modem bank behind concentrator d of the K/Y board.
std::vector<std::string> WithT1Bank() { return {"/bin/sh", "-c", ": >/dev/t1mbd31; exec /usr/bin/hux"}; }

// From the list, the K/Y board's first concentrator: its bank screen.
void OpenBank(Term &t)
{
    ASSERT_NO_FATAL_FAILURE(Choose(t, 1, "K/Y Module Select"));
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("T1 Modem bank tty Select")) << t.screen();
}

} // namespace

// Positions in green, those whose concentrator is down in black on blue,
// the cursor blinking; Enter probes the nodes, warns of a down
// concentrator, builds the group's files once; Esc in the form comes back.
TEST(HuxSelectScreens, KY)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Select(sim));
    Term t(sim, Hux());
    ASSERT_NO_FATAL_FAILURE(Choose(t, 1, "K/Y Module Select"));
    EXPECT_EQ(" Vorn_Sorrelband_K/Y_ISA Adapter 2", At(t, 7, 30, 34)) << t.screen();
    EXPECT_EQ("Line 1", At(t, 11, 4, 6));
    EXPECT_EQ("Line 2", At(t, 16, 4, 6));
    EXPECT_EQ("ttyd", At(t, 11, 15, 4));
    EXPECT_EQ("ttye", At(t, 11, 23, 4));
    EXPECT_EQ("    F1=Help    <ESC>=Abort    F4=PrevPage    Enter=Accept    Arrows=Selection   ", t.row(23));
    Colour(t, 11, 15, BLACK, GREEN, true);
    Colour(t, 11, 23, BLACK, BLUE, false);
    // The diagram beside the cursor: the line to the next box and that box
    // in white on black, never blinking.
    for (auto [r, c] : {std::pair{11, 20}, {11, 21}, {11, 22}, {10, 22}, {12, 22}, {11, 27}})
        Colour(t, r, c, WHITE, BLACK, false);
    t.type("l");
    ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 11, 23) && !Blinks(t, 11, 15); })) << t.screen();
    Colour(t, 11, 23, BLACK, BLUE, true);
    Colour(t, 11, 15, GREEN, BLACK, false);

    t.key("Enter");
    ASSERT_TRUE(t.waitFor("CONCENTRATOR NOT RUNNING")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor(PortForm)) << t.screen();
    EXPECT_EQ(8u, Blocks(sim, "/etc/vorn/trva/KY21B.conf"));
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("K/Y Module Select")) << t.screen();
    ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 11, 23); })) << t.screen();
    t.key("Enter"); // the same group again: not extracted again
    ASSERT_TRUE(t.waitFor("CONCENTRATOR NOT RUNNING")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitFor(PortForm)) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("K/Y Module Select")) << t.screen();
    t.key("F4");
    ASSERT_TRUE(t.waitGone("K/Y Module Select")) << t.screen();
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.key("Esc");
    EXPECT_EQ(0, t.wait());
    EXPECT_TRUE(t.lineModeSane());
    EXPECT_EQ((std::vector<std::string>{"test_port=/dev/ttye09", "test_port=/dev/t1mbe31",
                                        "test_port=/dev/ttye09", "test_port=/dev/t1mbe31"}),
              LogLines(sim, "test_port="));
    EXPECT_EQ((std::vector<std::string>{"1:maketable[1][1][2] = 0", "1:maketable[1][1][2] = 1"}),
              LogLines(sim, "1:maketable"));
    EXPECT_EQ((std::vector<std::string>{"boardtype=2", "boardtype=2", "boardtype=2"}), LogLines(sim, "boardtype="));
}

namespace {

// A line board of the TRVA family at io/mem: its line-1 and line-2
// concentrators, one ID letter each.
std::string LineBoard(const std::string &name, const std::string &iomem, const std::string &line1,
                      const std::string &line2)
{
    const bool trv = name.find("TRV") != std::string::npos;
    const std::string speed = trv ? "74" : "14";
    std::string b = "board\t" + name + "\n" + iomem + "\tmethod " + (trv ? "Custom" : "Basic") + "\n\tstatus Yes\n";
    const std::string lines[] = {line1, line2};
    for (int l = 0; l < 2; l++) {
        b += "\tline " + std::to_string(l) + "\n\t\tcable 8W/Direct\n\t\tspeed " + speed + "\n";
        for (char id : lines[l])
            b += std::string("\t\tconc ") + (trv ? "trv" : "ky") + "\n\t\t\tconnect 8W/Direct\n\t\t\tspeed " + speed +
                 "\n\t\t\tnports 8\n\t\t\tid " + id + "\n";
    }
    return b;
}

} // namespace

// Each board keeps its own view of its lines: a board opened after another
// was scrolled to its far concentrators shows its own from the first.
TEST(HuxSelectScreens, ViewsBelongToTheBoardShown)
{
    Sim sim;
    const std::string pci = "\tio 0x0\n\tmem 0x0\n";
    ASSERT_NO_FATAL_FAILURE(Boards(
        sim,
        {{Family::Trva,
          "config_begin\n" +
              LineBoard("Vorn_Sorrelband_K/Y_ISA", "\tio 0x108\n\tmem 0xd0000\n", "abcdefghijk", "l") +
              LineBoard("Vorn_Sorrelband_K/Y_ISA", "\tio 0x118\n\tmem 0xd8000\n", "mno", "p") +
              LineBoard("Vorn_Sorrelband_TRV/Y_PCI", pci, "abcdefghij", "") +
              LineBoard("Vorn_Sorrelband_TRV/Y_PCI", pci, "mno", "") + "ttyname tty\nprname pr\naltpin 0\nconfig_end\n"}},
        "board trva 0 0x010 96\nboard trva 1 0x010 32\nboard trva 2 0x118 80\nboard trva 3 0x118 24\n"));
    Term t(sim, Hux());
    struct Case {
        int first, second; // list rows of the scrolled board and the next one
        const char *screen;
        int row;             // screen row of line 1's labels
        const char *farLeft; // the scrolled line's first label shown
    };
    for (const Case &c : {Case{0, 1, "K/Y Module Select", 11, "ttyd"}, Case{2, 3, "TRV/Y Module Select", 9, "ttyc"}}) {
        ASSERT_NO_FATAL_FAILURE(Choose(t, c.first, c.screen));
        t.type("h"); // from the first position to the last
        ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, c.row, 71) && At(t, c.row, 15, 4) == c.farLeft; }))
            << t.screen();
        t.key("F4");
        ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
        ASSERT_TRUE(t.waitIdle()) << t.screen();
        for (int i = c.first; i < c.second; i++)
            t.type("j");
        t.key("Enter"); // the cursor kept, cut to this board's last position
        ASSERT_TRUE(t.waitFor(c.screen)) << t.screen();
        ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, c.row, 31); })) << t.screen();
        EXPECT_EQ("ttym", At(t, c.row, 15, 4)) << c.screen << "\n" << t.screen();
        EXPECT_EQ("ttyn", At(t, c.row, 23, 4)) << c.screen;
        EXPECT_EQ("ttyo", At(t, c.row, 31, 4)) << c.screen;
        t.key("F4");
        ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
        ASSERT_TRUE(t.waitIdle()) << t.screen();
        for (int i = 0; i < c.second; i++)
            t.type("k");
    }
    t.key("Esc");
    EXPECT_EQ(0, t.wait());
}

// Concentrators on a row per line with their modules below; a module's
// ports by the nodes present; the board's total stays in the list.
TEST(HuxSelectScreens, TRV)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Select(sim));
    Term t(sim, Hux());
    ASSERT_NO_FATAL_FAILURE(Choose(t, 0, "TRV/Y Module Select"));
    EXPECT_EQ(" Sorrelband TRV/Y(PCI) Adapter 1", At(t, 7, 30, 32)) << t.screen();
    EXPECT_EQ("Line 1", At(t, 9, 4, 6));
    EXPECT_EQ("Line 2", At(t, 16, 4, 6));
    EXPECT_EQ("ttya", At(t, 9, 15, 4));
    EXPECT_EQ("ttyb", At(t, 10, 15, 4));
    EXPECT_EQ("ttyc", At(t, 16, 15, 4));
    Colour(t, 9, 15, BLACK, GREEN, true);
    Colour(t, 10, 15, GREEN, BLACK, false);
    Colour(t, 16, 15, BLACK, BLUE, false);
    struct Step {
        const char *key;
        int row;
    };
    for (const Step &s : {Step{"j", 10}, Step{"Down", 16}, Step{"k", 10}, Step{"Up", 9}, Step{"Down", 10}}) {
        if (std::string(s.key).size() == 1)
            t.type(s.key);
        else
            t.key(s.key);
        ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, s.row, 15); })) << s.key << "\n" << t.screen();
    }
    t.key("Enter");
    ASSERT_TRUE(t.waitFor(PortForm)) << t.screen();
    EXPECT_EQ(16u, Blocks(sim, "/etc/vorn/trva/TRV11B.conf"));
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("TRV/Y Module Select")) << t.screen();
    t.key("F4");
    EXPECT_TRUE(t.waitAt(7, 72, " 48"));
    t.type("q");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ((std::vector<std::string>{"test_port=/dev/ttyb10", "test_port=/dev/t1mbb31"}), LogLines(sim, "test_port="));
}

// Modules beside the host adapter with their configured kinds, coloured by
// what the board reports; a failed module read makes the board FAIL.
TEST(HuxSelectScreens, Yov)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Select(sim));
    {
        Term t(sim, Hux());
        ASSERT_NO_FATAL_FAILURE(Choose(t, 2, "Yov Module Select"));
        EXPECT_EQ(" Vorn_Sorrelband_Yov_ISA Adapter 1", At(t, 7, 30, 34)) << t.screen();
        EXPECT_EQ("Host Adapter", At(t, 13, 16, 12));
        EXPECT_EQ("ttyf", At(t, 13, 32, 4));
        EXPECT_EQ("ttyg", At(t, 13, 40, 4));
        EXPECT_EQ("16ov", At(t, 15, 32, 4));
        EXPECT_EQ("M8ov", At(t, 15, 40, 4));
        Colour(t, 13, 32, WHITE, RED, true); // the cursor
        Colour(t, 13, 40, BLUE, BLACK, false);
        t.type("l");
        ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 13, 40); })) << t.screen();
        t.key("Left");
        ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 13, 32); })) << t.screen();
        t.key("Enter");
        ASSERT_TRUE(t.waitFor(PortForm)) << t.screen();
        EXPECT_EQ(16u, Blocks(sim, "/etc/vorn/trva/YOV11A.conf"));
        t.key("Esc");
        ASSERT_TRUE(t.waitFor("Yov Module Select")) << t.screen();
        t.type("Q");
        EXPECT_EQ(0, t.wait());
        EXPECT_EQ((std::vector<std::string>{"module = 16ov"}), LogLines(sim, "module ="));
    }
    // A failed memory read, or an alive byte of 0, makes the board FAIL.
    for (const char *failing : {"fail trva 2 rwmem\n", "mem trva 2 0xc02 0\n"}) {
        sim.write("/etc/simsys/hardware", std::string(SelectHardware) + failing);
        Term t(sim, Hux());
        ASSERT_TRUE(t.waitFor("Sorrelband Yov(ISA)")) << t.screen();
        EXPECT_TRUE(t.waitAt(9, 34, "FAIL")) << failing;
        EXPECT_EQ(std::string(failing).find("fail") == 0 ? std::vector<std::string>{"module_id[all] = BAD "}
                                                          : std::vector<std::string>{},
                  LogLines(sim, "module_id[all]"));
        t.type("jj");
        t.key("Enter");
        ASSERT_TRUE(t.waitFor("BOARD NOT RUNNING")) << t.screen();
        t.type(" ");
        ASSERT_TRUE(t.waitGone("BOARD NOT RUNNING"));
        t.type("q");
        EXPECT_EQ(0, t.wait());
    }
}

// A concentrator with a T1 modem bank: its two halves; the second is 8 ports
// numbered from 17; Esc in the form reopens the bank screen.
TEST(HuxSelectScreens, T1Bank)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Select(sim));
    Term t(sim, WithT1Bank());
    ASSERT_NO_FATAL_FAILURE(OpenBank(t));
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_EQ(" T1 Modem bank tty Select ", At(t, 5, 31, 26));
    EXPECT_EQ("Select:", At(t, 11, 4, 7));
    EXPECT_EQ("ttyd01-ttyd16", At(t, 11, 15, 13));
    EXPECT_EQ("ttyd17-ttyd24", At(t, 11, 32, 13));
    Colour(t, 11, 15, BLACK, GREEN, true);
    Colour(t, 11, 32, GREEN, BLACK, false);
    t.type("l");
    ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 11, 32) && !Blinks(t, 11, 15); })) << t.screen();
    t.key("Enter");
    ASSERT_TRUE(t.waitFor(PortForm)) << t.screen();
    EXPECT_EQ(8u, Blocks(sim, "/etc/vorn/trva/KY21b.conf"));
    EXPECT_NE(std::string::npos, t.screen().find("ttyd17")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("T1 Modem bank tty Select")) << t.screen();
    ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 11, 32); })) << t.screen();
    t.key("F4");
    ASSERT_TRUE(t.waitFor("K/Y Module Select")) << t.screen();
    t.key("F4");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.type("k");
    t.key("Enter"); // the TRV/Y board opens on its own screen
    ASSERT_TRUE(t.waitFor("TRV/Y Module Select")) << t.screen();
    t.key("Esc");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ((std::vector<std::string>{"1:maketable[1][1][3] = 0"}), LogLines(sim, "1:maketable"));
}

// Large Umbrelix boards are chosen in groups of 16 ports: two groups on a
// 30-port board, the second of 14; four on a 64-port board.
TEST(HuxSelectScreens, PortGroups)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Boards(sim, {{Family::Trva, MixedTrva()}},
                                   "board trva 0 0x139 30\nboard trva 1 0x139 64\n"));
    sim.write("/etc/vorn/trva/sb6400conf", "config_begin\nboard\tVorn_Umbrelix_RAS_30_E1\n\tnports 30\n"
                                           "board\tVorn_Umbrelix_RAS_60_E1\n\tnports 64\n"
                                           "ttyname ttyh\nprname prh\nconfig_end\n");
    Term t(sim, Hux());
    ASSERT_NO_FATAL_FAILURE(Choose(t, 0, "Umbrelix RAS Board 1"));
    EXPECT_EQ(" Umbrelix RAS Board 1 ", At(t, 5, 31, 22));
    EXPECT_EQ("Select:", At(t, 11, 3, 7));
    EXPECT_EQ("ttyh1_01-", At(t, 11, 15, 9));
    EXPECT_EQ("ttyh1_16", At(t, 12, 15, 8));
    EXPECT_EQ("ttyh1_17-", At(t, 11, 32, 9));
    EXPECT_EQ("ttyh1_30", At(t, 12, 32, 8));
    EXPECT_EQ(std::string::npos, t.screen().find("ttyh1_33")) << t.screen();
    Colour(t, 11, 15, BLACK, GREEN, true);
    Colour(t, 11, 32, GREEN, BLACK, false);
    t.key("Down");
    ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 11, 32); })) << t.screen();
    t.key("Enter");
    ASSERT_TRUE(t.waitFor(PortForm)) << t.screen();
    EXPECT_EQ(14u, Blocks(sim, "/etc/vorn/trva/SB640011B.conf"));
    EXPECT_NE(std::string::npos, t.screen().find("ttyh1_17")) << t.screen();
    t.key("Esc"); // back to the list
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.type("j");
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("Umbrelix RAS Board 2")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_EQ("ttyh2_49-", At(t, 11, 66, 9));
    EXPECT_EQ("ttyh2_60", At(t, 12, 66, 8));
    EXPECT_EQ("ttyh2_32", At(t, 12, 32, 8));
    EXPECT_TRUE(Blinks(t, 11, 32)); // the group chosen last
    t.key("Up");
    ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 11, 15); })) << t.screen();
    t.key("Up"); // from group 1 to the last
    ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 11, 66); })) << t.screen();
    t.key("Enter");
    ASSERT_TRUE(t.waitFor(PortForm)) << t.screen();
    EXPECT_EQ(12u, Blocks(sim, "/etc/vorn/trva/SB640021D.conf"));
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.key("Esc");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ((std::vector<std::string>{"UBRconf() return = 2", "UBRconf() return = 4"}), LogLines(sim, "UBRconf()"));
}

// Single-card boards of the trva driver: a Corvinth board's ports are
// named by its place among the Corvinth boards; a 6400 board's family file
// is read from /etc/vora when /etc/vorn has none.
TEST(HuxSelectScreens, CorvinthAnd6400Boards)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Boards(sim,
                                   {{Family::Pcyy, OneYb()},
                                    {Family::Corv, "config_begin\nboard\tCorvinth_Yw_16\n\tio 0x0\n\tmem 0x0D0000\n"
                                                   "\tnports 16\nboard\tCorvinth_Yw_8\n\tio 0x0\n\tmem 0x0D0000\n"
                                                   "\tnports 8\nttyname tty\nprname pr\nconfig_end\n"}},
                                   "board pcyy 0 0x0a 8\nboard trva 0 0x138 8\nboard trva 1 0x130 16\n"
                                   "board trva 2 0x130 8\n"));
    sim.remove("/etc/vorn/trva/sb6400conf");
    sim.write("/etc/vora/sb6400conf",
              "config_begin\nboard\tVorn_Sorrelband_8h_PCI\n\tnports 8\nttyname ttyq\nprname prq\nconfig_end\n");
    Term t(sim, Hux());
    struct Case {
        int row;
        const char *first, *last, *conf;
    };
    for (const Case &c : {Case{3, "ttya010", "ttya017", "/etc/vorn/trva/CRYY21A.conf"},
                          Case{1, "ttyq1a ", "ttyq1h ", "/etc/vorn/trva/SB640011A.conf"}}) {
        ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
        ASSERT_TRUE(t.waitIdle()) << t.screen();
        t.press("j", c.row);
        t.key("Enter");
        ASSERT_TRUE(t.waitFor(PortForm)) << t.screen();
        ASSERT_TRUE(t.waitAt(13, 3, c.last)) << t.screen();
        EXPECT_EQ(c.first, At(t, 6, 3, 7)) << t.screen();
        EXPECT_EQ("       ", At(t, 14, 3, 7));
        EXPECT_EQ(8u, Blocks(sim, c.conf));
        t.key("Esc");
        ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
        ASSERT_TRUE(t.waitIdle()) << t.screen();
        t.press("k", c.row);
    }
    t.key("Esc");
    EXPECT_EQ(0, t.wait());
}

// A single-card board that reports more than 16 ports is edited as its first
// 16: the group's module files hold 16 ports.
TEST(HuxSelectScreens, AtMostSixteenPorts)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Boards(sim, {{Family::Pcyy, OneYb()}}, "board pcyy 0 0x0a 32\n"));
    Term t(sim, Hux());
    ASSERT_TRUE(t.waitFor("Sorrelband Yb(ISA)")) << t.screen();
    t.key("Enter");
    ASSERT_TRUE(t.waitFor(PortForm, 60000)) << t.screen();
    EXPECT_EQ(16u, Blocks(sim, "/etc/vorn/pcyy/PCYY11A.conf"));
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
}

// A bank half chosen is kept while its board's group is open: Esc in the
// form reopens the bank screen on that half, the other half opens with its
// own port names; once applied, the next board opens its own screen with
// its own port numbers.
TEST(HuxSelectScreens, T1BankKeptForItsBoardOnly)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Select(sim));
    Term t(sim, WithT1Bank());
    ASSERT_NO_FATAL_FAILURE(OpenBank(t));
    t.type("l");
    ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 11, 32) && !Blinks(t, 11, 15); })) << t.screen();
    t.key("Enter");
    ASSERT_TRUE(t.waitFor(PortForm)) << t.screen();
    ASSERT_TRUE(t.waitAt(6, 3, "ttyd17")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("T1 Modem bank tty Select")) << "the bank is open again\n" << t.screen();
    ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 11, 32) && !Blinks(t, 11, 15); })) << t.screen();
    t.type("h");
    ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 11, 15) && !Blinks(t, 11, 32); })) << t.screen();
    t.key("Enter");
    ASSERT_TRUE(t.waitFor(PortForm)) << t.screen();
    ASSERT_TRUE(WaitUntil(t, [&] { return At(t, 6, 3, 6) == "ttyd01" && At(t, 21, 3, 6) == "ttyd16"; }))
        << t.screen();
    t.key("Right");
    t.type(" ");
    ASSERT_TRUE(t.waitFor("ttyd01   Term Enable")) << t.screen();
    t.key("F5");
    ASSERT_TRUE(t.waitFor("Do you want to make the changes now (y/n) ?")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();

    t.type("k");
    t.key("Enter"); // the TRV/Y board: its own screen, not the other board's bank
    ASSERT_TRUE(t.waitFor("TRV/Y Module Select")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_EQ(std::string::npos, t.screen().find("T1 Modem bank")) << t.screen();
    t.key("Enter");
    ASSERT_TRUE(t.waitFor(PortForm)) << t.screen();
    ASSERT_TRUE(t.waitAt(6, 3, "ttya01")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("TRV/Y Module Select")) << t.screen();
    t.key("F4");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.type("j");
    t.key("Enter"); // and the K/Y board its concentrator screen
    ASSERT_TRUE(t.waitFor("K/Y Module Select")) << t.screen();
    ASSERT_TRUE(t.waitIdle()) << t.screen();
    EXPECT_EQ(std::string::npos, t.screen().find("T1 Modem bank")) << t.screen();
    t.key("Esc");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ((std::vector<std::string>{"1:maketable[1][1][3] = 0", "1:maketable[1][1][2] = 0",
                                        "1:maketable[0][1][0] = 0"}),
              LogLines(sim, "1:maketable"));
    EXPECT_EQ(8u, Blocks(sim, "/etc/vorn/trva/KY21b.conf"));
    EXPECT_EQ(16u, Blocks(sim, "/etc/vorn/trva/KY21a.conf"));
}

// Each screen reopens where it was left, and the list on the board last
// chosen; a cursor kept from a board with more positions lands on one that
// the next board has.
TEST(HuxSelectScreens, CursorsKeptBetweenBoards)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(
        Boards(sim,
               {{Family::Trva,
                 "config_begin\n"
                 "board\tVorn_Sorrelband_K/Y_ISA\n\tio 0x108\n\tmem 0xd0000\n\tmethod Basic\n\tstatus Yes\n"
                 "\tline 0\n\t\tcable 8W/Direct\n\t\tspeed 14\n"
                 "\t\tconc ky\n\t\t\tconnect 8W/Direct\n\t\t\tspeed 14\n\t\t\tnports 16\n\t\t\tid d\n"
                 "\t\tconc ky\n\t\t\tconnect 8W/Direct\n\t\t\tspeed 14\n\t\t\tnports 8\n\t\t\tid e\n"
                 "\tline 1\n\t\tcable 8W/Direct\n\t\tspeed 14\n"
                 "board\tVorn_Sorrelband_K/Y_ISA\n\tio 0x118\n\tmem 0xd8000\n\tmethod Basic\n\tstatus Yes\n"
                 "\tline 1\n\t\tcable 8W/Direct\n\t\tspeed 14\n"
                 "\t\tconc ky\n\t\t\tconnect 8W/Direct\n\t\t\tspeed 14\n\t\t\tnports 16\n\t\t\tid h\n"
                 "ttyname tty\nprname pr\naltpin 0\nconfig_end\n"}},
               "board trva 0 0x010 24\nboard trva 1 0x010 16\n"
               "mem trva 0 0xe10 7 7\nmem trva 1 0xe18 7\n"));
    Term t(sim, Hux());
    auto highlighted = [&](int row) { return t.cell(7 + row, 9).fg == RED && t.cell(7 + row, 9).bg == WHITE; };

    ASSERT_NO_FATAL_FAILURE(Choose(t, 0, "K/Y Module Select"));
    t.type("l");
    ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 11, 23) && !Blinks(t, 11, 15); })) << t.screen();
    t.key("F4");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    ASSERT_TRUE(WaitUntil(t, [&] { return highlighted(0) && !highlighted(1); })) << t.screen();
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("K/Y Module Select")) << t.screen();
    ASSERT_TRUE(WaitUntil(t, [&] { return Blinks(t, 11, 23) && !Blinks(t, 11, 15); }))
        << "the position left with F4\n" << t.screen();

    t.key("F4");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    t.type("j");
    t.key("Enter"); // a board with one concentrator, on line 2
    ASSERT_TRUE(t.waitFor("K/Y Module Select")) << t.screen();
    ASSERT_TRUE(WaitUntil(t, [&] { return At(t, 16, 15, 4) == "ttyh" && Blinks(t, 16, 15); })) << t.screen();
    t.key("Enter");
    ASSERT_TRUE(t.waitFor(PortForm)) << t.screen();
    ASSERT_TRUE(t.waitAt(6, 3, "ttyh01")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("K/Y Module Select")) << t.screen();
    t.key("F4");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    ASSERT_TRUE(WaitUntil(t, [&] { return highlighted(1) && !highlighted(0); })) << t.screen();
    t.type("k");
    t.key("Enter"); // line 2 of the first board is empty: its first position
    ASSERT_TRUE(t.waitFor("K/Y Module Select")) << t.screen();
    ASSERT_TRUE(WaitUntil(t, [&] { return At(t, 11, 15, 4) == "ttyd" && Blinks(t, 11, 15) && !Blinks(t, 11, 23); }))
        << t.screen();
    t.key("Esc");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ((std::vector<std::string>{"1:maketable[1][2][1] = 0"}), LogLines(sim, "1:maketable"));
}
