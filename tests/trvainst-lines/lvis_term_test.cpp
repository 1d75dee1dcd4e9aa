// The Lvistra/Altpin screen: its presets from the answer files and the
// records, the answers it writes, and the Haltkeep question.
#include "linekit.h"

namespace {

using namespace lines;

const std::string LvisInstall = "/etc/vorn/lvis/lvisinstall";
const std::string LvisNo = "/etc/vorn/lvis/lvisno";

// Screen places (window at row 5, column 7).
constexpr int ANSWER_ROW = 7, COUNT_ROW = 9, ALTPIN_ROW = 12, HALTKEEP_ROW = 14;
constexpr int VALUE_COL = 48, ALTPIN_COL = 29, HALTKEEP_COL = 34;

// The default TRV/Y board through its Basic and line screens.
void ToLvis(Session &s)
{
    ASSERT_TRUE(s.KeyFor("F5", "Basic Configuration"));
    ASSERT_TRUE(s.KeyFor("F5", "Configuration of Line:"));
    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin")) << s.Screen();
}

TEST(LvisScreen, DefaultsAnswersAndAltpinRecords)
{
    Session s;
    ASSERT_NO_FATAL_FAILURE(ToLvis(s));
    EXPECT_TRUE(s.At(5, 32, " Lvistra/Altpin ")) << s.Screen();
    EXPECT_TRUE(s.At(ANSWER_ROW, 12, "Do you wish to install Lumivistra?  Yes"));
    EXPECT_TRUE(s.At(COUNT_ROW, 17, "Number of Lumivistra devices:  32"));
    EXPECT_TRUE(s.At(ALTPIN_ROW, 12, "Altpin setting:  Off"));
    EXPECT_EQ(std::string::npos, s.Screen().find("Haltkeep"));
    EXPECT_EQ(" Space=NextChoice  ArrowKeys=NextField  F1=Help  F4=PrevScreen  F5=ConfigKernel ", s->row(23));
    EXPECT_EQ(std::make_pair(ANSWER_ROW, VALUE_COL), s->cursor());
    s.Key("F1");
    EXPECT_TRUE(s.Help("LUMIVISTRA"));

    // No: the device count takes no part; Tab goes past it.
    s.Key("Space");
    EXPECT_TRUE(s.At(ANSWER_ROW, VALUE_COL, "No "));
    s.Key("Tab");
    EXPECT_EQ(std::make_pair(ALTPIN_ROW, ALTPIN_COL), s->cursor());
    s.Key("Space");
    EXPECT_TRUE(s.At(ALTPIN_ROW, ALTPIN_COL, "On "));
    size_t bells = s.Bells();
    s.Key("^A");
    EXPECT_EQ(bells + 1, s.Bells());

    EXPECT_EQ(0, s.Build());
    EXPECT_EQ("No ", s.sim.read(LvisInstall));
    EXPECT_EQ("32", s.sim.read(LvisNo));
    EXPECT_NE(std::string::npos, s.Conf().find("\naltpin 1\n")) << s.Conf();
}

TEST(LvisScreen, PresetsFromTheFilesAndTheHaltkeepAnswerStays)
{
    Session s(Conf(Board("Vorn_Sorrelband_TRV/Y_ISA", "Basic", {{"8W/Direct", 74, {"ta"}}, {"8W/Direct", 74, {"tb"}}}),
                   "1"),
              "-i -e", [](const Sim &sim) {
                  sim.write(LvisInstall, "No\n");
                  sim.write(LvisNo, "0");
                  // A kernel that names itself Altos: the Haltkeep question.
                  sim.write("/unix", std::string("x\0@(#)Altos/SCO UNIX System V/386 Rel\0y", 39));
                  // The Lumivistra driver cannot be installed: the build
                  // comes back to the line screen.
                  sim.setting("idinstall.lvis.status", "1");
              });
    ASSERT_NO_FATAL_FAILURE(ToLvis(s));
    EXPECT_TRUE(s.At(ANSWER_ROW, VALUE_COL, "No ")) << s.Screen();
    EXPECT_TRUE(s.At(COUNT_ROW, VALUE_COL, "32 "));
    EXPECT_TRUE(s.At(ALTPIN_ROW, ALTPIN_COL, "On "));
    EXPECT_TRUE(s.At(HALTKEEP_ROW, 12, "Use Haltkeep Driver:  Yes"));

    // Yes again, 64 devices, no Haltkeep; F6 saves like F5.
    s.Key("Space");
    s.Key("Tab");
    EXPECT_EQ(std::make_pair(COUNT_ROW, VALUE_COL), s->cursor());
    s.Key("Space");
    EXPECT_TRUE(s.At(COUNT_ROW, VALUE_COL, "64 "));
    s.Key("Tab", 2);
    EXPECT_EQ(std::make_pair(HALTKEEP_ROW, HALTKEEP_COL), s->cursor());
    s.Key("F1");
    EXPECT_TRUE(s.Help("HALTKEEP DRIVER"));
    s.Key("Space");
    s->key("F6");
    // The build's questions and its failure, declined or passed with "n".
    for (int i = 0; i < 20 && s->waitIdle(60000) && !s->find("Configuration of Line:", nullptr, nullptr); i++)
        s->press("n");
    ASSERT_TRUE(s->waitFor("Configuration of Line:")) << s.Screen();
    ASSERT_TRUE(s->waitIdle());
    EXPECT_EQ("Yes", s.sim.read(LvisInstall));
    EXPECT_EQ("64", s.sim.read(LvisNo));

    // The second visit asks again, with the answer given.
    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
    EXPECT_TRUE(s.At(HALTKEEP_ROW, 12, "Use Haltkeep Driver:  No ")) << s.Screen();
    EXPECT_TRUE(s.At(ANSWER_ROW, VALUE_COL, "Yes"));
    EXPECT_TRUE(s.At(COUNT_ROW, VALUE_COL, "64 "));
    // F4 and Esc go back without saving.
    ASSERT_TRUE(s.KeyFor("F4", "Configuration of Line:"));
    ASSERT_TRUE(s.KeyFor("F5", "Lvistra/Altpin"));
    ASSERT_TRUE(s.KeyFor("Esc", "Configuration of Line:"));
    EXPECT_EQ("64", s.sim.read(LvisNo));
}

TEST(LvisScreen, AnswerFilesHoldingNoChoiceGiveTheDefaults)
{
    Session s("", "-i -e", [](const Sim &sim) {
        sim.write(LvisInstall, "Maybe");
        sim.write(LvisNo, "-1\n");
    });
    ASSERT_NO_FATAL_FAILURE(ToLvis(s));
    EXPECT_TRUE(s.At(ANSWER_ROW, VALUE_COL, "Yes")) << s.Screen();
    EXPECT_TRUE(s.At(COUNT_ROW, VALUE_COL, "32 "));
    EXPECT_EQ(0, s.Build());
    EXPECT_EQ("Yes", s.sim.read(LvisInstall));
    EXPECT_EQ("32", s.sim.read(LvisNo));
}

} // namespace
