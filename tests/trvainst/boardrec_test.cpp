// Board records: adapter type codes, storing a page into its board record,
// adding and removing boards.
#include "confkit.h"

#include <gtest/gtest.h>

namespace {

// Bare names as the configuration file has them. Page() below fills them with blanks to the width
// that the type codes need.
const char TrvIsa[] = "Vorn_Sorrelband_TRV/Y_ISA";
const char KyIsa[] = "Vorn_Sorrelband_K/Y_ISA";

// The id alphabet and the loaded records are global, so each test sets the first and clears the
// second. Otherwise letters and boards of one test would reach the next.
class Records : public ::testing::Test {
protected:
    // The alphabet has no "p": after "o" the next letter is "q". Expected ids must be worked out
    // from this string, not from the character codes.
    void SetUp() override { IdAlphabet = "abcdefghijklmnoqrstuvwxyz"; }
    void TearDown() override { ClearConf(); }
};

std::string IsaBody(const std::string &io, const std::string &method = "Basic")
{
    return "\tio " + io + "\n\tmem 0x000D0000\n\tmethod " + method + "\n\tstatus No\n";
}

// Builds a page as the form holds it, with all values as text. The type is brought to exactly 26
// characters, because BrdTypeCode knows no shorter text; a field left empty stands for one the
// page does not show.
BOARDPAGE Page(const std::string &type, const std::string &io = "", const std::string &mem = "",
               const std::string &method = "", const std::string &modules = "")
{
    std::string t = type;
    t.resize(26, ' ');
    return BOARDPAGE{t, io, mem, method, modules};
}

TEST_F(Records, TypeTextsNameTheirCodesOnlyBlankFilled)
{
    // The last three rows give 0: a known name without its blanks, a filled name that is no known
    // type, and the empty text. The codes do not follow the order of the buses, as TRV/Y_PCI is 21
    // and Yov_PCI 22.
    const std::pair<const char *, int> table[] = {
        {"Vorn_Sorrelband_K/Y_ISA   ", 11}, {"Vorn_Sorrelband_K/Y_EISA  ", 12}, {"Vorn_Sorrelband_K/Y_MC    ", 13},
        {"Vorn_Sorrelband_K/Y_PCI   ", 14}, {"Vorn_Sorrelband_TRV/Y_ISA ", 15}, {"Vorn_Sorrelband_TRV/Y_EISA", 16},
        {"Vorn_Sorrelband_TRV/Y_MC  ", 17}, {"Vorn_Sorrelband_TRV/Y_PCI ", 21}, {"Vorn_Sorrelband_Yov_ISA   ", 18},
        {"Vorn_Sorrelband_Yov_EISA  ", 19}, {"Vorn_Sorrelband_Yov_MC    ", 20}, {"Vorn_Sorrelband_Yov_PCI   ", 22},
        {"Vorn_Sorrelband_K/Y_ISA", 0},     {"Corvinth_Yw_8             ", 0}, {"", 0}};
    for (const auto &row : table)
        EXPECT_EQ(row.second, BrdTypeCode(row.first)) << row.first;
}

TEST_F(Records, AddedBoardsTakeTheLastBoardsTypeAndFreeAddresses)
{
    // The search starts after the last board's address and goes round at the end of the list. With
    // 0x118 and 0x328 in use, the first new board gets 0x108, and the second skips the taken 0x118
    // and gets 0x128.
    struct CASE {
        std::vector<std::string> ios;  // existing ISA boards
        int add;
        std::vector<std::string> added;
    } cases[] = {
        {{"0x108"}, 2, {"0x118", "0x128"}},
        {{"0x328"}, 2, {"0x108", "0x118"}},
        // The last board's neighbour in the list is taken already: the
        // first address no board uses.
        {{"0x108", "0x118"}, 1, {"0x128"}},
        {{"0x118", "0x328"}, 2, {"0x108", "0x128"}},
    };
    for (const CASE &c : cases) {
        std::string boards;
        char id = 'a';
        for (const std::string &io : c.ios) {
            boards += Board(TrvIsa, IsaBody(io) + TwoLines("trv", 74, id, static_cast<char>(id + 1)));
            // Each board uses two letters, one for each concentrator, so the second board starts
            // with "c" and no id appears twice.
            id = static_cast<char>(id + 2);
        }
        LoadConf(Conf(boards));
        // The count is taken before adding. As BoardNode counts from 0, it is also the index of
        // the first new board.
        const int before = BoardCount;
        Add_Nodes(c.add);
        ASSERT_EQ(before + c.add, CountBoards());
        for (int i = 0; i < c.add; i++) {
            TRVANODE *b = BoardNode(before + i);
            ASSERT_TRUE(b);
            EXPECT_EQ(c.added[i], b->board.ioText) << "board " << before + i;
            // Text and number are stored separately and must agree. Base 0 lets stoi accept the 0x
            // prefix, so "0x118" gives 280.
            EXPECT_EQ(std::stoi(c.added[i], nullptr, 0), b->board.io);
            EXPECT_EQ(15, b->board.code);
            EXPECT_EQ("0x000D0000", b->board.memText);
            EXPECT_EQ("No", b->board.status);
            EXPECT_EQ("Basic", b->board.method);
        }
    }
    // The new boards stand before the value records with their lines and
    // trv concentrators at 10M, 16 ports each, letters not yet taken.
    LoadConf(Conf(Board(TrvIsa, IsaBody("0x108") + TwoLines("trv", 74, 'a', 'b'))));
    Add_Nodes(2);
    // One letter stands for each record in list order: B board, L line, C concentrator, M module,
    // V value record. New boards have to go in before the three V records, not at the end of the
    // list.
    EXPECT_EQ("BLCLCBLCLCBLCLCVVV", Shape());
    std::string ids;
    // The walk starts at the second board, so the letters a and b of the loaded one are left out
    // and the new ids must read c to f.
    for (TRVANODE *n = BoardNode(1); n; n = n->next) {
        if (n->kind == CNODE) {
            EXPECT_EQ(K_TRV, n->conc.model);
            EXPECT_EQ(74, n->conc.speed);
            EXPECT_EQ(16, n->conc.nports);
            EXPECT_TRUE(n->conc.hasNports && n->conc.hasId);
            ids += n->conc.id;
        }
        if (n->kind == LNODE) {
            EXPECT_EQ(74, n->line.speed);
        }
    }
    EXPECT_EQ("cdef", ids);
}

TEST_F(Records, MicroChannelAndYovBoardsAdded)
{
    LoadConf(Conf(Board("Vorn_Sorrelband_K/Y_MC", "\tio 0x0\n\tmem 0x0\n\tmethod Basic\n" + TwoLines("ky", 14, 'a', 'b'))));
    Add_Nodes(1);
    TRVANODE *b = BoardNode(1);
    ASSERT_TRUE(b);
    // Micro Channel boards get zero addresses, not free ones from a list, and the text is written
    // out in full width although the file says 0x0.
    EXPECT_EQ("0x000", b->board.ioText);
    EXPECT_EQ("0x00000000", b->board.memText);
    EXPECT_EQ("BLCLCBLCLCVVV", Shape());

    LoadConf(Conf(Board("Vorn_Sorrelband_Yov_ISA", "\tio 0x104\n\tmem 0x000D0000\n\tmodule ports\n\t\tnports 16\n\t\tid a\n")));
    Add_Nodes(2);
    // Yov ISA boards have I/O addresses of their own: the ones after 0x104 are 0x114 and 0x124,
    // not the 0x118 and 0x128 of the line boards.
    EXPECT_EQ("0x114", BoardNode(1)->board.ioText);
    EXPECT_EQ("0x124", BoardNode(2)->board.ioText);
    EXPECT_EQ("BMBMBMVVV", Shape());
    EXPECT_EQ(1, BoardNode(2)->board.nmod[0]);
}

TEST_F(Records, ShrinkKeepsTheFirstBoardsAndTheValueRecords)
{
    std::string boards;
    const char *ios[] = {"0x108", "0x118", "0x128", "0x208"};
    for (int i = 0; i < 4; i++)
        boards += Board(TrvIsa, IsaBody(ios[i]) + TwoLines("trv", 74, static_cast<char>('a' + 2 * i),
                                                             static_cast<char>('b' + 2 * i)));
    LoadConf(Conf(boards));
    // The argument is the number of boards to keep, not to remove. Boards go from the end, so
    // 0x108 and 0x118 stay.
    ShrinkBoards(2);
    EXPECT_EQ("BLCLCBLCLCVVV", Shape());
    EXPECT_EQ("0x118", BoardNode(1)->board.ioText);
    ShrinkBoards(1);
    EXPECT_EQ("BLCLCVVV", Shape());
}

TEST_F(Records, FamilyChangesRebuildTheBoardsRecords)
{
    // K/Y ISA to TRV/Y ISA: addresses and method kept, lines and
    // concentrators to 10M TRV/NOD.
    LoadConf(Conf(Board(KyIsa, IsaBody("0x208", "Custom") + TwoLines("ky", 14, 'a', 'b'))));
    StoreBoardPage(BoardNode(0), Page(TrvIsa, "0x208", "0x000D0000", "Custom"));
    TRVANODE *b = BoardNode(0);
    EXPECT_EQ(15, b->board.code);
    EXPECT_EQ("0x208", b->board.ioText);
    EXPECT_EQ("Custom", b->board.method);
    // The loop stops at the first value record and so sees only what belongs to the board. All
    // lines and concentrators must have changed from speed 14 to 74.
    for (TRVANODE *n = b->next; n && n->kind != V_TTYNAME; n = n->next) {
        if (n->kind == LNODE) {
            EXPECT_EQ(74, n->line.speed);
        }
        if (n->kind == CNODE) {
            EXPECT_EQ(74, n->conc.speed);
            EXPECT_EQ(K_TRV, n->conc.model);
        }
    }

    // Yov ISA to K/Y PCI: the modules give way to the default line pair.
    LoadConf(Conf(Board("Vorn_Sorrelband_Yov_ISA",
                        "\tio 0x104\n\tmem 0x000E0000\n\tstatus Yes\n\tmodule ports\n\t\tnports 16\n\t\tid a\n"
                        "\tmodule ports\n\t\tnports 8\n\t\tid b\n")));
    // The page still holds the old I/O address and a module count, but a change from Yov to a line
    // board keeps only the memory address. I/O becomes 0x328, the method Basic, and the status
    // goes from Yes back to No.
    StoreBoardPage(BoardNode(0), Page("Vorn_Sorrelband_K/Y_PCI", "0x104", "0x000E0000", "", "2"));
    b = BoardNode(0);
    EXPECT_EQ("BLCLCVVV", Shape());
    EXPECT_EQ("0x328", b->board.ioText);
    EXPECT_EQ("0x000E0000", b->board.memText);
    EXPECT_EQ("Basic", b->board.method);
    EXPECT_EQ("No", b->board.status);
    // The first record after the board is a line and the second its concentrator, as the shape
    // BLCLC shows.
    TRVANODE *c = b->next->next;
    EXPECT_EQ(K_KY, c->conc.model);
    EXPECT_EQ(14, c->conc.speed);
    EXPECT_FALSE(c->conc.hasNports);
    EXPECT_EQ('c', c->conc.id); // the letters of the old modules were still taken

    // TRV/Y to Yov: one default module.
    LoadConf(Conf(Board(TrvIsa, IsaBody("0x108") + TwoLines("trv", 74, 'a', 'b'))));
    StoreBoardPage(BoardNode(0), Page("Vorn_Sorrelband_Yov_ISA", "0x108", "0x000D0000", "Basic "));
    b = BoardNode(0);
    EXPECT_EQ("BMVVV", Shape());
    EXPECT_FALSE(b->board.hasMethod);
    EXPECT_EQ(1, b->board.nmod[0]);
    // The page's 0x108 is an address of the line boards, so the Yov board gets 0x324 instead.
    EXPECT_EQ("0x324", b->board.ioText);
    EXPECT_EQ(16, b->next->module.nports);

    // Yov to Yov: the module count of the page.
    StoreBoardPage(BoardNode(0), Page("Vorn_Sorrelband_Yov_ISA", "0x324", "0x000D0000", "", "3"));
    EXPECT_EQ(3, BoardNode(0)->board.nmod[0]);
}

TEST_F(Records, AddressesFollowTheBusOfTheNewType)
{
    // Each row has the old board, the page's addresses and the result. A usable memory address is
    // kept, as 0x000C8000 from EISA to ISA, while 0x7A000000 gives way to 0x000E0000 on PCI. Going
    // from Yov to a line board replaces the I/O address even though both are ISA.
    struct CASE {
        const char *from;
        std::string body;
        const char *to;
        const char *pageIo, *pageMem;
        const char *io, *mem;
    } cases[] = {
        {"Vorn_Sorrelband_K/Y_MC", "\tio 0x0\n\tmem 0x0\n", KyIsa, "", "", "0x328", "0x000D0000"},
        {"Vorn_Sorrelband_K/Y_MC", "\tio 0x0\n\tmem 0x0\n", "Vorn_Sorrelband_Yov_ISA", "", "", "0x324", "0x000D0000"},
        {"Vorn_Sorrelband_K/Y_EISA", "\tio 0x0\n\tmem 0x7A000000\n", "Vorn_Sorrelband_K/Y_PCI", "", "0x7A000000",
         "0x328", "0x000E0000"},
        {"Vorn_Sorrelband_K/Y_EISA", "\tio 0x0\n\tmem 0x000C8000\n", KyIsa, "", "0x000C8000", "0x328", "0x000C8000"},
        {"Vorn_Sorrelband_K/Y_PCI", "\tio 0x0\n\tmem 0x0\n", "Vorn_Sorrelband_K/Y_PCI", "", "", "0x0", "0x000E0000"},
        {"Vorn_Sorrelband_K/Y_PCI", "\tio 0x0\n\tmem 0x0\n", TrvIsa, "", "", "0x328", "0x000D0000"},
        {KyIsa, "\tio 0x208\n\tmem 0x000E8000\n", "Vorn_Sorrelband_K/Y_EISA", "0x208", "0x000E8000", "0x000",
         "0x000E8000"},
        {"Vorn_Sorrelband_K/Y_PCI", "\tio 0x0\n\tmem 0x0\n", "Vorn_Sorrelband_K/Y_EISA", "", "", "0x000", "0x000E0000"},
        {KyIsa, "\tio 0x208\n\tmem 0x000E8000\n", "Vorn_Sorrelband_K/Y_MC", "0x208", "0x000E8000", "0x000",
         "0x00000000"},
        {"Vorn_Sorrelband_Yov_ISA", "\tio 0x204\n\tmem 0x000E8000\n", TrvIsa, "0x204", "0x000E8000", "0x328",
         "0x000E8000"},
    };
    for (const CASE &c : cases) {
        LoadConf(Conf(Board(c.from, c.body)));
        StoreBoardPage(BoardNode(0), Page(c.to, c.pageIo, c.pageMem));
        TRVANODE *b = BoardNode(0);
        EXPECT_EQ(c.io, b->board.ioText) << c.from << " -> " << c.to;
        EXPECT_EQ(c.mem, b->board.memText) << c.from << " -> " << c.to;
        EXPECT_EQ(static_cast<uint32_t>(std::stoul(c.mem, nullptr, 0)), b->board.mem);
        // Zero addresses count as present too: a Micro Channel board with 0x000 and 0x00000000
        // must still have both flags set.
        EXPECT_TRUE(b->board.hasIo && b->board.hasMem);
    }
}

} // namespace
