// Detection's labels and states, the key line, the key translators, the
// module file names and the list cursor.
#include "hux.h"

#include <gtest/gtest.h>

#include <deque>

// Calls hux's decision code directly with literal inputs, without a terminal or installed boards.
// The detection tests turn board words, module bytes and state bytes into the text and types a
// board row carries. The key tests cover the 80-column option line and the mapping of raw keys to
// form and menu requests, and the rest cover file names, port ranges and the list cursor. Tables
// of cases drive the larger tests, and no state passes from one test to another.
TEST(HuxDetect, Labels)
{
    struct Case {
        unsigned word;
        Yt740 yt740;
        const char *label;
        int type;
        ConfRead conf;
    };
    // The word joins a board number with bus bits, and both shape the label: 0x00b reads "Y? (MC)"
    // on one bus and "PCY?(ISA)" on another. Some labels have a blank before the parenthesis and
    // some do not, and the comparison is exact. A number without a name, such as 0x028, gives type
    // 0.
    const Case cases[] = {
        {0x018 | BUS_PCI, Yt740::No, "Sorrelband TRV/Y(PCI)", BT_TRV, ConfRead::Trva},
        {0x010 | BUS_ISA, Yt740::No, "Sorrelband K/Y(ISA)", BT_KY, ConfRead::Trva},
        {0x020 | BUS_ISA, Yt740::No, "Sorrelband Yov(ISA)", BT_YOV, ConfRead::Trva},
        {0x023 | BUS_PCI, Yt740::Yes, "Sorrelband Yt 740 (PCI)", BT_YT, ConfRead::Pcyt},
        {0x023 | BUS_PCI, Yt740::No, "Sorrelband Yt(PCI)", BT_YT, ConfRead::Pcyt},
        {0x023 | BUS_EISA, Yt740::Unread, "Sorrelband Yt (EISA)", BT_YT, ConfRead::Pcyt},
        {0x00a | BUS_MC, Yt740::No, "Sorrelband Yb (MC)", BT_MCYY, ConfRead::None},
        {0x00b | BUS_MC, Yt740::No, "Sorrelband Y? (MC)", BT_MCYY, ConfRead::None},
        {0x00b | BUS_ISA, Yt740::No, "Sorrelband  - PCY?(ISA)", BT_PCYY, ConfRead::None},
        {0x008 | BUS_ISA, Yt740::No, "Sorrelband Yd(ISA)", BT_PCYY, ConfRead::None},
        {0x000 | 0x1c0, Yt740::No, "Sorrelband COMYD(UNKNOWN)", BT_PCYY, ConfRead::None},
        {0x030 | BUS_PCI, Yt740::No, "Sorrelband CRYY(PCI)", BT_CRYY, ConfRead::Corv},
        {0x038 | BUS_PCI, Yt740::No, "Sorrelband Yw (PCI)", BT_SB6400, ConfRead::Sb6400},
        {0x039 | BUS_PCI, Yt740::No, "Umbrelix RAS (PCI)", BT_SB6400, ConfRead::Sb6400},
        {0x03b | BUS_PCI, Yt740::No, "Sorrelband RAS (PCI)", BT_SB6400, ConfRead::Sb6400},
        {0x028 | BUS_ISA, Yt740::No, "Sorrelband (ISA)", 0, ConfRead::None},
    };
    for (const Case &c : cases) {
        BoardLabel b = LabelFor(c.word, c.yt740);
        EXPECT_EQ(c.label, b.label) << std::hex << c.word;
        EXPECT_EQ(c.type, b.type) << std::hex << c.word;
        EXPECT_EQ(c.conf, b.conf) << std::hex << c.word;
    }
}

TEST(HuxDetect, ModuleIds)
{
    // Kept as int so that a failure prints a number, not a character. Adding 32 leaves the text
    // alone (4 and 36, 64 and 96), while adding 16 turns M4ov into M8ov.
    const std::pair<int, const char *> cases[] = {
        {255, "0xff"}, {36, "16ov"}, {4, "16ov"}, {12, "16ov"}, {16, "8ovp"}, {24, "8ov "},
        {64, "M4ov"}, {96, "M4ov"}, {80, "M8ov"}, {112, "M8ov"}, {0, "????"}, {8, "????"}};
    for (auto [b, text] : cases)
        EXPECT_EQ(text, ModuleIdText(static_cast<uint8_t>(b))) << b;
}

// A concentrator's letter goes to the modules chained behind it; line 2 takes
// the state bytes from 8 on; a failed read is "D" everywhere.
TEST(HuxDetect, StatusLetters)
{
    BOARDROW row;
    // One chained entry goes with each position in kinds: {16, 8, 0} describes the two modules at
    // positions 1 and 2, with 0 for an unused slot.
    row.lines[0].kinds = {KIND_CONC, KIND_MOD16, KIND_MOD8, KIND_CONC, KIND_CONC};
    row.lines[0].chained = {{16, 8, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    row.lines[1].kinds = {KIND_CONC, KIND_MOD4};
    row.lines[1].chained = {{4, 0, 0}, {0, 0, 0}};
    uint8_t states[16] = {7, 3, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ("AAADA" "DD", StatusLetters(row, states));
    states[8] = 7;
    EXPECT_EQ("AAADA" "AA", StatusLetters(row, states));
    EXPECT_EQ("DDDDDDD", StatusLetters(row, nullptr));

    // A chain longer than the positions left, and more concentrators than
    // state bytes of a line, stay inside the row.
    BOARDROW big;
    big.lines[0].kinds = std::vector<int>(10, KIND_CONC);
    big.lines[0].chained = std::vector<std::array<int, 3>>(10, {0, 0, 0});
    big.lines[0].chained[9] = {16, 16, 16};
    uint8_t all[16];
    std::fill(all, all + 16, 7);
    EXPECT_EQ("AAAAAAAADD", StatusLetters(big, all));
}

TEST(HuxKeys, OptionLine)
{
    // The preset text proves that a refused call leaves out alone. An empty list is refused, and
    // so are 81 label characters, which overflow the line before any gap is added.
    std::string out = "old";
    EXPECT_EQ(-1, OptionLine(out, {}));
    EXPECT_EQ(-1, OptionLine(out, {std::string(41, 'a'), std::string(40, 'b')}));
    EXPECT_EQ("old", out);

    // The labels take 57 columns, leaving 23 blanks for six gaps. 23 / 6 rounds up to 4 for the
    // left edge and the four inner gaps, and the right edge gets the last 3.
    ASSERT_EQ(0, OptionLine(out, {"F1=Help", "<ESC>=Abort", "F4=PrevPage", "Enter=Accept",
                                  "Arrows=Selection"}));
    EXPECT_EQ("    F1=Help    <ESC>=Abort    F4=PrevPage    Enter=Accept    Arrows=Selection   ", out);

    ASSERT_EQ(0, OptionLine(out, {"abc"}));
    EXPECT_EQ(std::string(39, ' ') + "abc" + std::string(38, ' '), out);
    ASSERT_EQ(0, OptionLine(out, {std::string(80, 'x')}));
    EXPECT_EQ(std::string(80, 'x'), out);
    ASSERT_EQ(0, OptionLine(out, {std::string(79, 'x')}));
    EXPECT_EQ(" " + std::string(79, 'x'), out);

    // Inner gaps need two blanks, so with 76 characters used the edges get none. Four labels of
    // the same total need 6 blanks, 82 columns in all; the call still returns 0 and the message in
    // out is the only sign.
    ASSERT_EQ(0, OptionLine(out, {std::string(26, 'a'), std::string(25, 'b'), std::string(25, 'c')}));
    EXPECT_EQ(std::string(26, 'a') + "  " + std::string(25, 'b') + "  " + std::string(25, 'c'), out);
    ASSERT_EQ(0, OptionLine(out, {std::string(19, 'a'), std::string(19, 'b'), std::string(19, 'c'),
                                  std::string(19, 'd')}));
    EXPECT_EQ("Option list is too long, need 2 fewer characters", out);

    for (const std::vector<std::string> &opts :
         {std::vector<std::string>{"F1=HELP", "<ESC>=Abort", "Enter=Accept", "Arrows=Selection"},
          std::vector<std::string>{"a", "b"}, std::vector<std::string>{"a", "bb", "ccc"}}) {
        ASSERT_EQ(0, OptionLine(out, opts));
        EXPECT_EQ(80u, out.size()) << out;
    }
}

TEST(HuxKeys, Translators)
{
    // The keys are passed by value, so c.keys is still full for the next call. The reader pops
    // without testing for empty, so a case must list as many keys as the translator reads.
    auto form = [](std::deque<int> keys, bool typing) {
        return HuxFormKeyMap([&keys] { int k = keys.front(); keys.pop_front(); return k; }, typing);
    };
    auto menu = [](std::deque<int> keys) {
        return HuxMenuKeyMap([&keys] { int k = keys.front(); keys.pop_front(); return k; });
    };
    struct Case {
        std::deque<int> keys;
        int typing0, typing1, menuKey;
    };
    // With typing on, h, j, k and l stay characters while codes 8, 10, 11 and 12 still move. Code
    // 6 makes the translator read a second key: '5' gives 1024 + 5 = 1029, but '9' comes back as
    // itself.
    const Case cases[] = {
        {{KEY_LEFT}, REQ_LEFT_FIELD, REQ_LEFT_FIELD, REQ_LEFT_ITEM},
        {{8}, REQ_LEFT_FIELD, REQ_LEFT_FIELD, REQ_LEFT_ITEM},
        {{'h'}, REQ_LEFT_FIELD, 'h', REQ_LEFT_ITEM},
        {{'j'}, REQ_DOWN_FIELD, 'j', REQ_DOWN_ITEM},
        {{'k'}, REQ_UP_FIELD, 'k', REQ_UP_ITEM},
        {{'l'}, REQ_RIGHT_FIELD, 'l', REQ_RIGHT_ITEM},
        {{12}, REQ_RIGHT_FIELD, REQ_RIGHT_FIELD, REQ_RIGHT_ITEM},
        {{11}, REQ_UP_FIELD, REQ_UP_FIELD, REQ_UP_ITEM},
        {{10}, REQ_DOWN_FIELD, REQ_DOWN_FIELD, REQ_DOWN_ITEM},
        {{14}, REQ_NEXT_FIELD, REQ_NEXT_FIELD, REQ_NEXT_ITEM},
        {{16}, REQ_PREV_FIELD, REQ_PREV_FIELD, REQ_PREV_ITEM},
        {{KEY_HOME}, REQ_FIRST_FIELD, REQ_FIRST_FIELD, REQ_FIRST_ITEM},
        {{KEY_LL}, REQ_LAST_FIELD, REQ_LAST_FIELD, REQ_LAST_ITEM},
        {{27}, HuxEsc, HuxEsc, HuxEsc},
        {{KEY_F(1)}, 1025, 1025, 1025},
        {{KEY_F(12)}, 1036, 1036, 1036},
        {{6, '5'}, 1029, 1029, 1029},
        {{6, '1'}, 1025, 1025, 1025},
        {{6, '9'}, '9', '9', '9'},
        {{6, '0'}, '0', '0', '0'},
        {{6, '7'}, '7', '7', '7'},
        {{13}, 13, 13, HuxEnter},
        {{' '}, ' ', ' ', ' '},
        {{'x'}, 'x', 'x', 'x'},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.typing0, form(c.keys, false)) << c.keys.front();
        EXPECT_EQ(c.typing1, form(c.keys, true)) << c.keys.front();
        EXPECT_EQ(c.menuKey, menu(c.keys)) << c.keys.front();
    }
}

TEST(HuxNames, ModuleBase)
{
    struct Case {
        int type, board, line, module, t1, ports, group;
        bool vorn;
        const char *base;
    };
    const Case cases[] = {
        {BT_YOV, 1, 1, 1, 0, 16, 1, true, "/etc/vorn/trva/YOV11A"},
        {BT_KY, 2, 2, 3, 0, 16, 1, true, "/etc/vorn/trva/KY22C"},
        {BT_KY, 1, 1, 2, 1, 16, 1, true, "/etc/vorn/trva/KY11c"},
        {BT_KY, 1, 1, 2, 1, 8, 1, true, "/etc/vorn/trva/KY11d"},
        {BT_TRV, 1, 1, 0, 0, 16, 1, true, "/etc/vorn/trva/TRV11A"},
        {BT_TRV, 1, 2, 1, 1, 8, 1, true, "/etc/vorn/trva/TRV12d"},
        {BT_CRYY, 1, 2, 3, 0, 8, 1, true, "/etc/vorn/trva/CRYY11A"},
        {BT_SB6400, 1, 1, 2, 0, 16, 2, true, "/etc/vorn/trva/SB640011B"},
        {BT_SB6400, 1, 1, 4, 0, 12, 4, false, "/etc/vora/SB640011D"},
        {BT_PCYY, 1, 1, 1, 0, 8, 1, true, "/etc/vorn/pcyy/PCYY11A"},
        {BT_YT, 2, 1, 1, 0, 8, 1, false, "/etc/vora/trva/PCYT21A"},
        {BT_MCYY, 1, 1, 1, 0, 8, 1, true, "/etc/vorn/mcyy/MCYY11A"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.base, ModuleBase(c.type, c.board, c.line, c.module, c.t1, c.ports, c.group, c.vorn));
}

TEST(HuxNames, PortGroups)
{
    struct Case {
        int group, boardPorts, offset, ports;
    };
    // Groups start 16 ports apart and are cut to what the board has left: 30 - 16 = 14. Group 4
    // gets 12 even on a 64-port board.
    const Case cases[] = {{1, 64, 0, 16}, {2, 24, 16, 8}, {2, 30, 16, 14}, {2, 64, 16, 16},
                          {3, 64, 32, 16}, {4, 64, 48, 12}};
    for (const Case &c : cases) {
        int offset = -1, ports = -1;
        GroupPorts(c.group, c.boardPorts, offset, ports);
        EXPECT_EQ(c.offset, offset) << c.group << " " << c.boardPorts;
        EXPECT_EQ(c.ports, ports) << c.group << " " << c.boardPorts;
    }
}

TEST(HuxAdapterList, Cursor)
{
    EXPECT_EQ(0, CursorStep(0, -1, 0));
    EXPECT_EQ(0, CursorStep(0, 1, 1));
    EXPECT_EQ(0, CursorStep(0, -1, 1));
    EXPECT_EQ(3, CursorStep(0, -1, 4));
    EXPECT_EQ(0, CursorStep(3, 1, 4));
    EXPECT_EQ(2, CursorStep(1, 1, 4));
    // The window moves no further than the cursor needs: with 14 rows, cursor 14 makes row 1 the
    // first, and cursor 19 is still the last row of 6 to 19.
    EXPECT_EQ(0, FirstShown(0, 13, 14));
    EXPECT_EQ(1, FirstShown(0, 14, 14));
    EXPECT_EQ(5, FirstShown(6, 5, 14));
    EXPECT_EQ(6, FirstShown(6, 19, 14));

    BOARDROW row;
    row.BoardType = BT_KY;
    EXPECT_EQ("--", ModConcText(row));
    row.lines[0].kinds = {KIND_CONC, KIND_CONC};
    row.lines[1].kinds = {KIND_CONC, KIND_CONC};
    EXPECT_EQ("  4", ModConcText(row));
    row.BoardType = BT_CRYY;
    EXPECT_EQ("--", ModConcText(row));
}
