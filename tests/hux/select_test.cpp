// The selection screens' cursor rules, the port counts they take and the
// device names of the chosen group's ports.
#include "hux.h"

#include <gtest/gtest.h>

namespace {

BoardLine MakeLine(const std::vector<int> &kinds, const std::string &letters)
{
    BoardLine l;
    l.kinds = kinds;
    l.letters = letters;
    l.chained.assign(kinds.size(), {0, 0, 0});
    return l;
}

// Line 1: concentrator a with modules b, c; concentrator d; concentrator e
// with module f. Line 2: concentrators g, h.
BOARDROW TrvRow()
{
    BOARDROW row;
    row.BoardType = BT_TRV;
    row.lines[0] = MakeLine({KIND_CONC, KIND_MOD16, KIND_MOD8, KIND_CONC, KIND_CONC, KIND_MOD4}, "abcdef");
    row.lines[1] = MakeLine({KIND_CONC, KIND_CONC}, "gh");
    return row;
}

} // namespace

TEST(HuxSelect, TrvCursor)
{
    const BOARDROW row = TrvRow();
    struct Case {
        Cursor from;
        NavKey key;
        Cursor to;
    };
    const Case cases[] = {
        {{1, 0}, NavKey::Next, {4, 0}}, // concentrator to the next concentrator
        {{4, 0}, NavKey::Next, {5, 0}},
        {{5, 0}, NavKey::Next, {1, 0}}, // no next concentrator
        {{2, 0}, NavKey::Next, {3, 0}}, // module to the next position
        {{6, 0}, NavKey::Next, {1, 0}}, // the last position
        {{1, 0}, NavKey::Prev, {5, 0}}, // position 1 to the last concentrator
        {{5, 0}, NavKey::Prev, {4, 0}},
        {{3, 0}, NavKey::Prev, {2, 0}},
        {{1, 0}, NavKey::Down, {2, 0}}, // down the column
        {{3, 0}, NavKey::Down, {1, 1}}, // past the bottom to the other line
        {{6, 0}, NavKey::Down, {2, 1}}, // column 3 lands on line 2's last column
        {{1, 1}, NavKey::Up, {3, 0}},   // above the top: the bottom of the column
        {{2, 1}, NavKey::Down, {4, 0}},
        {{2, 0}, NavKey::Up, {1, 0}},
    };
    for (const Case &c : cases) {
        Cursor got = TrvNav(row, c.from, c.key);
        EXPECT_EQ(c.to.pos, got.pos) << c.from.pos << "/" << c.from.line << " " << static_cast<int>(c.key);
        EXPECT_EQ(c.to.line, got.line) << c.from.pos << "/" << c.from.line << " " << static_cast<int>(c.key);
    }
    BOARDROW one = row;
    one.lines[1] = BoardLine{};
    EXPECT_EQ(3, TrvNav(one, {3, 0}, NavKey::Down).pos); // no other line: stays
    EXPECT_EQ(0, TrvNav(one, {3, 0}, NavKey::Down).line);
}

TEST(HuxSelect, KyCursorAndSavedCursors)
{
    BOARDROW row;
    row.BoardType = BT_KY;
    row.lines[0] = MakeLine({KIND_CONC, KIND_CONC, KIND_CONC}, "abc");
    row.lines[1] = MakeLine({KIND_CONC}, "d");
    EXPECT_EQ(2, KyNav(row, {1, 0}, NavKey::Next).pos);
    EXPECT_EQ(1, KyNav(row, {3, 0}, NavKey::Next).pos);
    EXPECT_EQ(3, KyNav(row, {1, 0}, NavKey::Prev).pos);
    Cursor c = KyNav(row, {3, 0}, NavKey::Down);
    EXPECT_EQ(1, c.line);
    EXPECT_EQ(1, c.pos); // cut to line 2's count
    c = KyNav(row, {1, 1}, NavKey::Up);
    EXPECT_EQ(0, c.line);

    // A cursor saved on a larger board opens inside this one.
    c = OpenCursor(row, {7, 1});
    EXPECT_EQ(1, c.line);
    EXPECT_EQ(1, c.pos);
    c = OpenCursor(row, {9, 0});
    EXPECT_EQ(3, c.pos);
    BOARDROW empty1 = row;
    empty1.lines[0] = BoardLine{};
    c = OpenCursor(empty1, {2, 0});
    EXPECT_EQ(1, c.line);
    EXPECT_EQ(1, c.pos);
}

TEST(HuxSelect, PortCounts)
{
    auto only = [](const char *have) {
        return TrvPorts([have](const char *s) { return std::string(s) == have; });
    };
    EXPECT_EQ(16, only("10"));
    EXPECT_EQ(9, only("09"));
    EXPECT_EQ(8, only("05"));
    EXPECT_EQ(4, only("none"));
    EXPECT_EQ(16, TrvPorts([](const char *) { return true; }));

    const std::pair<const char *, int> yov[] = {{"16ov", 16}, {"M4ov", 4}, {"8ov ", 8}, {"M8ov", 8},
                                                {"8ovp", 9}, {"0xff", 16}, {"BAD ", 16}};
    for (auto [id, n] : yov)
        EXPECT_EQ(n, YovPorts(id)) << id;

    const BOARDROW row = TrvRow();
    EXPECT_EQ(16, PortsByKind(row, 1, 0));
    EXPECT_EQ(8, PortsByKind(row, 3, 0));
    EXPECT_EQ(4, PortsByKind(row, 6, 0));
    EXPECT_EQ(0, PortsByKind(row, 7, 0));
    EXPECT_EQ(0, PortsByKind(row, 3, 1));

    EXPECT_EQ(1, CycleItem(2, 2, NavKey::Next));
    EXPECT_EQ(2, CycleItem(1, 2, NavKey::Up));
    EXPECT_EQ(4, CycleItem(1, 4, NavKey::Prev));
}

TEST(HuxSelect, GroupLabels)
{
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ((std::vector<P>{{"ttyh1_01-", "ttyh1_16"}, {"ttyh1_17-", "ttyh1_30"}}), UbrLabels("ttyh", 1, 30));
    EXPECT_EQ((std::vector<P>{{"tty2_01-", "tty2_16"}, {"tty2_17-", "tty2_24"}}), UbrLabels("tty", 2, 24));
    EXPECT_EQ(4u, UbrLabels("tty", 1, 64).size());
    EXPECT_EQ("tty1_60", UbrLabels("tty", 1, 64)[3].second);
    EXPECT_EQ(4u, UbrLabels("tty", 1, 128).size()); // at most four groups
}

// Ports of positions that share an ID letter are numbered one after the
// other, board by board, line 1 before line 2.
TEST(HuxSelect, DeviceNames)
{
    BoardTab.clear();
    BOARDROW ky;
    ky.BoardType = BT_KY;
    ky.lines[0] = MakeLine({KIND_CONC, KIND_CONC}, "aa");
    BoardTab.push_back(ky);
    BOARDROW trv = TrvRow();
    trv.lines[0].letters = "abcaef";
    trv.lines[1].letters = "ga";
    BoardTab.push_back(trv);
    ChosenGroup group;
    group.ChosenRow = 1;
    group.ChosenType = BT_TRV;
    group.TtyPrefix = "tty";
    group.PrnPrefix = "pr";
    group.T1Upper = false;

    group.CurLineIdx = 1;
    group.CurPos = 2; // line 2, letter a: after 2 x 16 on the K/Y board, 16 + 16 on line 1
    group.CurLetter = 'a';
    EXPECT_EQ(64, PortOffset(group, 0));
    DevNames d = MakeDevNames(group, 0, 0, 0);
    EXPECT_EQ("ttya65", d.dev);
    EXPECT_EQ("ttyA65", d.twin);
    d = MakeDevNames(group, 1, 0, 2); // Min: the modem device first
    EXPECT_EQ("ttyA66", d.dev);
    EXPECT_EQ("ttya66", d.twin);
    d = MakeDevNames(group, 2, 1, 0); // transparent print
    EXPECT_EQ("pra67", d.dev);
    EXPECT_EQ("ttyA67", d.twin);

    group.CurLineIdx = 0;
    group.CurPos = 1;
    group.T1Upper = true;
    EXPECT_EQ("ttya49", MakeDevNames(group, 0, 0, 0).dev); // 17 to 24 of the bank, after the K/Y board

    group.T1Upper = false;
    BoardTab[1].BoardType = BT_CRYY;
    group.ChosenType = BT_CRYY;
    group.CorvOrdinal = 2;
    d = MakeDevNames(group, 11, 0, 4);
    EXPECT_EQ("ttyA01b", d.dev);
    EXPECT_EQ("ttya01b", d.twin);
    EXPECT_EQ("ttya01b", MakeDevNames(group, 11, 0, 0).dev);

    group.ChosenType = BT_PCYY;
    group.CurBoardNo = 2;
    d = MakeDevNames(group, 3, 0, 2);
    EXPECT_EQ("tty2D", d.dev);
    EXPECT_EQ("tty2d", d.twin);
    EXPECT_EQ("pr2d", MakeDevNames(group, 3, 1, 0).dev);

    group.ChosenType = BT_SB6400;
    group.UbrGroups = true;
    group.GroupOffset = 16;
    group.CurBoardNo = 1;
    d = MakeDevNames(group, 0, 0, 0);
    EXPECT_EQ("ttyh1_17", d.dev);
    EXPECT_EQ("ttyH1_17", d.twin);
    d = MakeDevNames(group, 13, 1, 4);
    EXPECT_EQ("prH1_30", d.dev);
    EXPECT_EQ("prh1_30", d.twin);
    group.UbrGroups = false;
    group.GroupOffset = 0;
    EXPECT_EQ("tty1a", MakeDevNames(group, 0, 0, 0).dev);
}
