// hux: download devices, board detection and concentrator states.
#include "hux.h"
#include "files.h"
#include "panels.h"
#include "terminal.h"

#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Opens the download devices, asks the drivers behind them for their boards and brings the rows of
// BoardTab up to date, combined with what the installers' configuration files say. OpenDlDevs has
// to run first, because the requests go through the descriptors in DlFd; DetectBoards then sets
// the counts and rows, and ConcStatus relies on both to refresh one row's letters. Detected boards
// stand in a fixed order, pcyy, then trva, then kol, so a row number less PcyyCount is the board
// number on the trva device.
std::vector<BOARDROW> BoardTab;
int boards = 0, adapters = 0;
// Indexed by DL_PCYY, DL_TRVA and DL_KOL; -1 marks a device that is not open, which the request
// functions below turn into a count of 0 or false.
int DlFd[3] = {-1, -1, -1};
int PcyyCount = 0, TrvaCount = 0, KolCount = 0;

// Asking for a row past the end grows the table, which may move it in memory: a reference obtained
// earlier must not be used after a call with a higher index.
BOARDROW &BoardRow(int i)
{
    if (static_cast<size_t>(i) >= BoardTab.size())
        BoardTab.resize(static_cast<size_t>(i) + 1);
    return BoardTab[static_cast<size_t>(i)];
}

// ---------------------------------------------------------------- requests

int GetBoardCount(int fd)
{
    // A closed device, a failed request and a negative answer all count as no boards, so callers
    // can add the counts without checking.
    int n = 0;
    if (fd < 0 || ioctl(fd, VORN_GETNBD, &n) != 0 || n < 0)
        return 0;
    return n;
}

bool GetBoard(int fd, int index, BDDESC &desc)
{
    // The same structure carries the question and the answer: index selects the board and must be
    // set after the clearing, before the request.
    std::memset(&desc, 0, sizeof desc);
    desc.index = index;
    return fd >= 0 && ioctl(fd, VORN_GETBD, &desc) == 0;
}

bool ReadBoardMem(int fd, int board, uint32_t addr, int size, uint8_t *out)
{
    // The board number has to fit the 8-bit rw_board field and the size the data area inside the
    // request; without these checks the casts below would cut values off. On false, out is left
    // untouched.
    if (fd < 0 || size < 0 || size > RW_MAXDATA || board < 0 || board > 255)
        return false;
    rw req;
    std::memset(&req, 0, sizeof req);
    req.rw_req = 1;
    req.rw_board = static_cast<uint8_t>(board);
    req.rw_addr = addr;
    req.rw_size = static_cast<uint16_t>(size);
    if (ioctl(fd, VORN_RWMEM, &req) != 0)
        return false;
    std::memcpy(out, req.rw_data, static_cast<size_t>(size));
    return true;
}

// ---------------------------------------------------------------- labels

std::string ModuleIdText(uint8_t b)
{
    if (b == 255)
        return "0xff";
    switch (b >> 2) {
    case 1:
    case 3:
    case 9: return "16ov";
    case 4: return "8ovp";
    case 6: return "8ov ";
    case 16:
    case 24: return "M4ov";
    case 20:
    case 28: return "M8ov";
    default: return "????";
    }
}

const char *BusText(unsigned word)
{
    switch (word & BD_BUS) {
    case BUS_ISA: return "(ISA)";
    case BUS_MC: return " (MC)";
    case BUS_PCI: return "(PCI)";
    case BUS_EISA: return "(EISA)";
    default: return "(UNKNOWN)";
    }
}

BoardLabel LabelFor(unsigned word, Yt740 yt740)
{
    // Example: family 0x20, model 3, on an ISA bus with Yt740::Yes gives "Sorrelband Yt 740
    // (ISA)", type BT_YT and ConfRead::Pcyt. A family without a case keeps the defaults of
    // BoardLabel for type and conf and gets only the brand and the bus.
    const unsigned family = word & BD_FAMILY, model = word & BD_MODEL;
    const bool mc = (word & BD_BUS) == BUS_MC;
    BoardLabel b;
    b.label = (family == 0x38 && (model == 1 || model == 2)) ? "Umbrelix " : "Sorrelband ";
    // The family's words, board type and configuration file.
    auto kind = [&b](const std::string &words, int type, ConfRead conf) {
        b.label += words;
        b.type = type;
        b.conf = conf;
    };
    static const char *const yy[] = {"Yd", "Yf", "Yb"};
    switch (family) {
    case 0x00: kind("COMYD", BT_PCYY, ConfRead::None); break;
    case 0x08:
        // The test on model keeps the index within the three names of yy. Model 1 on a Micro
        // Channel bus becomes "Sorrelband Yf (MC)" with type BT_MCYY; on another bus the type is
        // BT_PCYY.
        kind(model <= 2 ? yy[model] : mc ? "Y?" : " - PCY?", mc ? BT_MCYY : BT_PCYY, ConfRead::None);
        break;
    case 0x10: kind("K/Y", BT_KY, ConfRead::Trva); break;
    case 0x18: kind("TRV/Y", BT_TRV, ConfRead::Trva); break;
    case 0x20:
        if (model != 3)
            kind("Yov", BT_YOV, ConfRead::Trva);
        else
            kind(yt740 == Yt740::Yes ? "Yt 740 " : yt740 == Yt740::Unread ? "Yt " : "Yt", BT_YT,
                 ConfRead::Pcyt);
        break;
    case 0x30: kind("CRYY", BT_CRYY, ConfRead::Corv); break;
    case 0x38:
        if (model != 0)
            b.label.clear(); // the whole label names the RAS board
        kind(model == 0 ? "Yw " : model == 3 ? "Sorrelband RAS " : "Umbrelix RAS ", BT_SB6400,
             ConfRead::Sb6400);
        break;
    default: break;
    }
    b.label += BusText(word);
    return b;
}

// ---------------------------------------------------------------- OpenDlDevs

namespace {

const char *const DlDevs[] = {"/dev/pcyydl", "/dev/trvadl", "/dev/koldl"}; // by DL_PCYY, DL_TRVA, DL_KOL

} // namespace

void OpenDlDevs()
{
    bool any = false;
    for (int i = 0; i < 3; i++) {
        DlFd[i] = open(DlDevs[i], O_RDWR | O_NONBLOCK | O_CLOEXEC);
        any = any || DlFd[i] >= 0;
    }
    // One open device is enough to go on; the others may stay at -1.
    if (any)
        return;
    {
        // The inner block ends the window's lifetime before HuxExit is called. If the window
        // cannot be made, the message is skipped but the program still exits with 1.
        PanelWin w(12, 60, 7, 10);
        if (w.ok()) {
            ErrorFrame(w.win, " Download Device Error ");
            mvwaddstr(w.win, 2, 2, "Cannot open the download device.");
            mvwaddstr(w.win, 3, 2, "Possible causes:");
            mvwaddstr(w.win, 5, 2, "  1) Vorn drivers are not installed.");
            mvwaddstr(w.win, 6, 2, "  2) Need to reboot after installing drivers.");
            const char *press = "Press ANY key to continue";
            wattrset(w.win, static_cast<int>(KeyHelpAttr()));
            mvwaddstr(w.win, 9, CenterCol(w.win, static_cast<int>(std::strlen(press))), press);
            keypad(w.win, TRUE);
            update_panels();
            doupdate();
            ReadKey(w.win);
        }
    }
    HuxExit(1);
}

// ---------------------------------------------------------------- DetectBoards

namespace {

bool Exists(const char *path) { return access(path, F_OK) == 0; }

void ReadYovModules(BOARDROW &row, int board)
{
    uint8_t alive = 0;
    // This can only turn the status to FAIL, so the caller has to store the status from the board
    // description first; the other order would overwrite the result.
    if (!ReadBoardMem(DlFd[DL_TRVA], board, MEM_YOVALIVE, 1, &alive) || alive == 0)
        row.status = "FAIL";
    row.modcount = 0;
    row.module_id = {"    ", "    ", "    ", "    "};
    uint8_t ids[4] = {};
    if (!ReadBoardMem(DlFd[DL_TRVA], board, MEM_MODULEID, 4, ids)) {
        row.module_id = {"BAD ", "BAD ", "BAD ", "BAD "};
        HuxTrace("module_id[all] = %s\n", row.module_id[0].c_str());
        return;
    }
    for (int p = 0; p < 4; p++) {
        std::string text = ModuleIdText(ids[p]);
        if (text != "0xff" && text != "????")
            row.modcount++;
        row.module_id[static_cast<size_t>(p)] = text;
        HuxTrace("rw.rw_data[%d] = %x, module_id[%d] = %s\n", p, ids[p], p, text.c_str());
    }
}

} // namespace

void DetectBoards()
{
    if (!Exists("/etc/conf/pack.d/trva") && !Exists("/etc/conf/pack.d/pcyy") &&
        !Exists("/etc/conf/pack.d/mcyy") && !Exists("/etc/conf/pack.d/kol"))
        FatalError("/etc/conf/pack.d files are missing.", 36);
    PcyyCount = TrvaCount = KolCount = 0;
    if (DlFd[DL_PCYY] >= 0) {
        int n = 0;
        // Asked directly instead of through GetBoardCount, because a failed request must also skip
        // the configuration files, while a successful answer of 0 still reads them.
        if (ioctl(DlFd[DL_PCYY], VORN_GETNBD, &n) == 0 && n >= 0) {
            PcyyCount = n;
            if (Exists("/etc/conf/pack.d/pcyy"))
                ReadYyConf("/etc/vorn/pcyy/pcyyconf", BT_PCYY);
            if (Exists("/etc/conf/pack.d/mcyy"))
                ReadYyConf("/etc/vorn/mcyy/mcyyconf", BT_MCYY);
        }
    }
    TrvaCount = GetBoardCount(DlFd[DL_TRVA]);
    KolCount = GetBoardCount(DlFd[DL_KOL]);
    boards = PcyyCount + TrvaCount + KolCount;
    HuxTrace("total_boards=%d, pcyy=%d, trva=%d, kol=%d\n", boards, PcyyCount, TrvaCount, KolCount);
    if (boards == 0)
        FatalError("HUX does not support installed drivers.", 37);

    // Indexed by ConfRead, so that several boards sharing a configuration file cause one read of
    // it. A new ConfRead value must still fit this array.
    bool read[5] = {};
    for (int i = 0; i < boards; i++) {
        int dl, index;
        // Turns the overall number into a device and a board number on it. With 2 pcyy and 3 trva
        // boards, i = 4 is trva board 2 and i = 5 is kol board 0.
        if (i < PcyyCount) {
            dl = DL_PCYY;
            index = i;
        } else if (i - PcyyCount < TrvaCount) {
            dl = DL_TRVA;
            index = i - PcyyCount;
        } else {
            dl = DL_KOL;
            index = i - PcyyCount - TrvaCount;
        }
        const int fd = DlFd[dl];
        BDDESC desc;
        if (!GetBoard(fd, index, desc))
            FatalError("VORN_GETBD ioctl failed!", 38,
                       Fmt("ioctl %s VORN_GETBD (board %d): %s", DlDevs[dl], index, std::strerror(errno)));
        HuxTrace("afd=%d, board=%o, %x\n", fd, desc.board, desc.word16);

        const unsigned family = desc.board & BD_FAMILY, model = desc.board & BD_MODEL;
        Yt740 yt740 = Yt740::No;
        // LabelFor does no input itself, so the byte that decides about the 740 name is read here;
        // a failed read is kept apart from a plain no and gives a label of its own.
        if (family == 0x20 && model == 3) {
            uint8_t b = 0;
            if (!ReadBoardMem(DlFd[DL_TRVA], i - PcyyCount, MEM_YT740, 1, &b))
                yt740 = Yt740::Unread;
            else if (b == 1)
                yt740 = Yt740::Yes;
        }
        BoardLabel lab = LabelFor(desc.board, yt740);
        const size_t which = static_cast<size_t>(lab.conf);
        if (lab.conf != ConfRead::None && !read[which]) {
            read[which] = true;
            switch (lab.conf) {
            case ConfRead::Trva:
                if (Exists("/etc/conf/pack.d/trva"))
                    ReadTrvaConf("/etc/vorn/trva/trvaconf");
                break;
            case ConfRead::Pcyt: ReadYyConf("/etc/vorn/trva/pcytconf", BT_YT); break;
            case ConfRead::Corv: ReadYyConf("/etc/vorn/trva/corvconf", BT_CRYY); break;
            case ConfRead::Sb6400:
                ReadYyConf(Exists("/etc/vorn/trva/sb6400conf") ? "/etc/vorn/trva/sb6400conf"
                                                               : "/etc/vora/sb6400conf",
                           BT_SB6400);
                break;
            default: break;
            }
        }
        // Taken after the configuration readers have run, since growth of BoardTab would leave an
        // earlier reference dangling. The values from the driver then replace what the row held
        // for status, name and ports.
        BOARDROW &row = BoardRow(i);
        // LabelFor has no case for family 0x28, so its type says nothing and the row keeps the one
        // it has.
        if (family != 0x28)
            row.BoardType = lab.type;
        row.status = desc.state == 0 ? "OK" : "FAIL";
        if (family == 0x20 && model != 3)
            ReadYovModules(row, i - PcyyCount);
        row.name = lab.label;
        row.descword = desc.descword;
        row.ports = desc.nports;
    }
}

// ---------------------------------------------------------------- ConcStatus

std::string StatusLetters(const BOARDROW &row, const uint8_t *states)
{
    // One letter per position, but one state byte per concentrator: chained modules repeat the
    // letter of the concentrator before them. Three positions, the first with one chained module,
    // and states 7 and 0 give "AAD".
    std::string out;
    for (int l = 0; l < 2; l++) {
        const BoardLine &line = row.lines[static_cast<size_t>(l)];
        int p = 0, byte = 0;
        while (p < line.count()) {
            const int b = byte++;
            // Each line owns eight bytes, so the third concentrator of the second line is
            // states[10]. Without states, or past the eighth concentrator, the letter is D.
            const char letter = states && b < 8 && states[8 * l + b] == 7 ? 'A' : 'D';
            const std::array<int, 3> &ch = line.chained[static_cast<size_t>(p)];
            out += letter;
            p++;
            // The position count is checked as well, so chained entries cannot yield more letters
            // than the line has positions.
            for (int j = 0; j < 3 && ch[static_cast<size_t>(j)] != 0 && p < line.count(); j++, p++)
                out += letter;
        }
    }
    return out;
}

void ConcStatus(int rowNo)
{
    if (rowNo < 0 || static_cast<size_t>(rowNo) >= BoardTab.size())
        return;
    BOARDROW &row = BoardTab[static_cast<size_t>(rowNo)];
    HuxTrace("boardtype=%d\n", row.BoardType);
    uint8_t states[16] = {};
    // For a pcyy row the difference is negative, which ReadBoardMem refuses; as with any failed
    // read, all its letters then become D.
    bool ok = ReadBoardMem(DlFd[DL_TRVA], rowNo - PcyyCount, MEM_CONCSTATE, 16, states);
    row.statusLetters = StatusLetters(row, ok ? states : nullptr);
}
