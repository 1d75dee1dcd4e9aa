// Installed board families for the tests, laid down inside a simulated
// system as the installers leave them: the family file and marker, the
// driver package that the installer's batch build puts into the link kit
// (pack.d, init.d, node.d, mdevice and sdevice entries, inittab and ttytype
// lines), then a relink that makes the device nodes and the hardware
// description the simulated drivers answer with (every board running).
#pragma once

#include "termtest.h"

#include <string>
#include <vector>

namespace termtest {

enum class Family {
    Trva,   // /etc/vorn/trva/trvaconf (TRVA format): K/Y, TRV/Y, Yov; trva driver
    Pcyt,   // /etc/vorn/trva/pcytconf: Yt; trva driver
    Corv,   // /etc/vorn/trva/corvconf: Corvinth; trva driver
    Sb6400, // /etc/vorn/trva/sb6400conf: Umbrelix and 6400; trva driver
    Pcyy,   // /etc/vorn/pcyy/pcyyconf: Yb and COMYD; pcyy driver
    Mcyy,   // /etc/vorn/mcyy/mcyyconf: Yb on Micro Channel; mcyy driver
};

struct FamilyFile {
    Family family;
    std::string conf; // the family file's contents
};

// Each returns success, or what failed with the command's output: check it
// (ASSERT_TRUE), so that a test stops at the step that failed.

// Installs the families (trvainst -b builds every trva family at once,
// pmcyyinst -b -p and -m the Yy ones) and, when relink is set, relinks.
[[nodiscard]] ::testing::AssertionResult InstallBoards(const Sim &sim, const std::vector<FamilyFile> &families,
                                                       bool relink = true);

// The kol driver, which no program of the package installs: its link-kit
// entries and download node /dev/koldl. Relink afterwards.
[[nodiscard]] ::testing::AssertionResult InstallKol(const Sim &sim);

// link_unix as the programs run it, answering n to both questions.
[[nodiscard]] ::testing::AssertionResult Relink(const Sim &sim);

} // namespace termtest
