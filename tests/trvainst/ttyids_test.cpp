// TTY ID letters: the automatic assignment, the letter for a new node and
// the limits.
#include "confkit.h"

#include <gtest/gtest.h>

namespace {

class Letters : public ::testing::Test {
protected:
    void TearDown() override { ClearConf(); }
};

// One K/Y ISA board with count concentrators on line 0, all with letter id.
std::string Concs(int count, char id, int ports = 16)
{
    std::string s = "\tline 0\n\t\tspeed 14\n";
    for (int i = 0; i < count; i++)
        s += "\t\tconc ky\n\t\t\tspeed 14\n\t\t\tnports " + std::to_string(ports) + "\n\t\t\tid " +
             std::string(1, id) + "\n";
    return s;
}

std::string Ids()
{
    std::string s;
    for (TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == CNODE)
            s += n->conc.id;
        if (n->kind == MNODE)
            s += n->module.id;
    }
    return s;
}

TEST_F(Letters, SortKeepsDuplicates) { EXPECT_EQ("aabcz", SortLetters("zabca")); }

TEST_F(Letters, AutoAssignmentWrapsOverTheAlphabet)
{
    IdAlphabet = "abc";
    LoadConf(Conf(Board("Vorn_Sorrelband_K/Y_ISA", "\tio 0x108\n\tmem 0x000D0000\n" + Concs(5, 'z'))));
    AutoIdAll();
    EXPECT_EQ("abcab", Ids());

    // Per board: each board starts again at the first letter.
    LoadConf(Conf(Board("Vorn_Sorrelband_K/Y_ISA", "\tio 0x108\n\tmem 0x000D0000\n" + Concs(2, 'z')) +
                  Board("Vorn_Sorrelband_Yov_ISA", "\tio 0x104\n\tmem 0x000D0000\n\tmodule ports\n\t\tnports 16\n\t\tid z\n\tmodule ports\n\t\tnports 16\n\t\tid z\n")));
    AutoIdBoard(1);
    EXPECT_EQ("zzab", Ids());
    AutoIdBoard(5);
    EXPECT_EQ("zzab", Ids());

    // No usable letter at all: the letters stay.
    IdAlphabet.clear();
    AutoIdAll();
    EXPECT_EQ("zzab", Ids());
}

TEST_F(Letters, NextIdTakesAFreeLetterThenOneNotBusy)
{
    IdAlphabet = "bcd";
    LoadConf(Conf(Board("Vorn_Sorrelband_K/Y_ISA", "\tio 0x108\n\tmem 0x000D0000\n" + Concs(1, 'b'))));
    EXPECT_EQ('c', NextId());

    // Every letter carried once: the first of the alphabet.
    LoadConf(Conf(Board("Vorn_Sorrelband_K/Y_ISA", "\tio 0x108\n\tmem 0x000D0000\n" + Concs(1, 'b') + Concs(1, 'c') + Concs(1, 'd'))));
    EXPECT_EQ('b', NextId());

    // b carried six times: busy, so c.
    LoadConf(Conf(Board("Vorn_Sorrelband_K/Y_ISA", "\tio 0x108\n\tmem 0x000D0000\n" + Concs(6, 'b') + Concs(1, 'c') + Concs(1, 'd'))));
    EXPECT_EQ('c', NextId());

    // Every letter six times: a.
    LoadConf(Conf(Board("Vorn_Sorrelband_K/Y_ISA", "\tio 0x108\n\tmem 0x000D0000\n" + Concs(6, 'b') + Concs(6, 'c') + Concs(6, 'd'))));
    EXPECT_EQ('a', NextId());
    IdAlphabet.clear();
    EXPECT_EQ('a', NextId());
}

TEST_F(Letters, LimitsCountCarriersWithTheirLetterSet)
{
    IdAlphabet = "abc";
    // Six 16-port carriers fill a letter's 99 device numbers: a 7th is over.
    LoadConf(Conf(Board("Vorn_Sorrelband_K/Y_ISA", "\tio 0x108\n\tmem 0x000D0000\n" + Concs(6, 'a') + Concs(1, 'b'))));
    EXPECT_TRUE(IdBusy('a'));
    EXPECT_TRUE(IdOverLimit('a'));
    EXPECT_TRUE(IdRefused(0, 6, 'a'));
    // Five (80 ports) leave room for a sixth 16-port carrier.
    LoadConf(Conf(Board("Vorn_Sorrelband_K/Y_ISA", "\tio 0x108\n\tmem 0x000D0000\n" + Concs(5, 'a') + Concs(1, 'b'))));
    EXPECT_FALSE(IdOverLimit('a'));
    EXPECT_FALSE(IdRefused(0, 5, 'a'));

    // 8-port carriers: the carrier count is the limit.
    LoadConf(Conf(Board("Vorn_Sorrelband_K/Y_ISA", "\tio 0x108\n\tmem 0x000D0000\n" + Concs(6, 'a', 8) + Concs(1, 'b', 8))));
    EXPECT_TRUE(IdBusy('a'));
    EXPECT_FALSE(IdOverLimit('a'));
    EXPECT_FALSE(IdBusy('b'));
    EXPECT_EQ(1, IdIndex('b'));
    EXPECT_EQ(0, IdIndex('z'));

    // The 7th concentrator (b) may move to a (6 others); once a has 7
    // carriers the others are refused, while a node that holds a keeps it.
    EXPECT_FALSE(IdRefused(0, 6, 'a'));
    IdNodes(0)[6]->conc.id = 'a';
    EXPECT_TRUE(IdOverLimit('a'));
    EXPECT_FALSE(IdRefused(0, 6, 'a'));
    EXPECT_FALSE(IdRefused(0, 0, 'a'));

    // An eighth carrier from a hand-edited file still lets its field keep a.
    LoadConf(Conf(Board("Vorn_Sorrelband_K/Y_ISA", "\tio 0x108\n\tmem 0x000D0000\n" + Concs(8, 'a', 8) + Concs(1, 'b', 8))));
    EXPECT_FALSE(IdRefused(0, 0, 'a'));
    EXPECT_TRUE(IdRefused(0, 8, 'a'));
}

} // namespace
