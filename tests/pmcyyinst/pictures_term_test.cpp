// F4 on the board form: the picture of the page's board with its switch
// settings, and the form as it was after the key.
#include "pmcyykit.h"

#include <gtest/gtest.h>

using termtest::Sim;
using termtest::Term;

namespace {

std::string Conf(const std::string &board)
{
    return "config_begin\nboard " + board + "\nttyname ttyb\ncuname ttyB\nprname prb\naltpin 0\nconfig_end\n";
}

bool Lever(const Term &t, int r, int c) { return t.cell(r, c).codepoint == 254; }

struct Picture {
    Sim sim;
    std::unique_ptr<Term> t;
    std::string form;
    Picture(const std::string &opt, const std::string &file, const std::string &board,
            const std::string &term = "ansi")
    {
        FamilyFiles(sim);
        sim.write(file, Conf(board));
        t = std::make_unique<Term>(sim, std::vector<std::string>{"/etc/vorn/pmcyyinst", "-i", opt}, 24, 80, term);
        EXPECT_TRUE(t->waitFor("Board Configuration")) << t->screen();
        EXPECT_TRUE(t->waitIdle());
        form = t->screen();
        t->key("F4");
        EXPECT_TRUE(t->waitFor("Please press any key when ready:")) << t->screen();
        EXPECT_TRUE(t->waitIdle());
    }
    // After the key the form is shown again, unchanged.
    void Close()
    {
        t->type("x");
        EXPECT_TRUE(t->waitUntil("the form as it was before F4", [&] { return t->screen() == form; }))
            << "before F4:\n" << form;
    }
};

TEST(Pictures, TwoPortIsaSwitchesFollowTheIoAddress)
{
    Picture p("-p", "/etc/vorn/pcyy/pcyyconf", "Vorn_Sorrelband_2b_ISA io 0x200 mem 0x0D0000 nports 2");
    Term &t = *p.t;
    // Window at row 5, column 13; DS1 position n on row 5 - n, cells 51 (OFF) and 52.
    EXPECT_TRUE(Lever(t, 5 + 4, 13 + 52)) << "position 1 on\n" << t.screen();
    EXPECT_TRUE(Lever(t, 5 + 3, 13 + 51)) << "position 2 off";
    EXPECT_TRUE(Lever(t, 5 + 2, 13 + 51)) << "position 3 off";
    EXPECT_TRUE(Lever(t, 5 + 1, 13 + 52)) << "position 4 always on";
    EXPECT_FALSE(Lever(t, 5 + 4, 13 + 51));
    EXPECT_NE(std::string::npos, t.row(5 + 7).find("   I/O Address: 0x200"));
    EXPECT_NE(std::string::npos, t.row(5 + 8).find("Memory Address: 0x0D0000"));
    EXPECT_NE(std::string::npos, t.row(5 + 6).find("    Board Type: Vorn_Sorrelband_2b_ISA"));
    EXPECT_EQ(0, t.cell(5 + 6, 13 + 14).fg);   // black on white
    EXPECT_EQ(7, t.cell(5 + 6, 13 + 14).bg);
    p.Close();
}

// The labels are plain text on every terminal type, also where the line
// drawing characters of the card come from another character set.
TEST(Pictures, LabelsArePlainTextOnEveryTerminal)
{
    for (const char *term : {"ansi", "AT386", "xterm"}) {
        SCOPED_TRACE(term);
        Picture p("-p", "/etc/vorn/pcyy/pcyyconf", "Vorn_Sorrelband_2b_ISA io 0x320 mem 0x0D0000 nports 2", term);
        Term &t = *p.t;
        EXPECT_NE(std::string::npos, t.row(5 + 6).find("    Board Type: Vorn_Sorrelband_2b_ISA"))
            << t.screen();
        EXPECT_NE(std::string::npos, t.row(5 + 7).find("   I/O Address: 0x320")) << t.screen();
        EXPECT_NE(std::string::npos, t.row(5 + 8).find("Memory Address: 0x0D0000")) << t.screen();
        EXPECT_NE(std::string::npos, t.screen().find("Please press any key when ready:"));
        for (int c = 13 + 10; c < 13 + 40; c++)
            EXPECT_EQ(7, t.cell(5 + 7, c).bg) << c;
        // xterm repeats the card's 8-bit characters with its repeat
        // sequence, which the test terminal does not redraw alike.
        if (std::string(term) != "xterm")
            p.Close();
    }
}

TEST(Pictures, SixteenPortIsaSwitchesFollowBothAddresses)
{
    Picture p("-p", "/etc/vorn/pcyy/pcyyconf", "Vorn_Sorrelband_16b_ISA io 0x320 mem 0x0D0000 nports 16");
    Term &t = *p.t;
    // Window at row 5, column 1; DS1 position 11 at column 30 to position 1 at 40, DS2 at 42 to 49.
    // A lever is the one filled cell of its column (runs of levers come
    // through the terminal's repeat as another glyph, so only filled and
    // blank are compared).
    auto filled = [&t](int r, int col) {
        const unsigned cp = t.cell(5 + r, 1 + col).codepoint;
        return cp != 0 && cp != ' ';
    };
    auto on = [&](int col) { return filled(1, col) && !filled(2, col); };
    auto off = [&](int col) { return !filled(1, col) && filled(2, col); };
    EXPECT_TRUE(Lever(t, 5 + 1, 1 + 39)) << "position 2";
    for (int col : {30, 31, 32, 33, 34, 35, 36, 39})
        EXPECT_TRUE(on(col)) << col << "\n" << t.screen();
    for (int col : {37, 38, 40})
        EXPECT_TRUE(off(col)) << col;
    for (int col = 42; col <= 49; col++)
        EXPECT_TRUE(off(col)) << col;
    EXPECT_NE(std::string::npos, t.row(5 + 6).find("Board Type: Sorrelband_16b_ISA"));
    EXPECT_NE(std::string::npos, t.row(5 + 16).find("Please press any key when ready:"));
    p.Close();
}

TEST(Pictures, PciCards)
{
    {
        Picture p("-r", "/etc/vorn/trva/pcytconf", "Vorn_Sorrelband_8t_740_PCI nports 8");
        EXPECT_NE(std::string::npos, p.t->row(5 + 4).find("Board Type: Sorrelband_8t_740_PCI")) << p.t->screen();
        EXPECT_NE(std::string::npos, p.t->row(5 + 6).find("Board Size: Half Length"));
        p.Close();
    }
    Picture p("-r", "/etc/vorn/trva/pcytconf", "Vorn_Sorrelband_2t_740_PCI nports 2");
    EXPECT_EQ(std::string::npos, p.t->screen().find("Board Type:", p.t->screen().find("Board Type:") + 1))
        << "the card alone\n" << p.t->screen();
    EXPECT_EQ(std::string::npos, p.t->screen().find("Board Size"));
    p.Close();
}

} // namespace
