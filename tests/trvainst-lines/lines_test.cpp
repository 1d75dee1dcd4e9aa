// The record work of the line screens on its own: speed codes, the Basic,
// TRV/Y custom and K/Y custom saves, and the line screen's models.
#include "install.h"
#include "linesconf.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using lines::Board;
using lines::Conf;
using lines::LINE;

void Load(const std::string &text)
{
    ClearConf();
    ClearConcTable();
    IdAlphabet = "abcdefghijklmnoqrstuvwxyz";
    std::istringstream in(text);
    ASSERT_TRUE(ParseConf(in, true)) << text;
    BoardCount = CountBoards();
}

// The list as the writer gives it, one text per line, concentrator and
// module record.
std::string Recs()
{
    std::ostringstream out;
    EXPECT_TRUE(WriteConf(out, "", ""));
    return lines::Join(lines::Records(out.str()));
}

std::string TrvIsa(const std::vector<LINE> &l) { return Board("Vorn_Sorrelband_TRV/Y_ISA", "Basic", l); }
std::string KyIsa(const std::vector<LINE> &l) { return Board("Vorn_Sorrelband_K/Y_ISA", "Custom", l); }

LINESET Set(int count, const std::string &cable, const std::string &speed, bool ky = false, bool pci = false)
{
    LINESET s;
    s.count = count;
    s.cable = PadTo(cable, 13);
    SPEEDCODE c = ky ? KySpeedCode(s.cable, speed) : TrvSpeedCode(s.cable, speed, pci);
    s.lineCode = c.line;
    s.concCode = c.conc;
    return s;
}

TEST(SpeedCodes, LineAndConcentratorCodesByCableAndSpeed)
{
    struct CASE {
        const char *cable, *speed;
        int trvLine, trvConc, kyLine, kyConc;
    } cases[] = {
        {"8W/Direct", "2400  ", 3, 3, 3, 3},
        {"8W/Direct    ", "1.2M  ", 14, 14, 14, 14},
        {"8W/Direct", "1.843M", 70, 70, 14, 14},   // past the K/Y list: 1.2M
        {"8W/Direct", "10M   ", 74, 74, 14, 14},
        {"8W/Direct", "      ", 74, 74, 14, 14},   // a blank speed
        {"8W/RS422Modem", "2400  ", 15, 3, 15, 3},
        {"8W/RS422Modem", "14.4K ", 33, 6, 33, 6},
        {"8W/RS422Modem", "19.2K ", 18, 6, 18, 6},
        {"8W/RS422Modem", "1.2M  ", 26, 14, 26, 14},
        {"8W/RS422Modem", "10M   ", 26, 14, 26, 14},
        {"8W/RS232Modem", "9600  ", 37, 5, 37, 5},
        {"8W/RS232Modem", "64K   ", 42, 9, 42, 9},
        {"8W/RS232Modem", "76.8K ", 43, 9, 43, 9},
        {"8W/RS232Modem", "1.2M  ", 43, 9, 43, 9},
        {"4W/Direct    ", "230K  ", 1, 1, 1, 1},
        {"4W/Direct", "460K  ", 2, 2, 2, 2},
        {"4W/Direct", "920K  ", 67, 67, 2, 2},
        {"4W/Direct", "1.843M", 69, 69, 2, 2},
        {"4W/Direct", "9600  ", 69, 69, 2, 2},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(std::string(c.cable) + " " + c.speed);
        SPEEDCODE t = TrvSpeedCode(c.cable, c.speed);
        EXPECT_EQ(c.trvLine, t.line);
        EXPECT_EQ(c.trvConc, t.conc);
        SPEEDCODE k = KySpeedCode(c.cable, c.speed);
        EXPECT_EQ(c.kyLine, k.line);
        EXPECT_EQ(c.kyConc, k.conc);
        // Every code stored names the speed it came from, when it is listed.
        if (t.line != 74 && t.line != 26 && t.line != 43 && t.line != 69) {
            EXPECT_EQ(c.speed, SpeedText(t.line));
        }
    }
    // The K/Y PCI board reads 8W/Direct in its own list.
    EXPECT_EQ(72, TrvSpeedCode("8W/Direct", "3.686M", true).line);
    EXPECT_EQ(14, TrvSpeedCode("8W/Direct", "10M   ", true).line);
}

// Every speed of every cable: "text: line/concentrator" (one code: both).
TEST(SpeedCodes, EveryCableAndSpeedOfTheTables)
{
    const struct {
        bool ky;
        const char *cable;
        const char *codes;
    } tables[] = {
        {false, "8W/Direct    ",
         "2400: 3, 4800: 4, 9600: 5, 19.2K: 6, 38.4K: 7, 57.6K: 8, 76.8K: 9, 115K: 10, 230K: 11, 460K: 12, 920K: 13, "
         "1.2M: 14, 1.843M: 70, 2.458M: 71, 3.686M: 72, 7.373M: 73, 10M: 74"},
        {false, "8W/RS422Modem",
         "2400: 15/3, 4800: 16/4, 9600: 17/5, 14.4K: 33/6, 19.2K: 18/6, 38.4K: 19/7, 57.6K: 20/8, 76.8K: 21/9, "
         "115K: 22/10, 230K: 23/11, 460K: 24/12, 920K: 25/13, 1.2M: 26/14"},
        {false, "8W/RS232Modem",
         "2400: 35/3, 4800: 36/4, 9600: 37/5, 14.4K: 38/6, 19.2K: 39/6, 38.4K: 40/7, 57.6K: 41/8, 64K: 42/9, "
         "76.8K: 43/9"},
        {false, "4W/Direct    ", "230K: 1, 460K: 2, 920K: 67, 1.843M: 69"},
        {true, "8W/Direct    ",
         "2400: 3, 4800: 4, 9600: 5, 19.2K: 6, 38.4K: 7, 57.6K: 8, 76.8K: 9, 115K: 10, 230K: 11, 460K: 12, 920K: 13, "
         "1.2M: 14"},
        {true, "8W/RS422Modem",
         "2400: 15/3, 4800: 16/4, 9600: 17/5, 14.4K: 33/6, 19.2K: 18/6, 38.4K: 19/7, 57.6K: 20/8, 76.8K: 21/9, "
         "115K: 22/10, 230K: 23/11, 460K: 24/12, 920K: 25/13, 1.2M: 26/14"},
        {true, "8W/RS232Modem",
         "2400: 35/3, 4800: 36/4, 9600: 37/5, 14.4K: 38/6, 19.2K: 39/6, 38.4K: 40/7, 57.6K: 41/8, 64K: 42/9, "
         "76.8K: 43/9"},
        {true, "4W/Direct    ", "230K: 1, 460K: 2"},
    };
    int entries = 0;
    for (const auto &t : tables) {
        std::istringstream in(t.codes);
        std::string speed, codes;
        while (std::getline(in, speed, ':') && std::getline(in, codes, ',')) {
            speed.erase(0, speed.find_first_not_of(' '));
            const std::string text = PadTo(speed, 6);
            const int line = std::stoi(codes);
            const size_t slash = codes.find('/');
            const int conc = slash == std::string::npos ? line : std::stoi(codes.substr(slash + 1));
            SCOPED_TRACE(std::string(t.ky ? "K/Y " : "TRV/Y ") + t.cable + " " + text);
            SPEEDCODE c = t.ky ? KySpeedCode(t.cable, text) : TrvSpeedCode(t.cable, text);
            EXPECT_EQ(line, c.line);
            EXPECT_EQ(conc, c.conc);
            entries++;
        }
    }
    EXPECT_EQ(43 + 12 + 13 + 9 + 2, entries);
}

TEST(SaveBasic, CountsFollowTheFieldsWithNewLettersAndNoModules)
{
    Load(Conf(TrvIsa({{"8W/Direct", 74, {"ta", "tb:cd", "te"}}, {"8W/Direct", 74, {"tf:g"}}})));
    SaveBasicCounts(0, false, 1, 1);
    EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 a\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 f\n",
              Recs());
    EXPECT_EQ('a', ConcLetter(0, 0));
    EXPECT_EQ('f', ConcLetter(0, 1));
    // Raising again gives new concentrators the first free letters.
    SaveBasicCounts(0, false, 3, 2);
    EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 a\nC trv 8W/Direct 74 16 b\nC trv 8W/Direct 74 16 c\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 f\nC trv 8W/Direct 74 16 d\n",
              Recs());
    EXPECT_EQ('d', ConcLetter(0, 4));
    TRVANODE *b = BoardNode(0);
    EXPECT_EQ(3, b->board.nconc[0]);
    EXPECT_EQ(2, b->board.nconc[1]);
}

TEST(SaveBasic, PortCountFollowsTheModel)
{
    // A K/NOD-8 under the TRV/Y Basic method becomes a 16-port TRV/NOD-16;
    // on a K/Y board it stays a K/NOD-8.
    Load(Conf(TrvIsa({{"8W/Direct", 74, {"8a"}}, {"8W/Direct", 74, {"kb"}}})));
    SaveBasicCounts(0, false, 1, 1);
    EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\nL 8W/Direct 74\nC trv 8W/Direct 74 16 a\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 b\n",
              Recs());
    Load(Conf(KyIsa({{"8W/Direct", 14, {"8a"}}, {"8W/Direct", 14, {"kb"}}})));
    SaveBasicCounts(0, true, 1, 1);
    EXPECT_EQ("B Vorn_Sorrelband_K/Y_ISA\nL 8W/Direct 14\nC ky 8W/Direct 14 8 a\n"
              "L 8W/Direct 14\nC ky 8W/Direct 14 16 b\n",
              Recs());
}

TEST(SaveBasic, BoardsWithFewerLinesGetTheirLinesFirst)
{
    // One line record with two concentrators, and a board at the very end
    // of the list without any line.
    Load("config_begin\n" + TrvIsa({{"8W/Direct", 74, {"ta", "tb:c"}}}) +
         "board\tVorn_Sorrelband_K/Y_PCI\n\tmem 0x000E0000\n\tmethod Basic\n\tstatus No\nconfig_end\n");
    SaveBasicCounts(0, false, 2, 1);
    SaveBasicCounts(1, true, 1, 1);
    EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 a\nC trv 8W/Direct 74 16 b\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 c\n"
              "B Vorn_Sorrelband_K/Y_PCI\n"
              "L 8W/Direct 14\nC ky 8W/Direct 14 16 d\n"
              "L 8W/Direct 14\nC ky 8W/Direct 14 16 e\n",
              Recs());
}

TEST(SaveTrvCustom, CodesPlacesAndModules)
{
    Load(Conf(TrvIsa({{"8W/Direct", 74, {"ta:bc", "td", "te:f"}}, {"8W/Direct", 74, {"tg"}}})));
    // Three concentrators at 14.4K over RS-422 modems: the last runs at the
    // line's code; the modules stay with their concentrators.
    SaveTrvCustomLines(0, Set(3, "8W/RS422Modem", "14.4K "), Set(1, "4W/Direct", "920K  "));
    EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\n"
              "L 8W/RS422Modem 33\nC trv 8W/RS422Modem 6 16 a\nM ports 16 b\nM ports 16 c\n"
              "C trv 8W/RS422Modem 6 16 d\nC trv 8W/RS422Modem 33 16 e\nM ports 16 f\n"
              "L 4W/Direct 67\nC trv 4W/Direct 67 16 g\n",
              Recs());
    // Lowering line 1 takes the last concentrator with its module.
    SaveTrvCustomLines(0, Set(2, "8W/Direct", "10M   "), Set(1, "8W/Direct", "10M   "));
    EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 a\nM ports 16 b\nM ports 16 c\n"
              "C trv 8W/Direct 74 16 d\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 g\n",
              Recs());
    EXPECT_EQ(2, CountModules(0));
}

TEST(SaveTrvCustom, NewConcentratorAtAFormerEightPortPlace)
{
    // K/Y PCI (saved like a TRV/Y board): the K/NOD-8 that stood at place 1
    // comes back with 8 ports.
    Load(Conf(Board("Vorn_Sorrelband_K/Y_PCI", "Custom",
                    {{"8W/Direct", 14, {"ka", "8b"}}, {"8W/Direct", 14, {}}})));
    SaveTrvCustomLines(0, Set(2, "8W/Direct", "1.2M  ", false, true), Set(0, "8W/Direct", "1.2M  ", false, true));
    SaveTrvCustomLines(0, Set(1, "8W/Direct", "1.2M  ", false, true), Set(0, "8W/Direct", "1.2M  ", false, true));
    SaveTrvCustomLines(0, Set(2, "8W/Direct", "1.2M  ", false, true), Set(0, "8W/Direct", "1.2M  ", false, true));
    EXPECT_EQ("B Vorn_Sorrelband_K/Y_PCI\n"
              "L 8W/Direct 14\nC ky 8W/Direct 14 16 a\nC ky 8W/Direct 14 8 b\n"
              "L 8W/Direct 14\n",
              Recs());
    // On a TRV/Y board the new concentrator is a TRV/NOD-16: 16 ports.
    Load(Conf(TrvIsa({{"8W/Direct", 74, {"ta", "8b"}}, {"8W/Direct", 74, {}}})));
    SaveTrvCustomLines(0, Set(1, "8W/Direct", "10M   "), Set(0, "8W/Direct", "10M   "));
    SaveTrvCustomLines(0, Set(2, "8W/Direct", "10M   "), Set(0, "8W/Direct", "10M   "));
    EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 a\nC trv 8W/Direct 74 16 b\n"
              "L 8W/Direct 74\n",
              Recs());
}

TEST(SaveTrvCustom, BoardWithOneLineKeepsItsConcentratorsOnLineOne)
{
    Load(Conf(TrvIsa({{"8W/Direct", 74, {"ta", "tb"}}})));
    SaveTrvCustomLines(0, Set(2, "8W/Direct", "10M   "), Set(1, "8W/RS232Modem", "64K   "));
    EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 a\nC trv 8W/Direct 74 16 b\n"
              "L 8W/RS232Modem 42\nC trv 8W/RS232Modem 42 16 c\n",
              Recs());
}

TEST(SaveKyCustom, RebuildKeepsLettersInManualModeAndEightPortPlaces)
{
    const std::string conf =
        Conf(KyIsa({{"8W/Direct", 14, {"kd", "8e", "kf"}}, {"8W/Direct", 14, {"kg"}}}) + "");
    Load(conf);
    TtyAuto = false;
    // Manual: line 1 keeps d and e, line 2 gets the following kept letters,
    // then the letters after the last one used.
    SaveKyCustomLines(0, Set(2, "8W/RS232Modem", "64K   ", true), Set(3, "8W/Direct", "9600  ", true));
    EXPECT_EQ("B Vorn_Sorrelband_K/Y_ISA\n"
              "L 8W/RS232Modem 42\nC ky 8W/RS232Modem 9 16 d\nC ky 8W/RS232Modem 42 8 e\n"
              "L 8W/Direct 5\nC ky 8W/Direct 5 16 f\nC ky 8W/Direct 5 16 g\nC ky 8W/Direct 5 16 h\n",
              Recs());
    EXPECT_EQ(0, BoardNode(0)->board.nmod[0]);
    // Auto: the first free letters.
    Load(conf);
    TtyAuto = true;
    SaveKyCustomLines(0, Set(1, "4W/Direct", "230K  ", true), Set(1, "8W/Direct", "1.2M  ", true));
    EXPECT_EQ("B Vorn_Sorrelband_K/Y_ISA\n"
              "L 4W/Direct 1\nC ky 4W/Direct 1 16 a\n"
              "L 8W/Direct 14\nC ky 8W/Direct 14 8 b\n",
              Recs());
}

// The line screen's fields over the board's records.
std::vector<MODELFIELD> Fields(int board, const std::vector<std::string> &texts)
{
    std::vector<MODELFIELD> f;
    size_t t = 0;
    TRVANODE *b = BoardNode(board);
    TRVANODE *conc = nullptr;
    int slot = 0;
    auto slots = [&] {
        for (; conc && slot < 3; slot++)
            f.push_back({FK_HMX, texts.at(t++), nullptr});
    };
    for (TRVANODE *n = b->next; n && n->kind != BNODE && !IsValueKind(n->kind); n = n->next) {
        if (n->kind == CNODE) {
            slots();
            f.push_back({FK_MODEL, texts.at(t++), n});
            conc = n;
            slot = 0;
        } else if (n->kind == MNODE && conc && slot < 3) {
            f.push_back({FK_HMX, texts.at(t++), n});
            slot++;
        }
    }
    slots();
    return f;
}

TEST(SaveTrvLineInfo, ModelsTypesAndRemovedSlotsReachTheRecords)
{
    Load(Conf(TrvIsa({{"8W/Direct", 74, {"ta:bc", "8d"}}, {"8W/Direct", 74, {"te"}}})));
    std::vector<MODELFIELD> f = Fields(0, {"TRV/NOD-16", "Modem/8ov ", "None      ", "None      ",  //
                                           "TRV/NOD-16", "PORTS/8ovp", "Modem/4ov ", "None      ",  //
                                           "K/NOD-8   ", "None      ", "None      ", "None      "});
    StoreLineModels(0, f);
    EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 a\nM modem 8 b\n"
              "C trv 8W/Direct 74 16 d\nM ports 9 c\nM modem 4 f\n"
              "L 8W/Direct 74\nC ky 8W/Direct 74 8 e\n",
              Recs());
    // The fields now name the records they made; a second store after a
    // type change reaches them.
    EXPECT_NE(nullptr, f[5].node);
    f[5].text = "Modem/8ov ";
    f[1].text = "None      ";
    StoreLineModels(0, f);
    EXPECT_EQ("B Vorn_Sorrelband_TRV/Y_ISA\n"
              "L 8W/Direct 74\nC trv 8W/Direct 74 16 a\n"
              "C trv 8W/Direct 74 16 d\nM modem 8 c\nM modem 4 f\n"
              "L 8W/Direct 74\nC ky 8W/Direct 74 8 e\n",
              Recs());
    EXPECT_EQ(1, ConcEight(0, 2));
}

TEST(SaveYov, ModulesFollowTheCountAndKeepTheirModelsAndLetters)
{
    // The board is the last of the list: its last modules are its last
    // records.
    Load("config_begin\n" + lines::YovBoard("Vorn_Sorrelband_Yov_ISA", {"pa16", "mb8", "pc9", "md4"}) +
         "config_end\n");
    SaveYov(0, 2);
    EXPECT_EQ("B Vorn_Sorrelband_Yov_ISA\nM ports 16 a\nM modem 8 b\n", Recs());
    EXPECT_EQ(2, BoardNode(0)->board.nmod[0]);
    // New modules take the letters after the last one.
    SaveYov(0, 4);
    EXPECT_EQ("B Vorn_Sorrelband_Yov_ISA\nM ports 16 a\nM modem 8 b\nM ports 16 c\nM ports 16 d\n", Recs());
    // A board without modules starts with the first free letter.
    Load(Conf(lines::YovBoard("Vorn_Sorrelband_Yov_PCI", {}) + lines::YovBoard("Vorn_Sorrelband_Yov_MC", {"pa16"})));
    SaveYov(0, 1);
    EXPECT_EQ("B Vorn_Sorrelband_Yov_PCI\nM ports 16 b\nB Vorn_Sorrelband_Yov_MC\nM ports 16 a\n", Recs());
}

} // namespace
