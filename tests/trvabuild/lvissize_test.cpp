// The Lumivistra driver's size file.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "install.h"
#include "trvabuild.h"

namespace {

struct SIZECASE {
    const char *name;
    std::string text;
    int tty, inf;
};

const SIZECASE SizeCases[] = {
    {"Decimal", "SLVISTTY 104\nSLVISINF 30\n", 104, 30},
    {"HexFromTheFirstNumeral", "SLVISTTY = 0x68\nSLVISINF\t= 036\n", 104, 30},
    {"MissingKeyStaysZero", "SLVISTTY 104\n", 104, 0},
    {"LastLineWins", "SLVISTTY 104\nSLVISTTY 96\nSLVISINF 30\n", 96, 30},
    {"OtherLinesIgnored", "# SLVISTTY 1\n slvistty 2\nSLVISTTYX 7\nSLVISINF 30\n", 7, 30},
    {"LastLineWithoutEndLosesItsLastCharacter", "SLVISINF 30\nSLVISTTY 104", 10, 30},
    {"KeyWithoutNumeral", "SLVISTTY none\nSLVISINF 30\n", 0, 30},
    // A line longer than 99 characters is read in pieces; the key must
    // begin a piece.
    {"LongLine", "SLVISTTY 104" + std::string(100, ' ') + "\nSLVISINF 30\n", 104, 30},
};

class LvisSize : public ::testing::TestWithParam<SIZECASE> {};

TEST_P(LvisSize, Values)
{
    LvisTtySize = LvisInfSize = -1;
    std::istringstream in(GetParam().text);
    ReadLvisSizeFrom(in);
    EXPECT_EQ(GetParam().tty, LvisTtySize);
    EXPECT_EQ(GetParam().inf, LvisInfSize);
}

INSTANTIATE_TEST_SUITE_P(Files, LvisSize, ::testing::ValuesIn(SizeCases),
                         [](const ::testing::TestParamInfo<SIZECASE> &i) { return std::string(i.param.name); });

TEST(LvisSizeFile, MissingFileEndsTheRunWithAReason)
{
    BatchMode = 1;
    EXPECT_EXIT(ReadLvisSize("/nonexistent/lvis.siz"), ::testing::ExitedWithCode(1),
                "");
}

}  // namespace
