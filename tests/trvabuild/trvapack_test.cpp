// The trva driver's package files: golden Space.c, Node and Init files for a
// table of configurations read from their family files, and the edge rules
// behind them.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <set>

#include "install.h"
#include "trvabuild.h"

// Program globals that the writers and the list queries read.
bool FamilyListed[FAMILIES];
int BoardCount;

namespace {

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string &path) { return std::ifstream(path).good(); }

// The family files a case directory may hold, in the order the build reads
// them, with the family each one lists.
struct FAMILYFILE {
    const char *name;
    int family;
};
constexpr FAMILYFILE FamilyFiles[] = {
    {"trvaconf", FAM_TRVA}, {"corvconf", FAM_CORV}, {"sb6400conf", FAM_SB6400}, {"pcytconf", FAM_PCYT}};

struct PACKAGE {
    std::string space, node, init;
};

class PackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("TTYSZ");
        unsetenv("UNTSIZ");
        ClearConf();
        for (bool &f : FamilyListed)
            f = false;
        BoardCount = 0;
    }
    void TearDown() override { ClearConf(); }

    // Reads the case's family files into ConfList.
    void Load(const std::string &dir)
    {
        for (const FAMILYFILE &f : FamilyFiles) {
            std::string path = dir + "/" + f.name;
            if (!Exists(path))
                continue;
            FamilyListed[f.family] = true;
            std::ifstream in(path);
            std::ostringstream err;
            ASSERT_TRUE(ParseConf(in, true, &err)) << path << ": " << err.str();
        }
        BoardCount = CountBoards();
    }

    void LoadText(const std::string &text, int family = FAM_TRVA)
    {
        FamilyListed[family] = true;
        std::istringstream in(text);
        std::ostringstream err;
        ASSERT_TRUE(ParseConf(in, true, &err)) << err.str();
        BoardCount = CountBoards();
    }

    PACKAGE Write(const std::string &sizeFile = SHIPPED_SIZE_FILE)
    {
        std::ostringstream s, n, i;
        EXPECT_TRUE(WriteTrvaSpace(s, sizeFile));
        EXPECT_TRUE(WriteTrvaNode(n));
        EXPECT_TRUE(WriteTrvaInit(i));
        return {s.str(), n.str(), i.str()};
    }
};

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// ---------------------------------------------------------------- golden files

const char *const GoldenCases[] = {
    "trv64",   // one TRV/Y board, 64 ports: one tty array
    "trv65",   // 65 ports: two arrays; a letter shared by two concentrators
    "kyhmx",   // K/Y boards with HMX modules; 8-port concentrators sharing a letter
    "cuname",  // a cuname value: three node lines and one init line a port
    "yov",     // Yov boards: modules only, configuration arrays of the end mark
    "yt",      // Yt boards through their family file
    "corv",    // Corvinth boards without prefixes: the one default everywhere
    "sb6400",  // 6400 boards: no node lines, a board type entry per board
    "mixed",   // all four families, an instance boundary inside a board
};

class GoldenTest : public PackTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(GoldenTest, PackageFilesMatch)
{
    const std::string dir = std::string(PACK_DATA) + "/" + GetParam();
    Load(dir);
    std::string sizeFile = Exists(dir + "/trva.siz") ? dir + "/trva.siz" : SHIPPED_SIZE_FILE;
    PACKAGE p = Write(sizeFile);
    if (std::getenv("UPDATE_GOLDEN")) {
        std::ofstream(dir + "/Space.c", std::ios::binary) << p.space;
        std::ofstream(dir + "/Node", std::ios::binary) << p.node;
        std::ofstream(dir + "/Init", std::ios::binary) << p.init;
    }
    EXPECT_EQ(ReadFile(dir + "/Space.c"), p.space);
    EXPECT_EQ(ReadFile(dir + "/Node"), p.node);
    EXPECT_EQ(ReadFile(dir + "/Init"), p.init);
}

INSTANTIATE_TEST_SUITE_P(Configurations, GoldenTest, ::testing::ValuesIn(GoldenCases));

// ---------------------------------------------------------------- the rules behind them

TEST_F(PackTest, TtyArraysPerSixtyFourPorts)
{
    Load(std::string(PACK_DATA) + "/trv64");
    std::string s = Write().space;
    EXPECT_TRUE(Has(s, "long\ttrva_tty[3328] = {0};\nlong\ttrva_chan[3264];\n")) << s;
    EXPECT_TRUE(Has(s, "long\ttrva_tot_chan = 64;\nlong\ttrva_cncrd = 1;\n"));

    ClearConf();
    Load(std::string(PACK_DATA) + "/trv65");
    s = Write().space;
    EXPECT_TRUE(Has(s, "long\ttrva_tty[1664] = {0};\nlong\ttrvb_tty[1716] = {0};\nlong\ttrva_chan[")) << s;
}

TEST_F(PackTest, NoPortsWriteNoTtyArray)
{
    LoadText("config_begin\nboard\tVorn_Sorrelband_Yov_ISA\n\tio 0x104\n\tmem 0xd0000\nconfig_end\n");
    std::string s = Write().space;
    EXPECT_FALSE(Has(s, "_tty[")) << s;
    EXPECT_TRUE(Has(s, "\n\nlong\ttrva_chan[0];\n")) << s;
    EXPECT_TRUE(Has(s, "trva_nports[] = { 0 };\n")) << s;
}

TEST_F(PackTest, ConcentratorRunsEndWithTheNextSpeed)
{
    // The first concentrator carries two HMX modules and another concentrator
    // follows its run: its own speed; the last one of line 0 is followed by
    // line 1: the line's speed.
    Load(std::string(PACK_DATA) + "/kyhmx");
    std::string s = Write().space;
    EXPECT_TRUE(Has(s, "unsigned\tchar\ttrva1_config[] = { \n\t00, 14,\n\t\t0x80 + 16, 0x80 + 8, 8,12,\n"
                       "\t\t16, 14,\n\t00, 10,\n\t\t8, 10,\n\t0xff\n};\n"))
        << s;
    EXPECT_TRUE(Has(s, "unsigned char *trva_config[] = { \n\ttrva1_config, trva2_config, \n};\n"));
}

TEST_F(PackTest, OneBoardTypeEntryPerBoard)
{
    // Codes 44, 47 to 53 got no entry, shifting later boards against the
    // other per-board arrays.
    LoadText("config_begin\nboard\tVorn_Sorrelband_2h_PCI\n\tnports 2\nboard\tVorn_Umbrelix_RAS_60_PE2\n"
             "\tnports 60\nboard\tVorn_Sorrelband_8h_PCI\n\tnports 8\nconfig_end\n",
             FAM_SB6400);
    std::string s = Write().space;
    EXPECT_TRUE(Has(s, "trva_bd_type[] = {\n\tT_S6K_4_8|T_PCIBUS, T_S6K_4_8|T_PCIBUS, T_S6K_4_8|T_PCIBUS, \n}; \n"))
        << s;
    // 6400 boards: own nports, fep entries of their I/O text (none here),
    // altpin 0, an array of the end mark; no node lines.
    EXPECT_TRUE(Has(s, "trva_nports[] = { 2, 60, 8,  };\n")) << s;
    EXPECT_TRUE(Has(s, "trva_fep_port[] = { 0x0, 0x0, 0x0, };\n")) << s;
    EXPECT_TRUE(Has(s, "trva_altpin[] = { 0, 0, 0,  }; \n")) << s;
    EXPECT_EQ("", Write().node);
}

// Boards of more than 26 ports: every port has names and an inittab
// identifier of its own (ports 27 on take two letters).
TEST_F(PackTest, PortsPast26HaveNamesOfTheirOwn)
{
    LoadText("config_begin\nboard\tVorn_Umbrelix_RAS_60_PE2\n\tnports 60\nconfig_end\n", FAM_SB6400);
    LoadText("config_begin\nboard\tVorn_Sorrelband_8t_ISA\n\tio 0x300\n\tnports 32\nconfig_end\n", FAM_PCYT);
    PACKAGE p = Write();
    std::set<std::string> ids, names;
    for (const std::string &l : Lines(p.init)) {
        EXPECT_TRUE(ids.insert(l.substr(0, l.find(':'))).second) << l;
        EXPECT_TRUE(names.insert(l.substr(l.find("getty ") + 6)).second) << l;
    }
    EXPECT_EQ(2u * (60u + 32u), ids.size());
    EXPECT_TRUE(ids.count("A1aa") && ids.count("A1AH") && ids.count("R1af") && ids.count("R1AF")) << p.init;
    names.clear();
    for (const std::string &l : Lines(p.node))
        EXPECT_TRUE(names.insert(l.substr(5, l.find('\t', 5) - 5)).second) << l;
    EXPECT_EQ(4u * 32u, names.size());
}

TEST_F(PackTest, YtBoardAloneHoldsTheEndMark)
{
    LoadText("config_begin\nboard\tVorn_Sorrelband_8t_ISA\n\tio 0x300\n\tmem 0x0D0000\n\tnports 8\nconfig_end\n",
             FAM_PCYT);
    PACKAGE p = Write();
    EXPECT_TRUE(Has(p.space, "unsigned\tint\ttrva_nports[] = { 8,  };\n"));
    EXPECT_TRUE(Has(p.space, "unsigned\tint\ttrva_fep_port[] = { 0x300, };\n"));
    EXPECT_TRUE(Has(p.space, "unsigned\tchar\ttrva1_config[] = { \n\t0xff\n};\n"));
    std::vector<std::string> node = Lines(p.node);
    ASSERT_EQ(32u, node.size());
    EXPECT_EQ("trva\tttyr1a\tc\t128", node[0]);
    EXPECT_EQ("trva\tttyr1A\tc\t0", node[1]);
    EXPECT_EQ("trva\tprr1a\tc\t192", node[2]);
    EXPECT_EQ("trva\tprr1H\tc\t71", node[31]);
    EXPECT_EQ("R1h:23:off:/etc/getty ttyr1h m", Lines(p.init)[14]);
}

TEST_F(PackTest, SharedLettersContinueTheirNumbers)
{
    Load(std::string(PACK_DATA) + "/trv65");
    PACKAGE p = Write();
    // Two 16-port concentrators with letter a: a01-a16, then a17-a32.
    EXPECT_TRUE(Has(p.node, "trva\tttya17\tc\t144\n")) << p.node;
    EXPECT_TRUE(Has(p.init, "Ea32:23:off:/etc/getty ttya32 m\nEA32:23:off:/etc/getty ttyA32 2\n"));
    // Letter b: 16 ports, then the 8-port concentrator after the module.
    EXPECT_TRUE(Has(p.node, "trvb\tttyb24\tc\t128\n")) << p.node;
    EXPECT_FALSE(Has(p.node, "ttyb25"));
    EXPECT_EQ(32, LetterPorts('a'));
    EXPECT_EQ(24, LetterPorts('b'));
    EXPECT_EQ(9, LetterPorts('c'));
}

TEST_F(PackTest, InstanceAdvancesEverySixtyFourPorts)
{
    // The mixed case puts the Corvinth board at port positions 60 to 67.
    Load(std::string(PACK_DATA) + "/mixed");
    std::string node = Write().node;
    EXPECT_TRUE(Has(node, "trva\tttya003\tc\t191\ntrva\tttyA003\tc\t63\ntrva\tttpa003\tc\t255\n"
                          "trva\tttpA003\tc\t127\ntrvb\tttya004\tc\t128\n"))
        << node;
}

TEST_F(PackTest, CunameGivesThreeNodeLinesAndOneInitLine)
{
    Load(std::string(PACK_DATA) + "/cuname");
    PACKAGE p = Write();
    EXPECT_EQ(24u, Lines(p.node).size());
    EXPECT_EQ("trva\tttyvg01\tc\t0", Lines(p.node)[0]);
    EXPECT_EQ("trva\tprvg01\tc\t64", Lines(p.node)[1]);
    EXPECT_EQ("trva\tcuvg01\tc\t128", Lines(p.node)[2]);
    EXPECT_EQ(8u, Lines(p.init).size());
    EXPECT_EQ("Eg01:23:off:/etc/getty ttyvg01 9600", Lines(p.init)[0]);
}

TEST_F(PackTest, PrefixesOnlyOfListedFamilies)
{
    Load(std::string(PACK_DATA) + "/cuname");
    FamilyListed[FAM_TRVA] = false;
    PACKAGE p = Write();
    EXPECT_EQ("trva\tttyg01\tc\t128", Lines(p.node)[0]);
    EXPECT_EQ("Eg01:23:off:/etc/getty ttyg01 m", Lines(p.init)[0]);
}

TEST_F(PackTest, AltpinFollowsTheFamilysBoards)
{
    // No altpin after a TRVA board: 0; a Yt family's altpin counts for the
    // TRVA boards before it.
    LoadText("config_begin\naltpin 1\nboard\tVorn_Sorrelband_K/Y_ISA\n\tio 0x108\n\tmem 0xd0000\nconfig_end\n");
    EXPECT_EQ(0, AltpinOf("TRV"));
    LoadText("config_begin\nboard\tVorn_Sorrelband_8t_ISA\n\tio 0x300\n\tnports 8\naltpin 1\nconfig_end\n",
             FAM_PCYT);
    EXPECT_EQ(1, AltpinOf("TRV"));
    EXPECT_EQ(1, AltpinOf("PCY"));
    EXPECT_TRUE(Has(Write().space, "trva_altpin[] = { 1, 1,  }; \n"));
}

TEST(PackChars, HexCharAndPortLetter)
{
    const std::string hex = "0123456789abcdef";
    for (int n = 0; n < 16; n++)
        EXPECT_EQ(hex[n], HexChar(n));
    EXPECT_EQ('x', HexChar(16));
    EXPECT_EQ('x', HexChar(-1));
    struct { int n; const char *s, *upper; } letters[] = {{1, "a", "A"}, {26, "z", "Z"}, {27, "aa", "AA"},
                                                         {32, "af", "AF"}, {52, "az", "AZ"}, {53, "ba", "BA"},
                                                         {702, "zz", "ZZ"}, {703, "aaa", "AAA"}, {0, "x", "X"}};
    for (auto l : letters) {
        EXPECT_EQ(l.s, PortLetter(l.n)) << l.n;
        EXPECT_EQ(l.upper, PortLetterUpper(l.n)) << l.n;
    }
    // Every port of a board has a name of its own.
    std::set<std::string> names;
    for (int n = 1; n <= 256; n++)
        EXPECT_TRUE(names.insert(PortLetter(n)).second && names.insert(PortLetterUpper(n)).second) << n;
}

}  // namespace
