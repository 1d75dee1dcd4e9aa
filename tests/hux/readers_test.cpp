// The configuration-line readers and the gettydefs reader on their own.
#include "hux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// A file of its own in a fresh folder, removed at the end.
class TempFile {
public:
    explicit TempFile(const std::string &text)
    {
        // mkdtemp writes the folder's name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char dir[] = "/tmp/huxtestXXXXXX";
        dir_ = mkdtemp(dir);
        path_ = dir_ + "/conf";
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before a reader opens it.
        std::ofstream(path_) << text;
    }
    ~TempFile()
    {
        // The file goes first, since rmdir removes an empty folder only.
        unlink(path_.c_str());
        rmdir(dir_.c_str());
    }
    const std::string &path() const { return path_; }

private:
    std::string dir_, path_;
};

// The readers add to these globals, so the rows and their count have to be cleared together before
// a test counts boards from 0.
void ResetTable()
{
    BoardTab.clear();
    adapters = 0;
}

// Besides the four boards in mixed order, the text holds a Yov id of two letters (gx), two chained
// modules with the same id e, a 31-port concentrator, and lines without any concentrator, one
// before and one after a filled line.
const char *const MIXED =
    "config_begin\n"
    "board\tVorn_Sorrelband_Yov_EISA\n"
    "\tmem 0xd8000\n"
    "\tmodule ports\n\t\tnports 16\n\t\tid f\n"
    "\tmodule modem\n\t\tnports 8\n\t\tid gx\n"
    "board\tVorn_Sorrelband_TRV/Y_PCI\n"
    "\tio 0x0\n\tstatus No\n"
    "\tline 0\n\t\tcable 8W/RS422Modem\n"
    "\t\tconc trv\n\t\t\tnports 16\n\t\t\tid d\n"
    "\t\t\tmodule ports\n\t\t\t\tnports 16\n\t\t\t\tid e\n"
    "\t\t\tmodule ports\n\t\t\t\tnports 8\n\t\t\t\tid e\n"
    "\t\t\tmodule ports\n\t\t\t\tnports 4\n\t\t\t\tid h\n"
    "\t\tconc trv\n\t\t\tnports 31\n\t\t\tid i\n"
    "\tline 1\n\t\tcable 8W/Direct\n"
    "board\tVorn_Sorrelband_K/Y_ISA\n"
    "\tio 0x108\n\tstatus Yes\n"
    "\tline 0\n\t\tcable 8W/Direct\n"
    "\tline 1\n\t\tcable 4W/Direct\n"
    "\t\tconc ky\n\t\t\tnports 16\n\t\t\tid a\n"
    "\t\tconc ky\n\t\t\tnports 8\n\t\t\tid b\n"
    "board\tVorn_Sorrelband_Yov_ISA\n"
    "\tmodule ports\n\t\tnports 8\n\t\tid j\n"
    "ttyname tty\nprname pr\nboardsize 128\nconfig_end\n";

// The text with each line ending in eol.
std::string WithEol(const std::string &text, const std::string &eol)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? eol : std::string(1, c);
    return out;
}

const char *const EOLS[] = {"\n", "\r\n"};

} // namespace

// Yov boards are numbered on their own, K/Y and TRV/Y boards together; a
// concentrator's chained modules follow it with their ports in its entries;
// a Yov module's letter is the first character of its id. A file with CRLF
// line ends reads the same.
TEST(HuxReaders, TrvaFileRows)
{
    for (const char *eol : EOLS) {
        SCOPED_TRACE(eol[0] == '\r' ? "CRLF" : "LF");
        // Without this the second pass would add its four boards to those of the first.
        ResetTable();
        TempFile f(WithEol(MIXED, eol));
        ReadTrvaConf(f.path());
        ASSERT_EQ(4, adapters);

        const BOARDROW &yov = BoardTab[0];
        EXPECT_EQ("Vorn_Sorrelband_Yov_EISA", yov.confname);
        EXPECT_EQ(BT_YOV, yov.BoardType);
        EXPECT_EQ(1, yov.number);
        EXPECT_EQ((std::vector<int>{KIND_MOD16, KIND_MODEM8}), yov.lines[0].kinds);
        EXPECT_EQ("fg", yov.lines[0].letters);
        // 16 for the ports module and 8 for the modem module.
        EXPECT_EQ(24, yov.ports);

        const BOARDROW &trv = BoardTab[1];
        EXPECT_EQ(BT_TRV, trv.BoardType);
        EXPECT_EQ(1, trv.number);
        // Kinds and letters run in parallel: concentrator d, its modules e, e and h, then
        // concentrator i. The repeated e is kept as a second entry.
        EXPECT_EQ((std::vector<int>{KIND_CONC, KIND_MOD16, KIND_MOD8, KIND_MOD4, KIND_31}),
                  trv.lines[0].kinds);
        EXPECT_EQ("deehi", trv.lines[0].letters);
        // Port counts of the modules chained to the concentrator at that index, in file order.
        // Entry 4 is concentrator i, which has none, so its three places stay 0.
        EXPECT_EQ((std::array<int, 3>{16, 8, 4}), trv.lines[0].chained[0]);
        EXPECT_EQ((std::array<int, 3>{0, 0, 0}), trv.lines[0].chained[4]);
        // The line is there in the file, but empty.
        EXPECT_EQ(0, trv.lines[1].count());
        EXPECT_EQ(16 + 16 + 8 + 4 + 31, trv.ports);

        const BOARDROW &ky = BoardTab[2];
        EXPECT_EQ(BT_KY, ky.BoardType);
        // The TRV/Y board before it took number 1; the Yov board does not count in this group.
        EXPECT_EQ(2, ky.number);
        EXPECT_EQ(0, ky.lines[0].count()); // no concentrator under its first line
        EXPECT_EQ((std::vector<int>{KIND_CONC, KIND_CONC}), ky.lines[1].kinds);
        EXPECT_EQ("ab", ky.lines[1].letters);
        EXPECT_EQ("tty", ky.ttyprefix);
        EXPECT_EQ("pr", ky.prnprefix);
        EXPECT_EQ(2, BoardTab[3].number); // the second Yov board
        EXPECT_EQ("j", BoardTab[3].lines[0].letters);
    }
}

TEST(HuxReaders, YyFileRows)
{
    for (const char *eol : EOLS) {
        SCOPED_TRACE(eol[0] == '\r' ? "CRLF" : "LF");
        ResetTable();
        // The count alone is raised, so the two new boards must land at indices 1 and 2 and the
        // count end at 3. Their own numbers still begin at 1.
        adapters = 1; // rows of an earlier file stay
        TempFile f(WithEol("config_begin\nboard\tVorn_Sorrelband_8b_ISA\n\tio 0x200\n\tnports 8\n"
                           "board\tVorn_Sorrelband_16b_ISA\n\tnports 16\nttyname ttyi\nprname pri\nconfig_end\n",
                           eol));
        ReadYyConf(f.path(), BT_PCYY);
        ASSERT_EQ(3, adapters);
        EXPECT_EQ("Vorn_Sorrelband_8b_ISA", BoardTab[1].confname);
        EXPECT_EQ(8, BoardTab[1].ports);
        EXPECT_EQ(1, BoardTab[1].number);
        EXPECT_EQ(2, BoardTab[2].number);
        EXPECT_EQ(16, BoardTab[2].ports);
        for (int i : {1, 2}) {
            EXPECT_EQ(BT_PCYY, BoardTab[static_cast<size_t>(i)].BoardType);
            // The prefixes stand after both boards in the file and apply to each of them.
            EXPECT_EQ("ttyi", BoardTab[static_cast<size_t>(i)].ttyprefix);
            EXPECT_EQ("pri", BoardTab[static_cast<size_t>(i)].prnprefix);
        }
    }
}

// Files the readers refuse end the program with the numbered error; names
// that would go into device paths and command lines are refused too.
TEST(HuxReaders, RefusedFiles)
{
    struct Case {
        const char *text; // null: no file
        bool trva;
        int number;
        const char *why;
    };
    // A two-letter id is refused here for a K/Y concentrator, while a Yov module may have one as
    // long as it begins with a letter. In a Yy file a missing nports or ttyname gives 45, and a
    // missing or unacceptable prefix 46.
    const Case cases[] = {
        {nullptr, true, 39, "no TRVA file"},
        {"config_begin\nconfig_end\n", true, 40, "no board"},
        {"board Vorn_Sorrelband_K/Y_ISA\n\tio 0x108\n", true, 42, "no line"},
        {"board Vorn_Sorrelband_K/Y_ISA\nline 0\nconc ky\nnports 16\nid ;\nttyname tty\n", true, 42,
         "an id that is no letter"},
        {"board Vorn_Sorrelband_K/Y_ISA\nline 0\nconc ky\nnports 16\nid ab\nttyname tty\n", true, 42,
         "an id of two letters"},
        {"board Vorn_Sorrelband_Yov_ISA\nmodule ports\nnports 16\nid 9f\nttyname tty\n", true, 42,
         "a Yov id that begins with no letter"},
        {nullptr, false, 43, "no Yy file"},
        {"board b\nttyname tty\nprname pr\n", false, 45, "no nports"},
        {"board b\nnports 8\n", false, 45, "no ttyname"},
        {"board b\nnports 8\nttyname tty\n", false, 46, "no prname"},
        {"board b\nnports 8\nttyname tt;rm\nprname pr\n", false, 46, "a tty prefix with a ;"},
        {"board b\nnports 8\nttyname tty\nprname p$(x)\n", false, 46, "a printer prefix with $("},
        {"board b\nnports 8\nttyname tty\nprname abcdefghijklmnop\n", false, 46, "a prefix too long"},
    };
    for (const Case &c : cases) {
        TempFile f(c.text ? c.text : "");
        // The folder is fresh and holds just the file named conf, so the name with .none added
        // cannot exist.
        const std::string path = c.text ? f.path() : f.path() + ".none";
        // EXPECT_EXIT runs the reader in a child process and looks for this text in its standard
        // error, so the exit and the change of HuxLog do not reach the test program.
        const std::string said = "FatalError " + std::to_string(c.number) + ": ";
        ResetTable();
        // The fatal error is traced to the log, here standard error.
        if (c.trva)
            EXPECT_EXIT((HuxLog = stderr, ReadTrvaConf(path)), testing::ExitedWithCode(1), said) << c.why;
        else
            EXPECT_EXIT((HuxLog = stderr, ReadYyConf(path, BT_PCYY)), testing::ExitedWithCode(1), said) << c.why;
    }
}

// More boards and positions than the old tables held.
TEST(HuxReaders, LargeFilesFit)
{
    std::string text;
    for (int b = 0; b < 20; b++) {
        text += "board Vorn_Sorrelband_TRV/Y_PCI\nline 0\n";
        // Twenty concentrators take the ids a to t, which keeps each id a single letter.
        for (int c = 0; c < 20; c++)
            text += "conc trv\nnports 16\nid " + std::string(1, static_cast<char>('a' + c)) + "\n";
        text += "line 1\n";
    }
    text += "ttyname tty\nprname pr\n";
    ResetTable();
    TempFile f(text);
    ReadTrvaConf(f.path());
    ASSERT_EQ(20, adapters);
    EXPECT_EQ(20, BoardTab[19].lines[0].count());
    // The boards are one group, so their numbers must run on without a gap; the difference is
    // compared, not the numbers themselves.
    EXPECT_EQ(19, BoardTab[19].number - BoardTab[0].number); // the counter runs for the run
}

// A file cut short after its last board reads that board once.
TEST(HuxReaders, FileWithoutItsEnd)
{
    // The input stops at a different point in each text: after a Yov module, after an empty second
    // line, after a chained module, and inside a module that has no ports or id. The end of input
    // has to finish the open board exactly once. Unlike in a Yy file, the missing ttyname is not
    // an error here.
    const char *const texts[] = {
        "board Vorn_Sorrelband_Yov_ISA\nmodule ports\nnports 16\nid a\n",
        "board Vorn_Sorrelband_K/Y_ISA\nline 0\nconc ky\nnports 16\nid a\nline 1\n",
        "board Vorn_Sorrelband_TRV/Y_PCI\nline 0\nconc trv\nnports 16\nid a\nmodule ports\nnports 8\nid b\n",
        "board Vorn_Sorrelband_K/Y_ISA\nline 1\nconc ky\nnports 8\nid c\nmodule x\n",
    };
    for (const char *text : texts) {
        ResetTable();
        TempFile f(text);
        ReadTrvaConf(f.path());
        EXPECT_EQ(1, adapters) << text;
    }
}

// Every plain file of the model tree by its last name, in subfolders too
// and twice when two folders hold one name; never dumb.vn.
TEST(HuxModels, Walk)
{
    char dir[] = "/tmp/huxmodelsXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string root = dir;
    // dumb and dumb.vn together show that the whole name decides, and b/c/dumb.vn that it is left
    // out at depth too. The two files named x must give two entries.
    const char *const files[] = {"standard", "dumb", "dumb.vn", "epson", "pcl/hpjet", "a/x", "b/x", "b/c/dumb.vn"};
    ASSERT_EQ(0, std::system(("mkdir -p " + root + "/pcl " + root + "/a " + root + "/b/c " + root + "/empty").c_str()));
    for (const char *f : files)
        std::ofstream(root + "/" + f) << "#!/bin/sh\n";
    // WalkModels adds to this global list, so names from an earlier walk have to go first.
    PrnModels.clear();
    EXPECT_TRUE(WalkModels(root));
    std::vector<std::string> got = PrnModels;
    // The order in which a folder lists its files is not fixed, so a sorted copy is compared.
    std::sort(got.begin(), got.end());
    EXPECT_EQ((std::vector<std::string>{"dumb", "epson", "hpjet", "standard", "x", "x"}), got);
    ASSERT_EQ(0, std::system(("rm -rf " + root).c_str()));
    PrnModels.clear();
    // The tree has just been removed: a root that cannot be walked returns false and adds no
    // names.
    EXPECT_FALSE(WalkModels(root));
    EXPECT_TRUE(PrnModels.empty());
}

TEST(HuxModels, StandardFirst)
{
    using L = std::vector<std::string>;
    // "standard" changes places with the first name; the others are not shifted. That is why a, b,
    // standard becomes standard, b, a. A list without it, or an empty one, stays as it is.
    const std::pair<L, L> cases[] = {
        {{"a", "standard", "b"}, {"standard", "a", "b"}},
        {{"a", "b", "standard"}, {"standard", "b", "a"}},
        {{"standard", "a"}, {"standard", "a"}},
        {{"b", "a"}, {"b", "a"}},
        {{}, {}},
    };
    for (auto [in, out] : cases) {
        L models = in;
        StandardFirst(models);
        EXPECT_EQ(out, models);
    }
}

TEST(HuxGettydefs, Entries)
{
    struct Case {
        const char *entry;
        const char *label, *speed, *fmt, *flow;
    };
    // The fields between the hashes are label, initial flags, final flags, login text and next
    // label. Blanks inside a label are dropped (m 19200 gives m19200). Entry x names its speed in
    // the initial flags only, and w has none, which leaves the speed empty. Flags match in either
    // case, and a later one overrides an earlier one, so parenb -parenb ends as N. Without flags
    // the format is 8-1-N with xon/-xoff; w's 7E sets seven bits but no parity.
    const Case cases[] = {
        {"9600# B9600 HUPCL # B9600 SANE IXANY TAB3 HUPCL #login: #4800\n", "9600", "9600", "8-1-N",
         "xon/-xoff"},
        {"m 19200 # B38400 # B38400 CS7 PARENB #login: #m\n", "m19200", "38400", "7-1-E", "xon/-xoff"},
        {"x # B2400 # cs7 parenb parodd cstopb #login: #x\n", "x", "2400", "7-2-O", "xon/-xoff"},
        {"y # B1200 # parenb -parenb -ixon #login: #y\n", "y", "1200", "8-1-N", "none"},
        {"z # B300 # CS5 -IXON #login: #z\n", "z", "300", "5-1-N", "none"},
        {"w # HUPCL # 7E #login: #w\n", "w", "", "7-1-N", "xon/-xoff"},
    };
    for (const Case &c : cases) {
        GETTYDEF d;
        ASSERT_EQ(GettyParse::Kept, ParseGettyEntry(c.entry, d)) << c.entry;
        EXPECT_EQ(c.label, d.label) << c.entry;
        EXPECT_EQ(c.speed, d.speed) << c.entry;
        EXPECT_EQ(c.fmt, d.datafmt) << c.entry;
        EXPECT_EQ(c.flow, d.swflow) << c.entry;
    }
    GETTYDEF d;
    // A console entry and text without any hash are skipped, while an entry that has a hash but
    // too few fields is an error.
    EXPECT_EQ(GettyParse::Dropped, ParseGettyEntry("console # B9600 # B9600 #x#console\n", d));
    EXPECT_EQ(GettyParse::Dropped, ParseGettyEntry("no hashes at all\n", d));
    EXPECT_EQ(GettyParse::Invalid, ParseGettyEntry("one # hash\n", d));
}

TEST(HuxGettydefs, Files)
{
    struct Case {
        std::string text;
        GettyParse result;
        size_t kept;
    };
    std::string many;
    for (int i = 0; i < 200; i++)
        many += "l" + std::to_string(i) + " # B9600 # B9600 SANE #login: #l0\n\n";
    // Entries are separated by blank lines, and the last one counts even without a line end. A
    // file from which nothing is kept gives Dropped. One bad entry makes the result Invalid, yet
    // the expected count of 2 includes it next to the good one.
    const Case cases[] = {
        {"# only\n# comments\n", GettyParse::Dropped, 0},
        {"", GettyParse::Dropped, 0},
        {"console # B9600 # B9600 #c#console\n\n", GettyParse::Dropped, 0},
        {"a # B9600 # B9600 #l#b\n\nb # B1200 # B1200 #l#a", GettyParse::Kept, 2},
        {"a # B9600 # B9600 #l#b\n\nb # single\n\n", GettyParse::Invalid, 2},
        {many, GettyParse::Kept, 200},
    };
    for (const Case &c : cases) {
        // The stream is opened for reading only, so the const text is not written to. fmemopen may
        // refuse a length of 0, so /dev/null serves as the empty file.
        std::FILE *f = fmemopen(const_cast<char *>(c.text.data()), c.text.size(), "r");
        if (c.text.empty())
            f = std::fopen("/dev/null", "r");
        ASSERT_NE(nullptr, f);
        std::vector<GETTYDEF> tab;
        std::vector<std::string> raw;
        EXPECT_EQ(c.result, ParseGettydefs(f, tab, raw)) << c.text.substr(0, 60);
        EXPECT_EQ(c.kept, tab.size()) << c.text.substr(0, 60);
        // The raw texts run in parallel with the parsed entries, also after an invalid one.
        EXPECT_EQ(tab.size(), raw.size());
        std::fclose(f);
    }
}
