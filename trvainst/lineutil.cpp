// Record work of the line screens: the concentrator table, model names,
// speed codes, and the line and concentrator records that the Basic, custom
// and line screens store.
#include "install.h"

#include <array>
#include <cstring>

// ------------------------------------------------------------ ConcTable

namespace {

// Row per board number, grown on demand, holding the letter and flag pairs of that board. The
// table outlives the records: the custom screens read the 8-port flag of a place from it after the
// concentrator that stood there has been freed.
std::vector<std::array<unsigned char, CONCTABLE_BYTES>> ConcTable;

// Returns null for a negative board, for a byte outside 0 to 255 and, unless grow is set, for a
// board that has no row yet. Growing may move every row, so use the pointer at once and don't keep
// it across another call with grow.
unsigned char *ConcByte(int board, int byte, bool grow)
{
    if (board < 0 || byte < 0 || byte >= CONCTABLE_BYTES)
        return nullptr;
    if (static_cast<size_t>(board) >= ConcTable.size()) {
        if (!grow)
            return nullptr;
        // Rows added here start all zero, which reads back as no letter and not 8 ports; rows
        // already present keep their contents.
        ConcTable.resize(board + 1, std::array<unsigned char, CONCTABLE_BYTES>{});
    }
    return &ConcTable[board][byte];
}

} // namespace

// Reading never grows the table: a place without a row gives 0, the same as one whose letter was
// never set. With two bytes to a place, k runs from 0 to 127; place 3, for example, is byte 6 for
// the letter and byte 7 for the flag.
char ConcLetter(int board, int k)
{
    unsigned char *b = ConcByte(board, 2 * k, false);
    return b ? static_cast<char>(*b) : 0;
}

bool ConcEight(int board, int k)
{
    unsigned char *b = ConcByte(board, 2 * k + 1, false);
    return b && *b;
}

void SetConcLetter(int board, int k, char letter)
{
    if (unsigned char *b = ConcByte(board, 2 * k, true))
        *b = static_cast<unsigned char>(letter);
}

void SetConcEight(int board, int k, bool eight)
{
    if (unsigned char *b = ConcByte(board, 2 * k + 1, true))
        *b = eight ? 1 : 0;
}

void ClearConcTable() { ConcTable.clear(); }

// ------------------------------------------------------------ names

const char *const ModelNames[8] = {"TRV/NOD-16", "K/NOD-16  ", "K/NOD-8   ", "PORTS/16ov",
                                   "PORTS/8ov ", "PORTS/8ovp", "Modem/8ov ", "Modem/4ov "};

// The match is exact, trailing blanks included: "K/NOD-8   " is a model name, "K/NOD-8" is not.
// PadTo with width 10 brings a trimmed text to this form.
bool IsModelName(const std::string &text)
{
    for (const char *name : ModelNames) {
        if (text == name)
            return true;
    }
    return false;
}

// A record without a model shows as TRV/NOD-16. For the K/NOD models the port count alone picks
// the name, and anything but 8 reads as the 16-port one.
std::string ConcModelName(const TRVANODE *conc)
{
    const CONCPART &c = conc->conc;
    if (!c.hasModel || c.model == K_TRV)
        return "TRV/NOD-16";
    return c.nports == 8 ? "K/NOD-8   " : "K/NOD-16  ";
}

// Inverse of ModuleOfName. The count 9 is how a PORTS/8ovp is told from a PORTS/8ov, so it must
// not be taken as a number of ports. The type matters only for 8, which ports and modem modules
// share.
std::string ModuleModelName(const TRVANODE *module)
{
    const MODPART &m = module->module;
    if (!m.hasNports)
        return "None      ";
    switch (m.nports) {
    case 4: return "Modem/4ov ";
    case 8: return m.type == K_MODEM ? "Modem/8ov " : "PORTS/8ov ";
    case 9: return "PORTS/8ovp";
    case 16: return "PORTS/16ov";
    default: return "None      ";
    }
}

void ModuleOfName(const std::string &name, int *type, int *nports)
{
    *type = K_PORTS;
    *nports = 16;
    if (name == "PORTS/8ov ") {
        *nports = 8;
    } else if (name == "PORTS/8ovp") {
        *nports = 9;
    } else if (name == "Modem/8ov ") {
        *type = K_MODEM;
        *nports = 8;
    } else if (name == "Modem/4ov ") {
        *type = K_MODEM;
        *nports = 4;
    }
}

// The model decides before the old count does: (K_TRV, 8) gives 16, while a K/NOD keeps 8, and any
// other count, such as 0 or 9, becomes 16.
int PortsForModel(int model, int nports)
{
    if (model == K_TRV)
        return 16;
    return nports == 8 ? 8 : 16;
}

// Longer text is cut to width first, which also keeps the subtraction below from wrapping around.
// PadTo("10M", 6) gives "10M" and three blanks, the form the speed tables compare with.
std::string PadTo(const std::string &text, size_t width)
{
    std::string t = text.substr(0, width);
    t.append(width - t.size(), ' ');
    return t;
}

// Text that matches none of the three names, the empty text included, counts as the four-wire
// kind, so callers get a valid kind for whatever the field holds.
int CableKind(const std::string &cable)
{
    const std::string c = Trim(cable);
    if (c == "8W/Direct")
        return CAB_DIRECT;
    if (c == "8W/RS422Modem")
        return CAB_422;
    if (c == "8W/RS232Modem")
        return CAB_232;
    return CAB_FOUR;
}

bool IsModemCable(const std::string &cable)
{
    const int k = CableKind(cable);
    return k == CAB_422 || k == CAB_232;
}

// The bounds test comes before the index, so a code from a damaged or unset record gives empty
// text instead of a read past SpeedTab.
std::string SpeedText(int code) { return code >= 0 && code < SPEEDCODES ? SpeedTab[code] : ""; }

// ------------------------------------------------------------ speed codes

namespace {

// One speed a cable offers: its text padded to six characters, the code for the line and the code
// for the concentrators before the last. A row with a null text ends each table.
struct SPEEDROW {
    const char *text;
    int line;
    int conc;
};

// Line and concentrator codes are equal on this cable. The order of the rows matters: callers
// shorten the list for slower boards by a row limit, so a row inserted in the middle shifts what
// those limits let through.
const SPEEDROW DirectCodes[] = {
    {"2400  ", 3, 3},    {"4800  ", 4, 4},    {"9600  ", 5, 5},    {"19.2K ", 6, 6},    {"38.4K ", 7, 7},
    {"57.6K ", 8, 8},    {"76.8K ", 9, 9},    {"115K  ", 10, 10},  {"230K  ", 11, 11},  {"460K  ", 12, 12},
    {"920K  ", 13, 13},  {"1.2M  ", 14, 14},  {"1.843M", 70, 70},  {"2.458M", 71, 71},  {"3.686M", 72, 72},
    {"7.373M", 73, 73},  {"10M   ", 74, 74},  {nullptr, 0, 0}};
// On a modem cable the line has codes of its own while the concentrators use the direct ones.
// 14.4K and 19.2K differ only in the line code, 33 against 18; both give the concentrators 6.
const SPEEDROW Rs422Codes[] = {
    {"2400  ", 15, 3},   {"4800  ", 16, 4},   {"9600  ", 17, 5},   {"14.4K ", 33, 6},   {"19.2K ", 18, 6},
    {"38.4K ", 19, 7},   {"57.6K ", 20, 8},   {"76.8K ", 21, 9},   {"115K  ", 22, 10},  {"230K  ", 23, 11},
    {"460K  ", 24, 12},  {"920K  ", 25, 13},  {"1.2M  ", 26, 14},  {nullptr, 0, 0}};
const SPEEDROW Rs232Codes[] = {
    {"2400  ", 35, 3},   {"4800  ", 36, 4},   {"9600  ", 37, 5},   {"14.4K ", 38, 6},   {"19.2K ", 39, 6},
    {"38.4K ", 40, 7},   {"57.6K ", 41, 8},   {"64K   ", 42, 9},   {"76.8K ", 43, 9},   {nullptr, 0, 0}};
const SPEEDROW TrvFourCodes[] = {
    {"230K  ", 1, 1}, {"460K  ", 2, 2}, {"920K  ", 67, 67}, {"1.843M", 69, 69}, {nullptr, 0, 0}};
const SPEEDROW KyFourCodes[] = {{"230K  ", 1, 1}, {"460K  ", 2, 2}, {nullptr, 0, 0}};

// Compares the padded text exactly and looks at no more than limit rows, so a speed beyond the
// limit gives the fallback just like an unknown one. "10M" without its blanks is not found either.
SPEEDCODE Lookup(const SPEEDROW *rows, const std::string &speed, SPEEDCODE fallback, int limit = 99)
{
    for (int i = 0; rows[i].text && i < limit; i++) {
        if (speed == rows[i].text)
            return {rows[i].line, rows[i].conc};
    }
    return fallback;
}

} // namespace

// Unknown speeds fall back to the last row of the cable's table, except for the K/Y PCI board on
// the direct cable. There "7.373M" lies in row 16, past the limit of 15, and so gives 14, the code
// of 1.2M.
SPEEDCODE TrvSpeedCode(const std::string &cable, const std::string &speed, bool kyPci)
{
    switch (CableKind(cable)) {
    case CAB_DIRECT:
        // The K/Y PCI board's list stops at 3.686M; its own default is 1.2M.
        return kyPci ? Lookup(DirectCodes, speed, {14, 14}, 15) : Lookup(DirectCodes, speed, {74, 74});
    case CAB_422: return Lookup(Rs422Codes, speed, {26, 14});
    case CAB_232: return Lookup(Rs232Codes, speed, {43, 9});
    default: return Lookup(TrvFourCodes, speed, {69, 69});
    }
}

SPEEDCODE KySpeedCode(const std::string &cable, const std::string &speed)
{
    switch (CableKind(cable)) {
    // Twelve rows end the list at 1.2M, whose code 14 is also the fallback: "1.843M" in row 13
    // therefore gives 14 and not 70.
    case CAB_DIRECT: return Lookup(DirectCodes, speed, {14, 14}, 12);
    case CAB_422: return Lookup(Rs422Codes, speed, {26, 14});
    case CAB_232: return Lookup(Rs232Codes, speed, {43, 9});
    default: return Lookup(KyFourCodes, speed, {2, 2});
    }
}

// ------------------------------------------------------------ list helpers

namespace {

// Accepts null so that list walks can use it as their only loop condition; they stop at the end of
// the list or at the first record that is not a line, concentrator or module.
bool IsChildNode(const TRVANODE *n) { return n && (n->kind == LNODE || n->kind == CNODE || n->kind == MNODE); }

// The groups only point to records and own none. Taking a record out of a group neither unlinks
// nor frees it; that needs Relink and then FreeAll.
struct CONCGROUP {
    TRVANODE *conc;
    std::vector<TRVANODE *> mods;
};
// line stays null when the board's first child is a concentrator or module without a line record
// before it; EnsureTwoLines fills it.
struct LINEGROUP {
    TRVANODE *line = nullptr;
    std::vector<TRVANODE *> loose;  // modules between the line and its first concentrator
    std::vector<CONCGROUP> concs;
};

// The board's children as lines of concentrators with their modules.
std::vector<LINEGROUP> Collect(TRVANODE *board)
{
    std::vector<LINEGROUP> lines;
    for (TRVANODE *n = board->next; IsChildNode(n); n = n->next) {
        // A line record opens a new group, and so does a first child of another kind. The list L C
        // M M L C becomes two lines, the first with one concentrator holding two modules, the
        // second with a bare concentrator.
        if (n->kind == LNODE || lines.empty()) {
            lines.emplace_back();
            if (n->kind == LNODE) {
                lines.back().line = n;
                continue;
            }
        }
        LINEGROUP &l = lines.back();
        if (n->kind == CNODE)
            l.concs.push_back({n, {}});
        else if (l.concs.empty())
            l.loose.push_back(n);
        else
            l.concs.back().mods.push_back(n);
    }
    return lines;
}

// Ends the program through FatalExit when no node can be had, so callers use the result without
// testing it.
TRVANODE *MakeNode(int kind, const char *msg)
{
    TRVANODE *n = NewNode(kind);
    if (!n)
        FatalExit(msg, ProgName.c_str());
    return n;
}

// Exactly two lines: missing line records are made (a board read with
// fewer lines keeps its concentrators on line 1), the concentrators of any
// further line go to line 2 and its record is dropped.
void EnsureTwoLines(std::vector<LINEGROUP> &lines, std::vector<TRVANODE *> &drop, const char *msg)
{
    // The vector grows only here, before references into it are taken below. A board without
    // children gets two empty groups, and each then receives a new line record.
    while (lines.size() < 2)
        lines.emplace_back();
    for (LINEGROUP &l : lines) {
        if (!l.line)
            l.line = MakeNode(LNODE, msg);
    }
    while (lines.size() > 2) {
        LINEGROUP &extra = lines.back();
        drop.push_back(extra.line);
        LINEGROUP &two = lines[1];
        for (TRVANODE *m : extra.loose) {
            if (two.concs.empty())
                two.loose.push_back(m);
            else
                two.concs.back().mods.push_back(m);
        }
        two.concs.insert(two.concs.end(), extra.concs.begin(), extra.concs.end());
        lines.pop_back();
    }
}

// Links the board's children anew from lines; the records that followed the
// board's old children follow the new ones.
void Relink(TRVANODE *board, const std::vector<LINEGROUP> &lines, TRVANODE *after)
{
    // Overwrites the next pointer of each record kept, so the old chain can't be walked
    // afterwards. Records left out of lines become unreachable from the list and must be in the
    // caller's drop vector, or they leak.
    TRVANODE *tail = board;
    auto put = [&tail](TRVANODE *n) {
        tail->next = n;
        tail = n;
    };
    for (const LINEGROUP &l : lines) {
        put(l.line);
        for (TRVANODE *m : l.loose)
            put(m);
        for (const CONCGROUP &c : l.concs) {
            put(c.conc);
            for (TRVANODE *m : c.mods)
                put(m);
        }
    }
    tail->next = after;
}

// Call it only after Relink: before that the list still runs through these records. Each pointer
// may occur once, since a second entry would free the record twice.
void FreeAll(const std::vector<TRVANODE *> &nodes)
{
    for (TRVANODE *n : nodes)
        FreeNode(n);
}

void DropGroup(const CONCGROUP &c, std::vector<TRVANODE *> &drop)
{
    drop.push_back(c.conc);
    drop.insert(drop.end(), c.mods.begin(), c.mods.end());
}

// The last record of a line: its last concentrator's last module, its last
// concentrator, or the line record itself.
TRVANODE *LineEnd(TRVANODE *line)
{
    // Reads the live list, not the groups, so it sees concentrators linked a moment ago. Repeated
    // LinkAfter(LineEnd(line), c) calls thus append in order.
    TRVANODE *end = line;
    for (TRVANODE *n = line->next; n && (n->kind == CNODE || n->kind == MNODE); n = n->next)
        end = n;
    return end;
}

void LinkAfter(TRVANODE *after, TRVANODE *node)
{
    node->next = after->next;
    after->next = node;
}

// A value and its has flag are set together, as the flag tells readers whether the field holds
// anything. The cable text goes through StrSave, and its failure ends the program.
void SetLine(TRVANODE *line, const std::string &cable, int speed)
{
    if (!StrSave(line->line.cable, cable))
        FatalExit("Out of memory in the line records.", ProgName.c_str());
    line->line.hasCable = true;
    line->line.speed = static_cast<uint8_t>(speed);
    line->line.hasSpeed = true;
}

// Leaves the ID alone, so a concentrator that stays keeps its letter. With setModel false the
// model and its flag also stay as they are, and the model argument is ignored.
void SetConc(TRVANODE *c, int model, bool setModel, const std::string &connect, int speed, int nports)
{
    CONCPART &p = c->conc;
    if (setModel) {
        p.model = static_cast<uint8_t>(model);
        p.hasModel = true;
    }
    if (!StrSave(p.connect, connect))
        FatalExit("Out of memory in the line records.", ProgName.c_str());
    p.hasConnect = true;
    p.speed = static_cast<uint8_t>(speed);
    p.hasSpeed = true;
    p.nports = static_cast<uint8_t>(nports);
    p.hasNports = true;
}

// Returns the node unlinked; the caller must put it into the list. The savers here pass 0 as id
// and assign the real letter right afterwards.
TRVANODE *NewConc(int model, const std::string &connect, int speed, int nports, char id, const char *msg)
{
    TRVANODE *c = MakeNode(CNODE, msg);
    SetConc(c, model, true, connect, speed, nports);
    c->conc.id = id;
    c->conc.hasId = true;
    return c;
}

} // namespace

// Takes the record before the one to remove, because the list is linked forward only. A null prev,
// or one at the end of the list, makes it do nothing, so the result of PrevOf can be passed
// straight in.
void UnlinkFree(TRVANODE *prev)
{
    TRVANODE *n = prev ? prev->next : nullptr;
    if (!n)
        return;
    prev->next = n->next;
    FreeNode(n);
}

// ConfList is itself a node and serves as head, so the first record has a predecessor too. Pass a
// real node: null would match the next pointer of the last record. A node not in the list gives
// null after a full walk.
TRVANODE *PrevOf(TRVANODE *node)
{
    for (TRVANODE *p = &ConfList; p; p = p->next) {
        if (p->next == node)
            return p;
    }
    return nullptr;
}

int CountModules(int board)
{
    TRVANODE *b = BoardNode(board);
    int n = 0;
    for (TRVANODE *c = b ? b->next : nullptr; c && c->kind != BNODE; c = c->next) {
        if (c->kind == MNODE)
            n++;
    }
    return n;
}

std::vector<TRVANODE *> BoardConcs(int board)
{
    std::vector<TRVANODE *> concs;
    TRVANODE *b = BoardNode(board);
    for (TRVANODE *c = b ? b->next : nullptr; IsChildNode(c); c = c->next) {
        if (c->kind == CNODE)
            concs.push_back(c);
    }
    return concs;
}


void RefreshConcTable(int board)
{
    std::vector<TRVANODE *> concs = BoardConcs(board);
    for (size_t k = 0; k < concs.size(); k++) {
        SetConcLetter(board, static_cast<int>(k), concs[k]->conc.id);
        SetConcEight(board, static_cast<int>(k), concs[k]->conc.hasNports && concs[k]->conc.nports == 8);
    }
}

// ------------------------------------------------------------ Basic

void SaveBasicCounts(int board, bool isKy, int c1, int c2)
{
    TRVANODE *b = BoardNode(board);
    if (!b)
        return;
    const char *msg = "Failed to make new CNODE in SaveBasic";
    const std::string cable = "8W/Direct";
    // 14 and 74 are the direct-cable codes of 1.2M and 10M, the same values KySpeedCode and
    // TrvSpeedCode fall back to on that cable.
    const int speed = isKy ? 14 : 74;
    const int model = isKy ? K_KY : K_TRV;
    const int want[2] = {c1, c2};
    b->board.nconc[0] = static_cast<uint8_t>(c1);
    b->board.nconc[1] = static_cast<uint8_t>(c2);

    // Must be fetched while the old chain is intact, as Relink hangs these records behind the
    // board's new children.
    TRVANODE *after = AfterBoard(b);
    std::vector<LINEGROUP> lines = Collect(b);
    std::vector<TRVANODE *> drop;
    EnsureTwoLines(lines, drop, "Failed to make new LNODE in SaveBasic");
    for (int i = 0; i < 2; i++) {
        LINEGROUP &l = lines[i];
        SetLine(l.line, cable, speed);
        // The Basic method has no modules.
        drop.insert(drop.end(), l.loose.begin(), l.loose.end());
        l.loose.clear();
        for (size_t k = 0; k < l.concs.size(); k++) {
            CONCGROUP &c = l.concs[k];
            drop.insert(drop.end(), c.mods.begin(), c.mods.end());
            // Clearing the list after its modules went into drop keeps DropGroup below from adding
            // them a second time, which would free them twice.
            c.mods.clear();
            if (static_cast<int>(k) < want[i]) {
                const CONCPART &p = c.conc->conc;
                SetConc(c.conc, model, true, cable, speed, p.hasNports ? PortsForModel(model, p.nports) : 16);
            } else {
                DropGroup(c, drop);
            }
        }
        // Shrinks only; a larger count is made up further down. With two wanted and three present,
        // the third is already in drop and leaves the group here, before Relink could link it
        // again.
        if (static_cast<int>(l.concs.size()) > want[i])
            l.concs.resize(want[i]);
    }
    Relink(b, lines, after);
    FreeAll(drop);

    // The concentrators still missing, each line's after its last record.
    for (int i = 0; i < 2; i++) {
        // Runs after the relinking and freeing, so NextId is called when the dropped records are
        // out of the list. The group vector isn't extended, hence its size still tells how many
        // concentrators were kept.
        for (int k = static_cast<int>(lines[i].concs.size()); k < want[i]; k++) {
            TRVANODE *c = NewConc(model, cable, speed, 16, 0, i == 0 ? msg : "Failed to make new CNODE in SaveBasic.");
            c->conc.id = NextId();
            LinkAfter(LineEnd(lines[i].line), c);
        }
    }
    std::vector<TRVANODE *> concs = BoardConcs(board);
    for (size_t k = 0; k < concs.size(); k++)
        SetConcLetter(board, static_cast<int>(k), concs[k]->conc.id);
}

// ------------------------------------------------------------ custom

void SaveTrvCustomLines(int board, const LINESET &l1, const LINESET &l2)
{
    TRVANODE *b = BoardNode(board);
    if (!b)
        return;
    const char *msg = "Failed to make new CNODE in SaveTrvCustom.";
    const LINESET *set[2] = {&l1, &l2};
    const int model = IsKyType(b->board.code) ? K_KY : K_TRV;
    b->board.nconc[0] = static_cast<uint8_t>(l1.count);
    b->board.nconc[1] = static_cast<uint8_t>(l2.count);

    TRVANODE *after = AfterBoard(b);
    std::vector<LINEGROUP> lines = Collect(b);
    std::vector<TRVANODE *> drop;
    EnsureTwoLines(lines, drop, "Failed to make new LNODE in SaveTrvCustom.");
    for (int i = 0; i < 2; i++) {
        LINEGROUP &l = lines[i];
        const LINESET &s = *set[i];
        SetLine(l.line, s.cable, s.lineCode);
        // Unlike SaveBasicCounts this keeps modules: those of a remaining concentrator and the
        // loose ones stay, and only a concentrator beyond the count takes its modules with it.
        for (size_t j = 0; j < l.concs.size(); j++) {
            if (static_cast<int>(j) >= s.count) {
                DropGroup(l.concs[j], drop);
                continue;
            }
            TRVANODE *c = l.concs[j].conc;
            // Every kept concentrator gets the inner speed code first, also the one that was last
            // until now; the line's own code is set once the new ones are linked. A record without
            // a model is treated as a TRV/NOD-16 and gets 16 ports.
            SetConc(c, 0, false, s.cable, s.concCode,
                    PortsForModel(c->conc.hasModel ? static_cast<int>(c->conc.model) : static_cast<int>(K_TRV), c->conc.nports));
        }
        if (static_cast<int>(l.concs.size()) > s.count)
            l.concs.resize(s.count);
    }
    Relink(b, lines, after);
    FreeAll(drop);

    int k = 0;
    for (int i = 0; i < 2; i++) {
        const LINESET &s = *set[i];
        for (const CONCGROUP &c : lines[i].concs) {
            SetConcLetter(board, k, c.conc->conc.id);
            SetConcEight(board, k, c.conc->conc.nports == 8);
            k++;
        }
        for (int j = static_cast<int>(lines[i].concs.size()); j < s.count; j++, k++) {
            // A new concentrator at the place of an 8-port one gets 8 ports.
            const int ports = PortsForModel(model, ConcEight(board, k) ? 8 : 16);
            TRVANODE *c = NewConc(model, s.cable, s.concCode, ports, 0, msg);
            c->conc.id = NextId();
            SetConcLetter(board, k, c->conc.id);
            LinkAfter(LineEnd(lines[i].line), c);
        }
        // The line's last concentrator runs at the line's own speed.
        TRVANODE *last = nullptr;
        // Walks the list because the groups lack the concentrators just added. For 115K on the
        // RS422 cable, three concentrators end with the codes 10, 10 and 22.
        for (TRVANODE *n = lines[i].line->next; n && (n->kind == CNODE || n->kind == MNODE); n = n->next) {
            if (n->kind == CNODE)
                last = n;
        }
        if (last)
            last->conc.speed = static_cast<uint8_t>(s.lineCode);
    }
}

void SaveKyCustomLines(int board, const LINESET &l1, const LINESET &l2)
{
    TRVANODE *b = BoardNode(board);
    if (!b)
        return;
    const LINESET *set[2] = {&l1, &l2};

    // Every old record goes; its place keeps the concentrator's letter and
    // 8-port flag, and in Manual mode the letters are kept in order.
    std::vector<char> kept;
    TRVANODE *after = AfterBoard(b);
    int k = 0;
    // The successor is read before the record is freed, and the board is linked past each record
    // first, so the list is whole at every step.
    for (TRVANODE *n = b->next; n != after;) {
        TRVANODE *next = n->next;
        if (n->kind == CNODE) {
            SetConcLetter(board, k, n->conc.id);
            SetConcEight(board, k, n->conc.hasNports && n->conc.nports == 8);
            k++;
        }
        // Collects the letter of each old record for which TtyIdLetter gives one, in list order
        // over both lines. In Auto mode nothing is kept, as new letters are drawn below.
        if (const char id = TtyIdLetter(n); !TtyAuto && id)
            kept.push_back(id);
        b->next = next;
        FreeNode(n);
        n = next;
    }
    // Set even when the board had no children. The new records are inserted between the board and
    // after, so what follows the board stays behind them.
    b->next = after;
    b->board.nconc[0] = static_cast<uint8_t>(l1.count);
    b->board.nconc[1] = static_cast<uint8_t>(l2.count);
    // Modules were freed with the other records and none are made here, so the board's module
    // counts return to zero.
    b->board.nmod[0] = b->board.nmod[1] = 0;

    TRVANODE *tail = b;
    size_t next = 0;
    char last = 0;
    k = 0;
    for (int i = 0; i < 2; i++) {
        const LINESET &s = *set[i];
        TRVANODE *line =
            MakeNode(LNODE, i == 0 && s.count ? "Failed to make new LNODE in SaveKyCustom." : "Failed to make new LNODE in SaveKyCustom");
        // Both line records are made even for a count of 0, so a board saved here has exactly two.
        SetLine(line, s.cable, s.lineCode);
        LinkAfter(tail, line);
        tail = line;
        for (int j = 0; j < s.count; j++, k++) {
            // The last concentrator takes the line code, so a single one gets it directly. Its
            // port count comes from the flag at place k, which the loop above refreshed for each
            // old concentrator.
            const int speed = j == s.count - 1 ? s.lineCode : s.concCode;
            TRVANODE *c = NewConc(K_KY, s.cable, speed, ConcEight(board, k) ? 8 : 16, 0,
                                  "Failed to make new CNODE in SaveKyCustom");
            char id;
            if (TtyAuto) {
                id = NextId();
            } else if (next < kept.size()) {
                id = kept[next++];
            } else {
                id = IdAfter(last);
            }
            c->conc.id = id;
            last = id;
            SetConcLetter(board, k, id);
            LinkAfter(tail, c);
            tail = c;
        }
    }
}

// ------------------------------------------------------------ line screen

void StoreLineModels(int board, std::vector<MODELFIELD> &fields)
{
    // conc is the concentrator whose slots are being read, at the record after which the next new
    // module goes. An empty concentrator field sets both to null, so the slots below it are
    // skipped.
    TRVANODE *conc = nullptr, *at = nullptr;
    for (MODELFIELD &f : fields) {
        if (f.kind == FK_MODEL) {
            conc = at = f.node;
            if (!conc)
                continue;
            CONCPART &p = conc->conc;
            p.model = f.text == "TRV/NOD-16" ? K_TRV : K_KY;
            p.hasModel = true;
            // The port count follows the model.
            p.nports = f.text.compare(0, 7, "K/NOD-8") == 0 ? 8 : 16;
            p.hasNports = true;
            continue;
        }
        if (f.kind != FK_HMX || !conc)
            continue;
        if (f.text == "None      " || !IsModelName(f.text)) {
            if (f.node) {
                // Other fields that point to the same record are cleared too, since they would
                // otherwise refer to freed memory. at does not move, so with slots filled, None,
                // filled, the third slot's module follows the first's directly.
                UnlinkFree(PrevOf(f.node));
                for (MODELFIELD &o : fields) {
                    if (&o != &f && o.node == f.node)
                        o.node = nullptr;
                }
                f.node = nullptr;
            }
            continue;
        }
        int type, nports;
        ModuleOfName(f.text, &type, &nports);
        // Only a new module draws an ID; one that merely changes its model keeps its letter and
        // its place in the list.
        if (!f.node) {
            TRVANODE *m = NewNode(MNODE);
            if (!m)
                FatalExit("Failed to make new MNODE in SaveTrvLineInfo", ProgName.c_str());
            m->module.id = NextId();
            m->module.hasId = true;
            LinkAfter(at, m);
            f.node = m;
        }
        MODPART &m = f.node->module;
        m.type = static_cast<uint8_t>(type);
        m.nports = static_cast<uint8_t>(nports);
        m.hasType = m.hasNports = true;
        at = f.node;
    }
    // A change between K/NOD-8 and K/NOD-16 alters the 8-port flag, which the custom screens later
    // read from the table.
    RefreshConcTable(board);
}
