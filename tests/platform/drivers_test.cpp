// The simulated drivers: what the download devices and the port nodes answer,
// from the hardware description, and only while the relink linked the driver.
#include "termtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using termtest::Sim;

namespace {

// Runs inside the simulated system with a node and a list of requests, and prints one answer per
// request. As the cases below show, it ends with 0 when all requests were answered, with 2 when
// one of them failed (the later ones are still tried) and with 1 when the node itself cannot be
// opened.
const char Probe[] = "/usr/lib/simsys/vornprobe";

// Link-kit entries of the maker's drivers as the installers leave them
// (name, character major, node lines), then a relink that makes the nodes.
struct Driver {
    // Also names the pack.d folder and the node.d file, so it must be a plain word without blanks
    // or quotes.
    std::string name;
    int major;
    // Becomes the format string of a shell printf in single quotes: the doubled backslashes in the
    // callers reach printf as \t and \n. A percent sign or a single quote here would break the
    // script.
    std::string nodes;
};

// Uses a fatal assertion, which only leaves this function, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void Link(const Sim &sim, const std::vector<Driver> &drivers)
{
    // All steps are joined with &&, so the first one that fails ends the script and gives its
    // status to the assertion below.
    std::string script = "cd /etc/conf && ";
    for (const Driver &d : drivers) {
        // For trva with major 60 this leaves an empty Driver.o, a tab-separated mdevice row with
        // 60 in its sixth column, an sdevice row with Y in its second, and the node file. The two
        // tables are appended to because they already hold the platform's own rows.
        script += "mkdir -p pack.d/" + d.name + " && : >pack.d/" + d.name + "/Driver.o && printf '" + d.name +
                  "\\tIocrwi\\ticH\\t" + d.name + "\\t0\\t" + std::to_string(d.major) +
                  "\\t1\\t16\\t-1\\n' >>cf.d/mdevice && printf '" + d.name +
                  "\\tY\\t1\\t0\\t0\\t0\\t0\\t0\\t0\\t0\\n' >>cf.d/sdevice && printf '" + d.nodes + "' >node.d/" +
                  d.name + " && ";
    }
    // The path is relative to the /etc/conf entered at the start. The piped answers keep link_unix
    // from waiting for a person.
    script += "cd cf.d && printf 'n\\nn\\n' | ./link_unix >/dev/null";
    ASSERT_EQ(0, sim.sh(script));
}

// One run of the probe, with its answers and its complaints about the description kept apart.
struct Asked {
    std::string out;
    std::string err;
    int status;
};

Asked Ask(const Sim &sim, const std::string &node, const std::string &requests)
{
    Asked a;
    // Standard error goes to a file inside the system, so that a warning cannot mix with the
    // answers. The redirection empties the file on each run, so nothing of an earlier run is read
    // back.
    a.status = sim.sh(std::string(Probe) + " " + node + " " + requests + " 2>/tmp/probe.err", &a.out);
    a.err = sim.read("/tmp/probe.err");
    return a;
}

// A board line gives driver, index, word and ports, then optionally the state and the w4 and w16
// values. The probe prints the word in octal: 0x118 comes back as 0430, 0x20 as 040 and 0x0a as
// 012. The cases below depend on these values, and on ttya05 having a node but no line here.
const char Hardware[] = "# a TRV/Y PCI board, a failed Yov ISA board, a Yb\n"
                        "board trva 0 0x118 64 w4=0x1234 w16=0xbeef\n"
                        "board trva 1 0x20 16 3\n"
                        "mem trva 0 0xe10 7 7 0 7   # line 1\n"
                        "mem trva 0 0xe18 7\n"
                        "mem trva 0 0xe11 2\n"
                        "fail trva 1 rwmem\n"
                        "board pcyy 0 0x0a 8\n"
                        "port ttya01 speed=19200 bits=7 parity=e stop=2 ixon=0 attr=rts,cts,fastbaud term=wy60\n"
                        "port ttya02 cflag=0x0cbd iflag=0 attr=0x60 fail=tcgeta\n"
                        "port ttya03 fail=geta\n"
                        "port ttya04 fail=open\n";

// Googletest makes a new fixture object for each test, so a test may rewrite the description or
// relink without disturbing the others.
class Drivers : public ::testing::Test {
protected:
    Sim sim;
    void SetUp() override
    {
        // The port nodes and the download nodes belong to different drivers: trva has the five
        // ports on major 60, trv1 has trvadl on 62 and pcy1 has pcyydl on 63. A later test
        // configures out trv1 alone.
        ASSERT_NO_FATAL_FAILURE(Link(sim, {{"trva", 60, "trva\\tttya01\\tc\\t0\\ntrva\\tttya02\\tc\\t1\\n"
                                                        "trva\\tttya03\\tc\\t2\\ntrva\\tttya04\\tc\\t3\\n"
                                                        "trva\\tttya05\\tc\\t4\\n"},
                                           {"trv1", 62, "trv1\\ttrvadl\\tc\\t0\\n"},
                                           {"pcy1", 63, "pcy1\\tpcyydl\\tc\\t0\\n"}}));
        sim.write("/etc/simsys/hardware", Hardware);
    }
};

TEST_F(Drivers, DownloadDevicesAnswerFromTheDescription)
{
    struct Case {
        std::string node, requests, out;
        int status;
    } cases[] = {
        {"/dev/trvadl", "getnbd getbd 0 getbd 1",
         "getnbd 2\ngetbd 0 word=0430 ports=64 state=0 w4=0x1234 w16=0xbeef\n"
         "getbd 1 word=040 ports=16 state=3 w4=0 w16=0\n",
         0},
        // Later lines win; bytes nothing describes read 0; a board's memory
        // can fail alone.
        {"/dev/trvadl", "rwmem 0 0xe10 16 rwmem 0 0xc24 1 rwmem 1 0xc02 1",
         "rwmem 0 0xe10 07 02 00 07 00 00 00 00 07 00 00 00 00 00 00 00\nrwmem 0 0xc24 00\n"
         "rwmem 1 0xc02: Input/output error\n",
         2},
        {"/dev/trvadl", "getbd 2 rwmem 2 0xe10 1 rwmem 0 0xe10 17",
         "getbd 2: No such device or address\nrwmem 2 0xe10: No such device or address\n"
         "rwmem 0 0xe10: Invalid argument\n",
         2},
        {"/dev/pcyydl", "getnbd getbd 0", "getnbd 1\ngetbd 0 word=012 ports=8 state=0 w4=0 w16=0\n", 0},
        // Requests that are not the download device's.
        {"/dev/trvadl", "tcgeta geta ioctl 0x5401",
         "tcgeta: Invalid argument\ngeta: Invalid argument\nioctl 0x5401: Invalid argument\n", 2},
    };
    for (const Case &c : cases) {
        // The error file must be empty even where requests fail, because a failed request is
        // reported among the answers and not as a complaint.
        Asked a = Ask(sim, c.node, c.requests);
        EXPECT_EQ(c.out, a.out) << c.requests;
        EXPECT_EQ(c.status, a.status) << c.requests;
        EXPECT_EQ("", a.err) << c.requests;
    }
}

TEST_F(Drivers, PortsAnswerTheirLineSettingsAndAttributes)
{
    struct Case {
        std::string node, out;
        int status;
    } cases[] = {
        // 19200 7E2, no IXON: B19200|CS7|CSTOPB|CREAD|PARENB|HUPCL.
        {"/dev/ttya01", "tcgeta iflag=0400 oflag=05 cflag=02756 lflag=0\ngeta flags=0xe term=wy60\n", 0},
        {"/dev/ttya02", "tcgeta: Input/output error\ngeta flags=0x60 term=\n", 2},
        {"/dev/ttya03", "tcgeta iflag=02400 oflag=05 cflag=02275 lflag=0\ngeta: Input/output error\n", 2},
        {"/dev/ttya04", "open /dev/ttya04: No such device or address\n", 1},
        // A port the description does not name: 9600 8N1 with IXON.
        {"/dev/ttya05", "tcgeta iflag=02400 oflag=05 cflag=02275 lflag=0\ngeta flags=0 term=\n", 0},
    };
    for (const Case &c : cases) {
        // Both requests go into one run, so ttya02 and ttya03 also show that a failing request
        // leaves the other one answered.
        Asked a = Ask(sim, c.node, "tcgeta geta");
        EXPECT_EQ(c.out, a.out) << c.node;
        EXPECT_EQ(c.status, a.status) << c.node;
    }
    // The live state that the port-attribute tool keeps goes over the
    // description, read on every open.
    sim.write("/etc/simsys/ports/ttya01", "speed=38400 bits=8 parity=n\nattr=dtr term=ansi\n");
    // The live file sets speed, bits and parity but neither stop bits nor IXON, so those still
    // come from the description: B38400 017, CS8 060, CSTOPB 0100, CREAD 0200 and HUPCL 02000 make
    // 02377, and iflag stays 0400.
    EXPECT_EQ("tcgeta iflag=0400 oflag=05 cflag=02377 lflag=0\ngeta flags=0x40 term=ansi\n",
              Ask(sim, "/dev/ttya01", "tcgeta geta").out);
    // With the description emptied, stop bits and IXON fall back to the defaults: CSTOPB goes,
    // which turns 02377 into 02277, and iflag gains 02000. What the live file sets stays.
    sim.write("/etc/simsys/hardware", "");
    EXPECT_EQ("tcgeta iflag=02400 oflag=05 cflag=02277 lflag=0\ngeta flags=0x40 term=ansi\n",
              Ask(sim, "/dev/ttya01", "tcgeta geta").out);
}

TEST_F(Drivers, AnswerOnlyWhileTheLastRelinkLinkedTheDriver)
{
    EXPECT_EQ("getnbd 2\n", Ask(sim, "/dev/trvadl", "getnbd").out);
    // Configured out and relinked: the nodes stay but nothing answers.
    ASSERT_EQ(0, sim.sh("cd /etc/conf/cf.d && sed -i 's/^trv1\\tY/trv1\\tN/' sdevice && "
                        "printf 'n\\nn\\n' | ./link_unix >/dev/null && test -c /dev/trvadl"));
    // The node still exists, so the refusal comes from opening it, hence status 1 and not 2.
    Asked a = Ask(sim, "/dev/trvadl", "getnbd");
    EXPECT_EQ("open /dev/trvadl: No such device or address\n", a.out);
    EXPECT_EQ(1, a.status);
    // The relink took out one driver only; the other download device must go on answering.
    EXPECT_EQ("getnbd 1\n", Ask(sim, "/dev/pcyydl", "getnbd").out);
    // A node of a simulated major that no maker's driver has, and a node of
    // a real device, are left to the system.
    ASSERT_EQ(0, sim.sh("mknod /dev/other c 61 0"));
    // Major 61 belongs to none of the three linked drivers.
    EXPECT_EQ("open /dev/other: No such device or address\n", Ask(sim, "/dev/other", "getnbd").out);
    // The real device opens and then refuses the requests with its own error, unlike a simulated
    // node, which answers a foreign request with "Invalid argument".
    EXPECT_EQ("getnbd: Inappropriate ioctl for device\ntcgeta: Inappropriate ioctl for device\n",
              Ask(sim, "/dev/null", "getnbd tcgeta").out);
}

TEST_F(Drivers, MissingOrMalformedDescriptionHoldsNoBoards)
{
    struct Case {
        std::string hardware, err;
    } cases[] = {
        {"", "vornprobe: no hardware description (/etc/simsys/hardware, or /etc/simsys/hardware.derived from "
             "the last relink): no boards\n"},
        {"board trva 0 0x118 64\nboard trva 2 0x118 64\n",
         "vornprobe: /etc/simsys/hardware line 2: board index '2' is not the next of trva (1): no boards\n"},
        {"board trva 0 0x118\n", "vornprobe: /etc/simsys/hardware line 1: board needs DRIVER INDEX WORD PORTS: "
                                 "no boards\n"},
        {"board trva 0 0x118 64\nmem trva 0 0xe10 256\n",
         "vornprobe: /etc/simsys/hardware line 2: bad byte '256': no boards\n"},
        {"boards trva\n", "vornprobe: /etc/simsys/hardware line 1: unknown line 'boards' (board, mem, fail or "
                          "port): no boards\n"},
        {"board trva 0 0x118 64\nport ttya01 term=averylongname\n",
         "vornprobe: /etc/simsys/hardware line 2: terminal type 'averylongname' longer than 9 characters: "
         "no boards\n"},
    };
    for (const Case &c : cases) {
        // An empty text here means no file at all. Both files have to go, because the derived
        // description is read when the first is missing.
        if (c.hardware.empty()) {
            sim.remove("/etc/simsys/hardware");
            sim.remove("/etc/simsys/hardware.derived");
        } else
            sim.write("/etc/simsys/hardware", c.hardware);
        Asked a = Ask(sim, "/dev/trvadl", "getnbd");
        EXPECT_EQ("getnbd 0\n", a.out) << c.hardware;
        EXPECT_EQ(c.err, a.err) << c.hardware;
        // The ports go with the boards: status 1 means that the node could not be opened.
        EXPECT_EQ(1, Ask(sim, "/dev/ttya01", "tcgeta").status) << c.hardware;
        // Nothing else notices.
        std::string out;
        // The driver library is preloaded into ordinary programs too, so a bad description must
        // not make them print a complaint or fail.
        EXPECT_EQ(0, sim.sh("ls /dev/trvadl; cat /dev/null; sh -c 'echo fine' 2>&1", &out));
        EXPECT_EQ("/dev/trvadl\nfine\n", out);
    }
}

} // namespace
