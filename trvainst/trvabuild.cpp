// The trva driver's link-kit package files: space definitions, device nodes
// and getty lines of every board of ConfList.
#include "trvabuild.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <ostream>

#include "boardtypes.h"
#include "install.h"
#include "devnames.h"
#include "textfmt.h"


namespace {

using Lookup = std::optional<std::string> (*)(const std::string &);

// A family's device-name prefix: the family file's value line when the
// family is listed and the line is not empty, else the default.
std::string Prefix(int family, Lookup lookup, const char *word, const char *def)
{
    // A value that is missing and one that is present but empty both end at the default, so the
    // callers can build names on the result without testing it.
    if (FamilyListed[family]) {
        std::optional<std::string> v = lookup(word);
        if (v && !v->empty())
            return *v;
    }
    return def;
}

// The one Corvinth default, so that getty lines and terminal types name the
// devices the node file makes.
constexpr char CORV_TTY_DEFAULT[] = "tty";
constexpr char CORV_PR_DEFAULT[] = "ttp";

// The cast to unsigned char matters because toupper is undefined for negative values other than
// EOF, and a plain char may be negative.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Index 0-25 of a TTY ID letter; -1 for anything else.
int LetterIndex(char id)
{
    return id >= 'a' && id <= 'z' ? id - 'a' : -1;
}

// Meant for concentrator and module records: anything that is not a CNODE is read through its
// module part, so the callers check the kind or the TTY ID letter first.
int NodePorts(const TRVANODE *n)
{
    return n->kind == CNODE ? n->conc.nports : n->module.nports;
}

// Per-letter device number counters of one file.
struct LETTERCOUNT {
    std::array<int, 26> used{};
    // First device number - 1 of a carrier of nports ports; counts them.
    int Take(char id, int nports)
    {
        // Ports of one letter are numbered straight through its carriers. With 16 ports and then 8
        // on letter a, the first call returns 0 (numbers 1-16) and the second returns 16 (numbers
        // 17-24). An id outside a-z returns 0 and counts nothing, which also keeps the array index
        // in range.
        int i = LetterIndex(id);
        if (i < 0)
            return 0;
        int first = used[i];
        used[i] += nports;
        return first;
    }
};

// Board codes whose fep port and memory are left to the board itself.
bool NoFepAddress(int code)
{
    // WriteTrvaSpace writes 0x0 for these codes in both trva_fep_port and trva_fep_mem, whatever
    // the board record holds. The entry is still written, since the arrays are indexed by board.
    switch (code) {
    case 14: case 42: case 43: case 45: case 46:
    case 108: case 109: case 112: case 113: case 114:
        return true;
    default:
        return false;
    }
}

const char *BoardTypeEntry(int code)
{
    // Each result ends in a comma and a blank because the entries are written one after another
    // into trva_bd_type. A name used here must also stand in BoardMacros, which WriteTrvaSpace
    // defines at the top of the same file, or the generated C does not compile.
    switch (code) {
    case 11: return "T_KY|T_ISABUS, ";
    case 12: return "T_KY|T_EISABUS, ";
    case 13: return "T_KY|T_MCBUS, ";
    case 14: return "T_KY|T_PCIBUS, ";
    case 15: return "T_TRV|T_ISABUS, ";
    case 16: return "T_TRV|T_EISABUS, ";
    case 17: return "T_TRV|T_MCBUS, ";
    case 21: return "T_TRV|T_PCIBUS, ";
    case 18: return "T_PCLUME|T_ISABUS, ";
    case 19: return "T_PCLUME|T_EISABUS, ";
    case 20: return "T_PCLUME|T_MCBUS, ";
    case 22: return "T_PCLUME|T_PCIBUS, ";
    case 42: case 43: return "T_CRYY|T_PCIBUS, ";
    case 106: case 107: case 110: case 111: return "T_PCYT|T_PCLUME|T_ISABUS, ";
    case 108: case 109: case 112: case 113: case 114:
        return "T_PCYT|T_PCLUME|T_PCIBUS, ";
    default:
        break;
    }
    // Every board has its entry, so that the array stays in step with the
    // other per-board arrays: the 6400 family is all PCI, and so are the
    // later Yt codes.
    if (Is6400Family(code))
        return "T_S6K_4_8|T_PCIBUS, ";
    if (IsYtFamily(code))
        return "T_PCYT|T_PCLUME|T_PCIBUS, ";
    return "0, ";
}

// One #define of the generated space file; the value is kept as text so that it is written exactly
// as it stands here.
struct MACRO {
    const char *name;
    const char *value;
};

// The leading zero makes these octal constants in the generated C, with one octal digit per group:
// SUBTYPE masks the last digit, FAMILY the middle one and BUSTYPE the first.
// T_PCYT|T_PCLUME|T_PCIBUS is therefore 0003|0040|0400 = 0443, and the groups never overlap.
constexpr MACRO BoardMacros[] = {
    {"SUBTYPE", "0007"},   {"T_PCYD", "0000"},    {"T_PCYF", "0001"},   {"T_PCYB", "0002"},
    {"T_PCYT", "0003"},    {"T_VH", "0004"},      {"T_VH_PLUS", "0005"}, {"FAMILY", "0070"},
    {"T_COMYD", "0000"},   {"T_PCYY", "0010"},    {"T_KY", "0020"},     {"T_TRV", "0030"},
    {"T_PCLUME", "0040"},  {"T_VHYY", "0050"},    {"T_CRYY", "0060"},   {"T_S6K_4_8", "0070"},
    {"BUSTYPE", "0700"},   {"T_ISABUS", "0000"},  {"T_MCBUS", "0100"},  {"T_EISABUS", "0200"},
    {"T_PCIBUS", "0400"},
};

// A size of 0 counts as not set and gives the default; this is apart from a size file that cannot
// be read, which WriteTrvaSpace tests before it comes here.
int SizeOr(int value, int def) { return value != 0 ? value : def; }

// Board nports as the driver tables hold it (a signed byte).
int BoardPorts(const TRVANODE *b) { return static_cast<int8_t>(b->board.nports); }

// Writes one trvaN_config array per board and then trva_config, the table of pointers to them. A
// board record opens an array, and the line and concentrator records after it fill that array, so
// the result depends on the order of ConfList.
void WriteConfigArrays(std::ostream &fp)
{
    // Serves as the number in the array's name and as the sign that an array is still open and
    // needs its 0xff end mark before the next one starts.
    int arrays = 0;
    int lineSpeed = 0;
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == BNODE) {
            if (arrays > 0)
                fp << "\t0xff\n};\n";
            fp << Fmt("unsigned\tchar\ttrva%d_config[] = { \n", ++arrays);
        } else if (n->kind == LNODE) {
            fp << Fmt("\t00, %d,\n", n->line.speed);
            // Kept for the concentrators that follow, whose entries may end with the speed of
            // their line.
            lineSpeed = n->line.speed;
        } else if (n->kind == CNODE) {
            // A concentrator and the modules directly behind it make one entry. Each port count
            // that has another module after it gets 0x80 added, and the last count stands plain: a
            // concentrator of 16 with modules of 16 and 8 gives "0x80 + 16, 0x80 + 16, 8," and
            // then the speed.
            const TRVANODE *last = n;   // the end of the concentrator's run
            if (n->next && n->next->kind == MNODE) {
                fp << Fmt("\t\t0x80 + %d, ", n->conc.nports);
                // Looks ahead without moving n. The outer loop meets the same modules again and
                // passes over them, as it has no branch for MNODE.
                for (const TRVANODE *m = n->next; m && m->kind == MNODE; m = m->next) {
                    last = m;
                    if (m->next && m->next->kind == MNODE)
                        fp << Fmt("0x80 + %d, ", m->module.nports);
                    else
                        fp << Fmt("%d,", m->module.nports);
                }
            } else {
                fp << Fmt("\t\t%d, ", n->conc.nports);
            }
            // The test is made behind the last module, not behind the concentrator itself. When
            // another concentrator follows directly, the entry ends with this concentrator's own
            // speed; otherwise it ends with the speed of the line.
            bool concNext = last->next && last->next->kind == CNODE;
            fp << Fmt("%d,\n", concNext ? n->conc.speed : lineSpeed);
        }
    }
    // No board record follows the last array to close it, so it is closed here. Without boards
    // nothing was opened, and the pointer table below comes out empty.
    if (arrays > 0)
        fp << "\t0xff\n};\n";
    fp << "unsigned char *trva_config[] = { \n\t";
    for (int i = 1; i <= arrays; i++)
        fp << Fmt("trva%d_config, ", i);
    fp << "\n};\n";
}

// Node lines: instance letter and the port position P within it.
struct NODEPOS {
    // port runs from 0 to 63. WriteTrvaNode gives a port minors at P, P+64, P+128 and P+192, so 64
    // ports reach at most 63+192 = 255, and the 65th port starts again at 0 under the next
    // instance letter.
    char instance = 'a';
    int port = 0;
    void Next()
    {
        if (++port == 64) {
            instance++;
            port = 0;
        }
    }
};

}  // namespace

namespace trvabuild {



}  // namespace trvabuild



int AltpinOf(const std::string &family)
{
    bool yt = family.find("PCY") != std::string::npos;
    bool trv = family.find("TRV") != std::string::npos;
    // Once set this stays set, so the altpin record may also stand behind a later board of another
    // family. Altpin records ahead of the family's first board are passed over.
    bool passed = false;
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == BNODE) {
            int code = n->board.code;
            if ((trv && IsTrvaFamily(code)) || (yt && IsYtFamily(code)))
                passed = true;
        } else if (n->kind == V_ALTPIN && passed) {
            return n->value.num;
        }
    }
    return 0;
}

int LetterPorts(char id)
{
    // The sum is the highest device number because LETTERCOUNT numbers the carriers of a letter
    // without gaps. The install step compares it with MAX_LETTER_PORTS before it builds, since the
    // names have two places for the number.
    int total = 0;
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (TtyIdLetter(n) == id)
            total += NodePorts(n);
    }
    return total;
}

bool WriteTrvaSpace(std::ostream &fp, const std::string &sizeFile)
{
    // All sizes are fetched before the first write to fp, so an unreadable size file leaves the
    // output empty.
    const int tty = SizeOr(TtySize(), 104);
    const std::optional<int> chSize = ChSize(sizeFile);
    const std::optional<int> boardSize = BoardSize(sizeFile);
    const int sched = SizeOr(SchedSize(), 4);
    const std::optional<int> vpixSize = VpixSize(sizeFile);
    const std::optional<int> f2200Size = F2200Size(sizeFile);
    // An empty optional means failure here, while a stored 0 is a valid answer: it selects a
    // default for most sizes and leaves the 2200 arrays out for f2200.
    if (!chSize || !boardSize || !vpixSize || !f2200Size)
        return false;
    const int ch = SizeOr(*chSize, 204);
    const int board = SizeOr(*boardSize, 128);
    const int vpix = *vpixSize;
    const int f2200 = *f2200Size;
    const int T = TotalPorts(BoardCount);
    const int C = BoardCount;

    for (const MACRO &m : BoardMacros)
        fp << Fmt("#define %-16s%s\n", m.name, m.value);
    fp << "\n";

    // One tty array per driver instance of 64 ports; none without ports.
    static const char letters[] = "abcdefghijklmnopqrst";
    // Rounds up to whole instances: 64 ports give 1, 65 give 2, and no ports give 0, so that
    // neither declaration below is written.
    const int N = (T + 63) / 64;
    // The full instances, all but the last. A byte count is rounded up to units of four bytes:
    // with tty at 104 this is (6656 + 3) / 4 = 1664 longs.
    for (int i = 0; i < N - 1 && i < 20; i++)
        fp << Fmt("long\ttrv%c_tty[%d] = {0};\n", letters[i], (tty * 64 + 3) / 4);
    // The last array has room for the ports left over and for a further T entries. With T = 100
    // and tty = 104, N is 2 and the size is 20800 - 6656 = 14144 bytes, or 3536 longs: 36
    // remaining ports plus 100. The bound of 20 keeps the index inside letters.
    if (N >= 1 && N <= 20)
        fp << Fmt("long\ttrv%c_tty[%d] = {0};\n", letters[N - 1],
                  (2 * tty * T - (N - 1) * 64 * tty + 3) / 4);

    fp << Fmt("long\ttrva_chan[%d];\n", (ch * T + 3) / 4);
    fp << Fmt("long\ttrvasched[%d];\n", (sched * T * 2 + 3) / 4);
    fp << Fmt("long\ttrva_brd[%d];\n", (board * C + 3) / 4);
    fp << Fmt("long\ttrva_tot_chan = %d;\n", T);
    fp << Fmt("long\ttrva_cncrd = %d;\n", C);

    // Port counts: a TRVA board's entry is its concentrators' and modules'
    // ports, written when the next board starts.
    fp << "unsigned\tint\ttrva_nports[] = { ";
    // True while a TRVA board's count is being summed and has not been written yet.
    bool openTrva = false;
    int sum = 0;
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == BNODE) {
            // The previous board's sum must go out before this board's own count, or the entries
            // would change places. A TRVA board with a concentrator of 16 and a module of 8 is
            // written as 24 at this point.
            if (openTrva)
                fp << Fmt("%d, ", sum);
            openTrva = false;
            int code = n->board.code;
            if (IsCorvFamily(code) || Is6400Family(code) || IsYtFamily(code)) {
                fp << Fmt("%d, ", BoardPorts(n));
            } else if (IsTrvaFamily(code)) {
                openTrva = true;
                sum = 0;
            }
        } else if (openTrva && (n->kind == CNODE || n->kind == MNODE)) {
            sum += NodePorts(n);
        }
    }
    // The last board has no successor to trigger its sum, so a TRVA board at the end of the list
    // is written together with the closing brace.
    if (openTrva)
        fp << Fmt("%d };\n", sum);
    else
        fp << " };\n";

    fp << "unsigned\tint\ttrva_fep_port[] = { ";
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind != BNODE)
            continue;
        // A board read without an io line has no I/O text: 0x0 keeps the
        // array valid C.
        if (NoFepAddress(n->board.code) || n->board.ioText.empty())
            fp << "0x0, ";
        else
            fp << n->board.ioText << ", ";
    }
    fp << "};\n";

    fp << "unsigned\tlong\ttrva_fep_mem[] = { ";
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind != BNODE)
            continue;
        // The memory address needs no test for a missing text as the I/O address does: it is held
        // as a number and formatted here.
        if (NoFepAddress(n->board.code))
            fp << "0x0L, ";
        else
            fp << Fmt("0x%xL, ", static_cast<unsigned>(n->board.mem));
    }
    fp << "}; \n";

    fp << "unsigned\tint\ttrva_altpin[] = { ";
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind != BNODE)
            continue;
        int code = n->board.code;
        // This range is tested before the families, so these codes get 0 whatever altpin records
        // exist. For the others AltpinOf searches the list from its start each time, which gives
        // boards of the same family the same value.
        if (code >= 42 && code <= 53)
            fp << "0, ";
        else if (IsYtFamily(code))
            fp << Fmt("%d, ", AltpinOf("PCY"));
        else
            fp << Fmt("%d, ", AltpinOf("TRV"));
    }
    fp << " }; \n";

    WriteConfigArrays(fp);

    fp << Fmt("long\ttrva_vpix[%d];\n", ((vpix != 0 ? vpix : 28) * T + 3) / 4);
    // With a size of 0 both 2200 arrays are left out altogether, unlike trva_vpix, which falls
    // back to 28 bytes per port.
    if (f2200 != 0) {
        fp << Fmt("long\ttrva_2200flow[%d];\n", (f2200 * T + 3) / 4);
        // Two bytes per port, rounded up: 5 ports need 10 bytes, and (10 + 3) / 4 gives 3 longs.
        fp << Fmt("long\ttrva2200_bufsiz[%d];\n", (2 * T + 3) / 4);
    }

    fp << "unsigned\tshort\ttrva_bd_type[] = {\n\t";
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == BNODE)
            fp << BoardTypeEntry(n->board.code);
    }
    fp << "\n}; \n";

    fp << "unsigned short trv_event_flag = 0;\n";
    fp << "unsigned int trv_exerciser = 0;\n";
    // Tests the stream once at the end; a write that failed earlier leaves it in a failed state,
    // so single writes need no check.
    return static_cast<bool>(fp);
}

bool WriteTrvaNode(std::ostream &fp)
{
    const std::string tty = Prefix(FAM_TRVA, TtyName, "trva", "tty");
    const std::string pr = Prefix(FAM_TRVA, PrName, "trva", "pr");
    // Empty when the family is not listed or has no such prefix; the carrier branch below chooses
    // its naming scheme by that.
    const std::string cu = FamilyListed[FAM_TRVA] ? CuName("trva").value_or("") : "";
    const std::string ytTty = Prefix(FAM_PCYT, TtyName, "pcyt", "ttyr");
    const std::string ytPr = Prefix(FAM_PCYT, PrName, "pcyt", "prr");
    const std::string corvTty = Prefix(FAM_CORV, TtyName, "corv", CORV_TTY_DEFAULT);
    const std::string corvPr = Prefix(FAM_CORV, PrName, "corv", CORV_PR_DEFAULT);

    // One position is shared by the boards and carriers of all families handled here, so the
    // minors follow the order of ConfList. count and the board numbers only shape the names and do
    // not restart the position.
    NODEPOS pos;
    LETTERCOUNT count;
    int corv = 0;
    int yt = 0;
    // pos is captured by reference, so a line takes the instance letter current at the time of the
    // call. All nodes of a port must therefore be written before pos.Next().
    auto line = [&fp, &pos](const std::string &name, int minor) {
        fp << Fmt("trv%c\t%s\tc\t%d\n", pos.instance, name.c_str(), minor);
    };
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == BNODE && IsCorvFamily(n->board.code)) {
            // Corvinth boards are numbered from 0 and their ports by a hex digit from 0, whereas
            // the Yt boards and ports below start at 1. WriteTrvaInit and the terminal types count
            // the same way, and a change in one place has to be made in the others.
            int B = corv++;
            for (int j = 0; j < BoardPorts(n); j++) {
                char H = HexChar(j);
                int P = pos.port;
                // The lower-case name gets the minor 128 above its upper-case partner, and the pr
                // pair lies 64 above the tty pair. For P = 5 the four minors are 133, 5, 197 and
                // 69.
                line(Fmt("%sa0%d%c", corvTty.c_str(), B, H), P + 128);
                line(Fmt("%sA0%d%c", corvTty.c_str(), B, H), P);
                line(Fmt("%sa0%d%c", corvPr.c_str(), B, H), P + 192);
                line(Fmt("%sA0%d%c", corvPr.c_str(), B, H), P + 64);
                pos.Next();
            }
        } else if (n->kind == BNODE && IsYtFamily(n->board.code)) {
            int Y = ++yt;
            for (int j = 1; j <= BoardPorts(n); j++) {
                const std::string L = PortLetter(j), U = PortLetterUpper(j);
                int P = pos.port;
                line(Fmt("%s%d%s", ytTty.c_str(), Y, L.c_str()), P + 128);
                line(Fmt("%s%d%s", ytTty.c_str(), Y, U.c_str()), P);
                line(Fmt("%s%d%s", ytPr.c_str(), Y, L.c_str()), P + 192);
                line(Fmt("%s%d%s", ytPr.c_str(), Y, U.c_str()), P + 64);
                pos.Next();
            }
        } else if (n->kind == CNODE || n->kind == MNODE) {
            char X = TtyIdLetter(n);
            int nports = NodePorts(n);
            // Modules continue the numbers of earlier carriers with the same letter. After 16
            // ports on letter a, a module of 8 gets k from 17 to 24, so its first tty name ends in
            // a17.
            int first = count.Take(X, nports);
            for (int k = first + 1; k <= first + nports; k++) {
                int P = pos.port;
                // Without a cu prefix each port has four nodes, told apart by the case of the
                // letter. With one there are three, all in lower case: the tty name moves from
                // P+128 to P, and the cu name takes P+128.
                if (cu.empty()) {
                    line(Fmt("%s%c%02d", tty.c_str(), X, k), P + 128);
                    line(Fmt("%s%c%02d", pr.c_str(), X, k), P + 192);
                    line(Fmt("%s%c%02d", tty.c_str(), Upper(X), k), P);
                    line(Fmt("%s%c%02d", pr.c_str(), Upper(X), k), P + 64);
                } else {
                    line(Fmt("%s%c%02d", tty.c_str(), X, k), P);
                    line(Fmt("%s%c%02d", pr.c_str(), X, k), P + 64);
                    line(Fmt("%s%c%02d", cu.c_str(), X, k), P + 128);
                }
                pos.Next();
            }
        }
    }
    return static_cast<bool>(fp);
}

// Walks ConfList in the same order and with the same counting rules as WriteTrvaNode, so that the
// getty lines of Corvinth boards, Yt boards and carriers name the nodes made there. The entries
// are written with the action off, so init starts no getty for them until they are changed.
bool WriteTrvaInit(std::ostream &fp)
{
    const std::string tty = Prefix(FAM_TRVA, TtyName, "trva", "tty");
    const std::string cu = FamilyListed[FAM_TRVA] ? CuName("trva").value_or("") : "";
    const std::string ytTty = Prefix(FAM_PCYT, TtyName, "pcyt", "ttyr");
    const std::string corvTty = Prefix(FAM_CORV, TtyName, "corv", CORV_TTY_DEFAULT);
    const std::string sbTty = Prefix(FAM_SB6400, TtyName, "sb6400", "ttya");

    LETTERCOUNT count;
    int corv = 0;
    int yt = 0;
    int sb = 0;
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == BNODE && IsCorvFamily(n->board.code)) {
            int B = corv++;
            for (int j = 0; j < BoardPorts(n); j++) {
                char H = HexChar(j);
                // The two ids of a port differ only in the case of their last letter, and init
                // needs them distinct. The first port of the first board gives S00a and S00A.
                fp << Fmt("S%d%ca:23:off:/etc/getty %sa0%d%c m\n", B, H, corvTty.c_str(), B, H);
                fp << Fmt("S%d%cA:23:off:/etc/getty %sA0%d%c 2\n", B, H, corvTty.c_str(), B, H);
            }
        } else if (n->kind == BNODE && (Is6400Family(n->board.code) || IsYtFamily(n->board.code))) {
            bool is6400 = Is6400Family(n->board.code);
            // Both families count their boards from 1, so the tag alone keeps their init ids
            // apart: ids of the first board begin with A1 in one family and R1 in the other.
            char tag = is6400 ? 'A' : 'R';
            const std::string &prefix = is6400 ? sbTty : ytTty;
            int A = is6400 ? ++sb : ++yt;
            for (int j = 1; j <= BoardPorts(n); j++) {
                const std::string L = PortLetter(j), U = PortLetterUpper(j);
                fp << Fmt("%c%d%s:23:off:/etc/getty %s%d%s m\n", tag, A, L.c_str(), prefix.c_str(), A, L.c_str());
                fp << Fmt("%c%d%s:23:off:/etc/getty %s%d%s 2\n", tag, A, U.c_str(), prefix.c_str(), A, U.c_str());
            }
        } else if (n->kind == CNODE || n->kind == MNODE) {
            char X = TtyIdLetter(n);
            int nports = NodePorts(n);
            // Uses this file's own counters, which must start at zero here as they do in
            // WriteTrvaNode for the numbers to agree.
            int first = count.Take(X, nports);
            for (int k = first + 1; k <= first + nports; k++) {
                // The number of lines follows the nodes: an upper-case and a lower-case tty name
                // without a cu prefix, only the lower-case one with it. The upper-case letter is
                // also used in the id, as in Ea01 and EA01, so that the pair does not collide.
                if (cu.empty()) {
                    fp << Fmt("E%c%02d:23:off:/etc/getty %s%c%02d m\n", X, k, tty.c_str(), X, k);
                    fp << Fmt("E%c%02d:23:off:/etc/getty %s%c%02d 2\n", Upper(X), k, tty.c_str(),
                              Upper(X), k);
                } else {
                    fp << Fmt("E%c%02d:23:off:/etc/getty %s%c%02d 9600\n", X, k, tty.c_str(), X, k);
                }
            }
        }
    }
    return static_cast<bool>(fp);
}
