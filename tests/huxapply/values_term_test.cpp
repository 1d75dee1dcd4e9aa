// The port utility on values read from the system: dial-out ports read back
// as they were applied, and text of the system files that would run as a
// command is refused with the port named.
#include "applykit.h"

using namespace applykit;

namespace {

const char *const DEVICES = "/usr/lib/uucp/Devices";

// A dial-out port applied at 19200 is read back by a new run as a dial-out
// port with its speed; made a terminal again, its Devices line goes.
TEST(HuxValues, DialOutRoundTrip)
{
    Sim sim;
    ASSERT_NO_FATAL_FAILURE(Board(sim));
    const std::string devices = sim.read(DEVICES);
    const std::string conf = "Mout,3\nDisable,0\n19200,9\n8-1-N,0\nxon/-xoff,0\nnone,2\nN/A,2\nOff,0\n";
    {
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
        t.type("   ");
        ASSERT_TRUE(t.waitFor("ttyi1a   Mout Disable  9600 ")) << t.screen();
        t.key("Right"); // Login is not a choice of a dial-out port
        t.type(" ");
        ASSERT_TRUE(t.waitFor("ttyi1a   Mout Disable  19200 ")) << t.screen();
        ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
        ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
        Leave(t);
    }
    ASSERT_EQ(sim.read(DEVICES), devices + "Direct ttyi1A - 19200 direct\n");
    sim.clearCommandLog();
    {
        Term t(sim, {"/usr/bin/hux"});
        ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
        ASSERT_TRUE(t.waitFor("ttyi1a   Mout Disable  19200 ")) << t.screen();
        EXPECT_EQ(sim.read(CONF).substr(0, conf.size()), conf);
        t.type("  ");
        ASSERT_TRUE(t.waitFor("ttyi1a   Term")) << t.screen();
        ASSERT_NO_FATAL_FAILURE(Confirm(t, 'y'));
        ASSERT_TRUE(t.waitFor("Adapter Select", 60000)) << t.screen();
        Leave(t);
    }
    EXPECT_EQ(sim.read(DEVICES), devices);
    EXPECT_EQ(sim.read("/usr/lib/uucp/Devices.vorn"), devices + "Direct ttyi1A - 19200 direct\n");
    Term t(sim, {"/usr/bin/hux"});
    ASSERT_NO_FATAL_FAILURE(OpenGroup(t));
    EXPECT_TRUE(t.waitFor("ttyi1a   Term Disable  19200 ")) << t.screen();
    t.key("Esc");
    ASSERT_TRUE(t.waitFor("Adapter Select")) << t.screen();
    Leave(t);
}

} // namespace
