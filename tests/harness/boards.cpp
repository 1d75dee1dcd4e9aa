/*
 * Writes board family files into a simulated system and runs the installers over them, turning
 * each shell step into a gtest result. InstallBoards lays down every file before it starts a
 * build, then runs up to three builds and a relink, each only while the result so far is a
 * success. InstallKol adds its link-kit entries without an installer.
 */
#include "boards.h"

namespace termtest {

namespace {

struct FamilyPlace {
    const char *conf;
    const char *marker; // nullptr: none
};

FamilyPlace Place(Family f)
{
    switch (f) {
    case Family::Trva: return {"/etc/vorn/trva/trvaconf", "/etc/vorn/trva/TRVA"};
    case Family::Pcyt: return {"/etc/vorn/trva/pcytconf", "/etc/vorn/trva/PCYT"};
    case Family::Corv: return {"/etc/vorn/trva/corvconf", "/etc/vorn/trva/CORV"};
    case Family::Sb6400: return {"/etc/vorn/trva/sb6400conf", "/etc/vorn/trva/SB6400"};
    case Family::Pcyy: return {"/etc/vorn/pcyy/pcyyconf", nullptr};
    case Family::Mcyy: return {"/etc/vorn/mcyy/mcyyconf", nullptr};
    }
    // Reached only for a value outside the enumeration, since each enumerator returns above.
    return {"", nullptr};
}

// Runs cmd inside; a failure holds what it said.
::testing::AssertionResult Step(const Sim &sim, const std::string &what, const std::string &cmd)
{
    std::string out;
    int st = sim.sh(cmd, &out);
    if (st == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " failed (status " << st << "): " << out;
}

} // namespace

::testing::AssertionResult InstallBoards(const Sim &sim, const std::vector<FamilyFile> &families, bool relink)
{
    bool trva = false, pcyy = false, mcyy = false;
    for (const FamilyFile &f : families) {
        FamilyPlace p = Place(f.family);
        // Two entries of one family share one path, so the later one replaces the earlier.
        sim.write(p.conf, f.conf);
        if (p.marker)
            sim.write(p.marker, "TRUE\n");
        // Only the four families of the trva driver have a marker, so it also tells that trvainst
        // must run, once for all of them.
        trva |= p.marker != nullptr;
        pcyy |= f.family == Family::Pcyy;
        mcyy |= f.family == Family::Mcyy;
    }
    // The mcyy driver's files are on a Micro Channel machine.
    if (mcyy)
        sim.setting("bus", "mca");
    // The batch builds end with status 1 whatever happened: the package in
    // the link kit is the sign of success.
    ::testing::AssertionResult done = ::testing::AssertionSuccess();
    if (trva)
        done = Step(sim, "trvainst -b", "/etc/vorn/trvainst -b -q >/tmp/boards.out 2>&1; "
                                        "test -f /etc/conf/pack.d/trva/Driver.o || { cat /tmp/boards.out; exit 1; }");
    // A failed build skips the rest, so the caller gets the message of the first failure.
    if (done && pcyy)
        done = Step(sim, "pmcyyinst -b -p", "/etc/vorn/pmcyyinst -b -p >/tmp/boards.out 2>&1; "
                                            "test -f /etc/conf/pack.d/pcyy/Driver.o || { cat /tmp/boards.out; exit 1; }");
    if (done && mcyy)
        done = Step(sim, "pmcyyinst -b -m", "/etc/vorn/pmcyyinst -b -m >/tmp/boards.out 2>&1; "
                                            "test -f /etc/conf/pack.d/mcyy/Driver.o || { cat /tmp/boards.out; exit 1; }");
    if (done && relink)
        done = Relink(sim);
    return done;
}

::testing::AssertionResult InstallKol(const Sim &sim)
{
    // The parts are joined by &&, so the first that fails ends the step. The lines are appended: a
    // second call in one system would list the driver twice.
    return Step(sim, "kol entries",
                "cd /etc/conf && mkdir -p pack.d/kol && : >pack.d/kol/Driver.o && "
                "printf 'kol\\tIocrwi\\ticH\\tkol\\t0\\t123\\t1\\t1\\t-1\\n' >>cf.d/mdevice && "
                "printf 'kol\\tY\\t1\\t0\\t0\\t0\\t0\\t0\\t0\\t0\\n' >>cf.d/sdevice && "
                "printf 'kol\\tkoldl\\tc\\t0\\n' >node.d/kol");
}

::testing::AssertionResult Relink(const Sim &sim)
{
    // The pipe supplies both answers, and its status is that of link_unix, the last command in it.
    return Step(sim, "link_unix", "cd /etc/conf/cf.d && printf 'n\\nn\\n' | ./link_unix >/tmp/boards.out 2>&1 || "
                                  "{ cat /tmp/boards.out; exit 1; }");
}

} // namespace termtest
