// TTY ID letters in the simulated system: the letters the scan offers for a
// table of device nodes and configured instances, and the ID screens.
#include "simkit.h"

namespace {

// The probe as the simulated system sees it.
const std::string IdProbe = termtest::Inside(IDPROBE);

// mdevice line of a configured instance at a character major.
std::string Instance(const std::string &name, int major)
{
    return name + "\tIocrwi\tictH\t" + name + "\t0\t" + std::to_string(major) + "\t0\t255\t-1\n";
}

std::string Scan(const Sim &sim)
{
    std::string out;
    sim.run({IdProbe, "scan"}, &out);
    return out;
}

TEST(TtyIds, ScanOffersFreeLettersAndThoseOfTheTrvaInstances)
{
    const std::string all = "abcdefghijklmnoqrstuvwxyz";
    struct CASE {
        const char *name;
        std::string nodes;     // mknod commands
        std::string mdevice;   // configured instances
        std::string letters;
    } cases[] = {
        {"no nodes", "", "", all},
        {"trva owns a and b, c is another driver's",
         "mknod /dev/ttya01 c 60 1; mknod /dev/ttyb01 c 60 65; mknod /dev/ttyc01 c 61 1;"
         "mknod /dev/ttyc02 c 61 2",
         Instance("trva", 60) + Instance("other", 61), "ab" + all.substr(3)},
        {"trvb missing: trvc's letters are not claimed",
         "mknod /dev/ttya01 c 60 1; mknod /dev/ttyd01 c 62 1", Instance("trva", 60) + Instance("trvc", 62),
         "abc" + all.substr(4)},
        {"nodes of no configured instance", "mknod /dev/ttyz05 c 63 5", "", all.substr(0, 24)},
    };
    for (const CASE &c : cases) {
        Sim sim("TtyIds.Scan");
        if (!c.nodes.empty()) {
            ASSERT_EQ(0, sim.sh(c.nodes)) << c.name;
        }
        if (!c.mdevice.empty())
            sim.write("/etc/conf/cf.d/mdevice", sim.read("/etc/conf/cf.d/mdevice") + c.mdevice);
        EXPECT_EQ("letters:" + c.letters + "\n", Scan(sim)) << c.name;
    }
}

// A K/Y board with two lines of two concentrators each; the first
// concentrator of line 2 has an HMX module.
std::string KyBoard(const std::string &ids)
{
    std::string s = "config_begin\nboard\tVorn_Sorrelband_TRV/Y_ISA\n\tio 0x108\n\tmem 0x000D0000\n";
    size_t k = 0;
    for (int line = 0; line < 2; line++) {
        s += "\tline " + std::to_string(line) + "\n\t\tcable 8W/Direct\n\t\tspeed 74\n";
        for (int c = 0; c < 2; c++) {
            s += "\t\tconc trv\n\t\t\tspeed 74\n\t\t\tnports 16\n\t\t\tid " + std::string(1, ids[k++]) + "\n";
            if (line == 1 && c == 0)
                s += "\t\t\tmodule ports\n\t\t\t\tnports 16\n\t\t\t\tid " + std::string(1, ids[k++]) + "\n";
        }
    }
    return s + "ttyname tty\nconfig_end\n";
}

std::string Ids(const std::string &conf)
{
    std::string ids;
    size_t p = 0;
    while ((p = conf.find("\tid ", p)) != std::string::npos) {
        ids += conf[p + 4];
        p += 5;
    }
    return ids;
}

TEST(TtyIds, IdSelectionScreenLayoutAndLetters)
{
    Sim sim;
    sim.write("/etc/vorn/trva/trvaconf", KyBoard("abcde"));
    Term t(sim, {IdProbe, "manual", "0"});
    ASSERT_TRUE(t.waitFor(" ID Selection ")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    int r, c;
    ASSERT_TRUE(Until(t, [&] { return t.find("Line 1:", &r, &c) && At(t, r + 5, c, "Available ID letters:"); }))
        << t.screen();
    int r2, c2;
    ASSERT_TRUE(t.find("Line 2:", &r2, &c2));
    EXPECT_EQ(r, r2);
    EXPECT_EQ(c + 40, c2);
    EXPECT_TRUE(At(t, r + 1, c, "Concentrator 1: a"));
    EXPECT_TRUE(At(t, r + 2, c, "Concentrator 2: b"));
    EXPECT_TRUE(At(t, r + 1, c2, "Concentrator 1: c"));
    EXPECT_TRUE(At(t, r + 2, c2 + 2, "HMX module 1: d"));
    EXPECT_TRUE(At(t, r + 3, c2, "Concentrator 2: e"));
    EXPECT_TRUE(At(t, r + 5, c, "Available ID letters: abcdefghijklmnoqrstuvwxyz")) << t.screen();
    EXPECT_TRUE(t.find("Space=NextChoice     ArrowKeys=NextField     F1=Help     F2=Choices", &r2, &c2));
    EXPECT_EQ(23, r2);
    // Space on the first concentrator, then down; F2 on the HMX module
    // picks c from the pop-up.
    t.type(" ");
    EXPECT_TRUE(Until(t, [&] { return At(t, r + 1, c, "Concentrator 1: b"); })) << t.screen();
    t.press("Down", 3);
    t.key("F2");
    ASSERT_TRUE(t.waitFor(">d")) << t.screen();
    t.key("Up");
    t.key("Enter");
    ASSERT_TRUE(t.waitGone(">c")) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ("bbcce", Ids(sim.read("/tmp/ids.out")));
}

namespace {

// One K/Y board with a concentrator of `ports` ports per letter given.
std::string EightConcs(const std::string &ids, int ports)
{
    std::string conf = "config_begin\nboard\tVorn_Sorrelband_K/Y_ISA\n\tio 0x108\n\tmem 0x000D0000\n\tline 0\n\t\tspeed 14\n";
    for (char id : ids)
        conf += "\t\tconc ky\n\t\t\tspeed 14\n\t\t\tnports " + std::to_string(ports) + "\n\t\t\tid " +
                std::string(1, id) + "\n";
    return conf + "config_end\n";
}

} // namespace

TEST(TtyIds, SeventhCarrierRefusedAndTheScreenCanBeLeft)
{
    Sim sim;
    // Letter b on six 8-port concentrators, a on the last two.
    std::string conf = EightConcs("bbbbbbaa", 8);
    sim.write("/etc/vorn/trva/trvaconf", conf);
    Term t(sim, {IdProbe, "manual", "0"});
    ASSERT_TRUE(t.waitFor(" ID Selection ")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.press("Down", 6);
    // The 7th takes b (six others carry it) and may leave with it.
    t.type(" ");
    ASSERT_TRUE(t.waitFor("Concentrator 7: b")) << t.screen();
    t.press("Down");
    EXPECT_FALSE(t.find("IN FULL USE", nullptr, nullptr)) << t.screen();
    // The 8th cannot: Space onto b is refused and the field keeps a.
    t.type(" ");
    ASSERT_TRUE(t.waitFor("IN FULL USE")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitGone("IN FULL USE")) << t.screen();
    EXPECT_TRUE(t.waitFor("Concentrator 8: a")) << t.screen();
    // F2 and b: refused, the pop-up again; Esc keeps a, and the screen is
    // left.
    t.key("F2");
    ASSERT_TRUE(t.waitFor(">a")) << t.screen();
    t.key("Down");
    t.key("Enter");
    ASSERT_TRUE(t.waitFor("IN FULL USE")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitGone("IN FULL USE"));
    ASSERT_TRUE(t.waitFor(">a")) << t.screen();
    t.press("Esc");
    t.press("Up");
    EXPECT_FALSE(t.find("IN FULL USE", nullptr, nullptr)) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ("bbbbbbba", Ids(sim.read("/tmp/ids.out")));
}

// Device numbers count per letter in two places: six 16-port carriers
// (96 ports) fill a letter, so a seventh cannot take it.
TEST(TtyIds, ALetterCarriesNoMoreThanNinetyNinePorts)
{
    Sim sim;
    sim.write("/etc/vorn/trva/trvaconf", EightConcs("bbbbbba", 16));
    Term t(sim, {IdProbe, "manual", "0"});
    ASSERT_TRUE(t.waitFor(" ID Selection ")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    t.press("Down", 6);
    t.type(" ");
    ASSERT_TRUE(t.waitFor("IN FULL USE")) << t.screen();
    t.type(" ");
    ASSERT_TRUE(t.waitGone("IN FULL USE")) << t.screen();
    EXPECT_TRUE(t.waitFor("Concentrator 7: a")) << t.screen();
    t.type("q");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ("bbbbbba", Ids(sim.read("/tmp/ids.out")));
}

TEST(TtyIds, SelectIdsForYovModules)
{
    Sim sim;
    sim.write("/etc/vorn/trva/trvaconf",
              "config_begin\nboard\tVorn_Sorrelband_Yov_ISA\n\tio 0x104\n\tmem 0x000D0000\n"
              "\tmodule ports\n\t\tnports 16\n\t\tid a\n\tmodule ports\n\t\tnports 8\n\t\tid b\nconfig_end\n");
    Term t(sim, {IdProbe, "yov", "0"});
    ASSERT_TRUE(t.waitFor(" Select IDs ")) << t.screen();
    ASSERT_TRUE(t.waitIdle());
    int r, c;
    ASSERT_TRUE(Until(t, [&] {
        return t.find("Select ID for PORTS module 1: a", &r, &c) && At(t, r + 4, c, "Available ID letters: ");
    })) << t.screen();
    EXPECT_EQ(10 + 2, r);
    EXPECT_EQ(4 + 2 + 3, c);
    EXPECT_TRUE(At(t, r + 1, c, "Select ID for PORTS module 2: b"));
    EXPECT_TRUE(At(t, r + 4, c, "Available ID letters: "));
    t.press("Down");
    t.press("Space", 2);
    t.key("Esc");
    EXPECT_EQ(0, t.wait());
    EXPECT_EQ("ad", Ids(sim.read("/tmp/ids.out")));
}

} // namespace
