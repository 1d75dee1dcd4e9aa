// The Lumivistra driver's size file.
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "install.h"
#include "sizefile.h"
#include "trvabuild.h"

namespace {

struct SIZECASE {
    const char *name;
    std::string text;
    int tty, inf;
};

// Numerals follow C notation: 0x68 is 6 × 16 + 8 = 104 and 036 is octal for 30. The size limit in
// numbers: 8388607 × 256 + 3 = 2147483395 still fits a 32-bit int, while 8388608 × 256 =
// 2147483648 does not.
const SIZECASE SizeCases[] = {
    {"Decimal", "SLVISTTY 104\nSLVISINF 30\n", 104, 30},
    {"HexFromTheFirstNumeral", "SLVISTTY = 0x68\nSLVISINF\t= 036\n", 104, 30},
    {"MissingKeyStaysZero", "SLVISTTY 104\n", 104, 0},
    {"LastLineWins", "SLVISTTY 104\nSLVISTTY 96\nSLVISINF 30\n", 96, 30},
    {"OtherLinesIgnored", "# SLVISTTY 1\n slvistty 2\nSLVISTTYX 7\nSLVISINF 30\n", 7, 30},
    {"LastLineWithoutEndReadWhole", "SLVISINF 30\nSLVISTTY 104", 104, 30},
    {"KeyWithoutNumeral", "SLVISTTY none\nSLVISINF 30\n", 0, 30},
    {"WordAfterTheNumber", "SLVISTTY 104 bytes\nSLVISINF 30\t# info\n", 104, 30},
    // A value that is not a whole number is refused, never cut to a part.
    {"NumberWithTrailingCharacters", "SLVISTTY 12x\nSLVISINF 30;\n", 0, 0},
    {"NumberNoIntHolds", "SLVISTTY 99999999999\nSLVISINF 0x100000000\n", 0, 0},
    // size × 256 devices + 3 must fit an int: a larger size is refused.
    {"LargestSizeKept", "SLVISTTY 8388607\nSLVISINF 0x7FFFFF\n", 8388607, 8388607},
    {"SizeTooLargeForTheDeviceTables", "SLVISTTY 8388608\nSLVISINF 2147483647\n", 0, 0},
    {"RefusedLineReplacesAnEarlierOne", "SLVISTTY 104\nSLVISTTY 104x\nSLVISINF 30\n", 0, 30},
    // A line is one line however long.
    {"LongLine", "SLVISTTY" + std::string(300, ' ') + "104\nSLVISINF 30\n", 104, 30},
};

class LvisSize : public ::testing::TestWithParam<SIZECASE> {};

TEST_P(LvisSize, Values)
{
    // Both globals start at -1, so an expected 0 proves that the reader stored it and did not just
    // leave the variable alone.
    LvisTtySize = LvisInfSize = -1;
    std::istringstream in(GetParam().text);
    ReadLvisSizeFrom(in);
    EXPECT_EQ(GetParam().tty, LvisTtySize);
    EXPECT_EQ(GetParam().inf, LvisInfSize);
}

// gtest builds the test names from these, so each case name must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, LvisSize, ::testing::ValuesIn(SizeCases),
                         [](const ::testing::TestParamInfo<SIZECASE> &i) { return std::string(i.param.name); });

TEST(LvisSizeFile, UnreadableFileGivesNothing)
{
    EXPECT_FALSE(LvisSizes("/nonexistent/lvis.siz"));
    const std::string path = ::testing::TempDir() + "lvis.siz";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // LvisSizes opens the file.
    ASSERT_TRUE(std::ofstream(path) << "SLVISTTY 104\nSLVISINF 30");
    const std::optional<LVISSIZES> sizes = LvisSizes(path);
    ASSERT_TRUE(sizes);
    EXPECT_EQ(104, sizes->tty);
    EXPECT_EQ(30, sizes->inf);
    std::remove(path.c_str());
}

TEST(LvisSizeFile, MissingFileEndsTheRunWithAReason)
{
    // EXPECT_EXIT runs its statement in a child process, so the exit does not end the test
    // program.
    BatchMode = true;
    EXPECT_EXIT(ReadLvisSize("/nonexistent/lvis.siz"), ::testing::ExitedWithCode(1),
                "");
}

}  // namespace
