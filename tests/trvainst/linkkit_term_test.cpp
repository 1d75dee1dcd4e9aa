// The link kit's configure and idcheck as the simulated system has them:
// what the TTY ID scan, the address checks and the driver builds ask.
#include "simkit.h"

namespace {

std::string Sh(const Sim &sim, const std::string &cmd)
{
    std::string out;
    sim.sh("cd /etc/conf/cf.d; " + cmd, &out);
    return out;
}

TEST(LinkKit, ConfigureKeepsCharacterMajorsInMdevice)
{
    Sim sim;
    EXPECT_EQ("No such device\n", Sh(sim, "./configure -j trva 2>/dev/null"));
    EXPECT_EQ("5\n", Sh(sim, "./configure -j sio"));
    EXPECT_EQ("60\n", Sh(sim, "./configure -j NEXTMAJOR"));
    EXPECT_EQ("", Sh(sim, "./configure -c -m 60 -a trvaopen trvaclose trvaread trvawrite trvaioctl trvainit -l 4"));
    EXPECT_EQ("60\n", Sh(sim, "./configure -j trva"));
    EXPECT_EQ("61\n", Sh(sim, "./configure -j NEXTMAJOR"));
    Sh(sim, "./configure -c -m 61 -a trv1open trv1close trv1read trv1write trv1ioctl trv1init");
    Sh(sim, "./configure -c -m 62 -a pcyyopen pcyyclose pcyyread pcyywrite pcyyioctl pcyyinit pcyy_tty -l 4");
    EXPECT_EQ("61\n", Sh(sim, "./configure -j trv1"));
    EXPECT_EQ("62\n", Sh(sim, "./configure -j pcyy"));
    EXPECT_NE(std::string::npos, sim.read("/etc/conf/cf.d/mdevice").find("trva\tIocrwi\ticH\ttrva\t0\t60\t0\t255\t-1\n"));
    // Removal by major; the freed major is handed out again.
    Sh(sim, "./configure -m 60 -c -d");
    EXPECT_EQ("No such device\n", Sh(sim, "./configure -j trva"));
    EXPECT_EQ("60\n", Sh(sim, "./configure -j NEXTMAJOR"));
    EXPECT_EQ("61\n", Sh(sim, "./configure -j trv1"));
    // The console's major 0 is never removed; a bad command line is refused.
    Sh(sim, "./configure -m 0 -c -d");
    EXPECT_EQ("0\n", Sh(sim, "./configure -j cn"));
    EXPECT_NE(0, sim.sh("cd /etc/conf/cf.d; ./configure -c -m x -a fooopen"));
    EXPECT_TRUE(Logged(sim, "./configure -j NEXTMAJOR (/etc/conf/cf.d)"));
}

TEST(LinkKit, IdcheckNamesTheDriverOfAnOverlappingRange)
{
    Sim sim;
    sim.write("/etc/conf/cf.d/sdevice", sim.read("/etc/conf/cf.d/sdevice") +
                                            "memdrv\tY\t1\t5\t1\t9\t0\t0\tc8000\tcffff\n"
                                            "offdrv\tN\t1\t5\t1\t9\t300\t33f\t0\t0\n");
    EXPECT_EQ("sio\n", Sh(sim, "/etc/conf/bin/idcheck -r -a -l 3f8 -u 3f8"));
    EXPECT_EQ("", Sh(sim, "/etc/conf/bin/idcheck -r -a -l 328 -u 328"));
    EXPECT_EQ("", Sh(sim, "/etc/conf/bin/idcheck -r -c -l C0000 -u 0C7FFF"));
    EXPECT_EQ("memdrv\n", Sh(sim, "/etc/conf/bin/idcheck -r -c -l CC000 -u 0D3FFF"));
    EXPECT_EQ("", Sh(sim, "/etc/conf/bin/idcheck -r -c -l D0000 -u 0D7FFF"));
}

} // namespace
