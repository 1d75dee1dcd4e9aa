// Choice lists, line-speed texts, the lists each pop-up offers, and the
// bounds of the address checks.
#include "install.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Pins down the tables and lookups behind the installer's pop-ups and address checks. ChoiceLists
// is one flat array in which null pointers separate the lists, and each CL_ constant is a list's
// starting position in it. The lookup functions return such positions, so the pop-up test compares
// positions while this one compares texts. Inserting an entry therefore shifts the lists after it,
// and their constants must move too.
TEST(Choices, ListsStandWhereTheirPositionsSay)
{
    // Trailing blanks count: the texts of a list share one width, and the comparison is exact.
    const std::pair<int, std::vector<const char *>> lists[] = {
        {CL_YESNO, {"Yes", "No "}},
        {CL_AUTOMANUAL, {"Auto  ", "Manual"}},
        {CL_METHODS, {"Basic ", "Custom"}},
        {CL_COUNTS1TO4, {"1", "2", "3", "4"}},
        {CL_HMXMODULES, {"None      ", "PORTS/16ov", "PORTS/8ov ", "PORTS/8ovp", "Modem/8ov ", "Modem/4ov "}},
        {CL_KYPCIFOUR, {"230K  ", "460K  ", "920K  ", "1.843M"}},
        {CL_TRV232, {"2400  ", "4800  ", "9600  ", "14.4K ", "19.2K ", "38.4K ", "57.6K ", "64K   ", "76.8K "}},
        {CL_MCTYPES, {"Vorn_Sorrelband_K/Y_MC    ", "Vorn_Sorrelband_Yov_MC    ", "Vorn_Sorrelband_TRV/Y_MC  "}},
        {CL_YOVPORTS, {"0x104", "0x114", "0x124", "0x204", "0x224", "0x304", "0x324"}},
        {CL_IOPORTS, {"0x108", "0x118", "0x128", "0x208", "0x228", "0x308", "0x328"}},
    };
    for (const auto &l : lists) {
        // A wrong length ends the test here, before the loop below can run past the list's end.
        ASSERT_EQ(static_cast<int>(l.second.size()), ListLength(l.first)) << l.first;
        for (size_t i = 0; i < l.second.size(); i++)
            EXPECT_STREQ(l.second[i], ChoiceLists[l.first + i]);
        // The list at position 0 has no entry before it. For the others, a null just before proves
        // that the position is a true start, not a point inside a longer list.
        if (l.first > 0) {
            EXPECT_EQ(nullptr, ChoiceLists[l.first - 1]);
        }
    }
    EXPECT_EQ(32, ListLength(CL_EISAMEMORY));
    EXPECT_STREQ("0x7A000000", ChoiceLists[CL_EISAMEMORY + 10]);
    EXPECT_STREQ("0xFF000000", ChoiceLists[CL_EISAMEMORY + 31]);
    EXPECT_EQ(17, ListLength(CL_TRVDIRECT));
    EXPECT_EQ(nullptr, ChoiceLists[CL_END - 1]);
}

TEST(Choices, SpeedTextsByCode)
{
    // Different codes can share a text, as 3 and 15 both give 2400, so a text alone does not
    // identify its code. Codes such as 27 hold six blanks, not a null.
    const std::pair<int, const char *> codes[] = {{0, "115K  "}, {2, "460K  "}, {3, "2400  "}, {14, "1.2M  "},
                                                   {15, "2400  "}, {26, "1.2M  "}, {27, "      "}, {33, "14.4K "},
                                                   {34, "      "}, {42, "64K   "}, {43, "76.8K "}, {59, "      "},
                                                   {60, "115K  "}, {67, "920K  "}, {70, "1.843M"}, {74, "10M   "}};
    for (const auto &c : codes)
        EXPECT_STREQ(c.second, SpeedTab[c.first]) << c.first;
    for (const char *t : SpeedTab)
        EXPECT_EQ(6u, std::strlen(t));
}

TEST(Choices, EachPopupOffersTheListOfItsFieldAndBoard)
{
    bool eight;
    McPciList = false;
    EXPECT_EQ(CL_ISAPCITYPES, BoardChoiceList(FK_ADAPTER, 13, &eight));
    McPciList = true;
    EXPECT_EQ(CL_MCPCITYPES, BoardChoiceList(FK_ADAPTER, 11, &eight));
    // The flag is global and outlives the test, so it is cleared again before the other fields are
    // asked.
    McPciList = false;
    EXPECT_EQ(CL_YOVPORTS, BoardChoiceList(FK_IOADDR, 18, &eight));
    EXPECT_EQ(CL_IOPORTS, BoardChoiceList(FK_IOADDR, 15, &eight));
    EXPECT_EQ(CL_ISAMEMORY, BoardChoiceList(FK_MEMADDR, 22, &eight));
    EXPECT_FALSE(eight);
    EXPECT_EQ(CL_EISAMEMORY, BoardChoiceList(FK_MEMADDR, 16, &eight));
    EXPECT_TRUE(eight);
    EXPECT_EQ(CL_COUNTS0TO3, BoardChoiceList(FK_MODULES, 15, &eight));
    EXPECT_TRUE(eight);

    EXPECT_EQ(CL_KYPCIMODELS, LineChoiceList(FK_MODEL, 14));
    EXPECT_EQ(CL_KYMODELS, LineChoiceList(FK_MODEL, 12));
    EXPECT_EQ(CL_TRVMODELS, LineChoiceList(FK_MODEL, 21));
    EXPECT_EQ(CL_TRVMODELS, LineChoiceList(FK_MODEL, 0));

    EXPECT_EQ(CL_MODULES, ScreenChoiceList(FK_MODULES, 20, &eight));

    // The cable text, padded to 13 characters, and the board type select the list together:
    // 4W/Direct gives CL_KYFOUR for type 11 but CL_KYPCIFOUR for type 14.
    const struct {
        int type;
        const char *cable;
        int list;
    } speeds[] = {
        {11, "4W/Direct    ", CL_KYFOUR},       {14, "4W/Direct    ", CL_KYPCIFOUR},
        {11, "8W/Direct    ", CL_KYDIRECT},     {14, "8W/Direct    ", CL_KYPCIDIRECT},
        {12, "8W/RS422Modem", CL_KY422},        {13, "8W/RS232Modem", CL_KY232},
        {15, "8W/Direct    ", CL_TRVDIRECT},    {21, "8W/RS232Modem", CL_TRV232},
        {16, "8W/RS422Modem", CL_TRV422},       {17, "4W/Direct    ", CL_TRVFOUR},
    };
    for (const auto &s : speeds)
        EXPECT_EQ(s.list, CustomChoiceList(FK_SPEED, s.type, s.cable)) << s.type << " " << s.cable;
}

TEST(Choices, AddressCheckBounds)
{
    std::string lo, hi;
    // The lower bound is the typed text without 0x, its case kept. The upper adds 0x7FFF and is
    // written in capitals after a 0: C8000 gives 0CFFFF. The F0000000 row exceeds a signed 32-bit
    // value.
    const struct {
        const char *addr, *lo, *hi;
    } mems[] = {{"0x000C8000", "C8000", "0CFFFF"}, {"0x000F0000", "F0000", "0F7FFF"},
                {"0x7A000000", "7A000000", "07A007FFF"}, {"0x000D0000", "D0000", "0D7FFF"},
                {"0xF0000000", "F0000000", "0F0007FFF"}, {"0xd0000", "d0000", "0D7FFF"}};
    for (const auto &m : mems) {
        ASSERT_TRUE(MemBounds(m.addr, lo, hi)) << m.addr;
        EXPECT_EQ(m.lo, lo);
        EXPECT_EQ(m.hi, hi);
    }
    EXPECT_TRUE(IoBound("0x328", lo));
    EXPECT_EQ("328", lo);
    EXPECT_TRUE(IoBound("0x0", lo));
    EXPECT_EQ("0", lo);
    // Nothing but an address reaches the command line.
    for (const char *bad : {"0x1;rm", "328", "0x", "0x10 8", "$(id)"})
        EXPECT_FALSE(IoBound(bad, lo)) << bad;
    // A valid beginning is not enough; the trailing characters refuse the whole text.
    EXPECT_FALSE(MemBounds("0xD0000;x", lo, hi));
}

} // namespace
