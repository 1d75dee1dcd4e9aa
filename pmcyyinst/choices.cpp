// Choice lists of the board form, board types, device-name ranges and the
// F2 pop-up list.
#include "pmcyyinst.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Supplies the texts a board field can take, translates type names into codes and port counts,
// builds device-name ranges, and runs the pop-up that lets the user pick a text. The tables are
// null-terminated and reached by number through PmcChoiceGroups, which the pop-up and AddBoards
// share. ShowChoices asks PopupList for the entries that suit the current field and program
// options, shows them as a curses menu and returns the text taken. The menu, items, panel and
// window are kept in the form record, so ClosePopup can release them from whatever stage was
// reached.
const char *const G1[] = {"1", "2", "3", "4", nullptr};
const char *const G2[] = {"1", "2", "3", "4", "5", "6", "7", nullptr};
const char *const G3[] = {"1", nullptr};
const char *const G10[] = {"0x0C0000", "0x0C2000", "0x0C4000", "0x0C6000", "0x0C8000", "0x0CA000",
                           "0x0CC000", "0x0CE000", "0x0D0000", "0x0D2000", "0x0D4000", "0x0D6000",
                           "0x0D8000", "0x0DA000", "0x0DC000", "0x0DE000", "0x0E0000", "0xF00000",
                           nullptr};
const char *const G11[] = {"0x0C0000", "0x0D0000", "0x0E0000", "0xD00000", nullptr};
const char *const G12[] = {"0x100", "0x110", "0x120", "0x200", "0x220", "0x300", "0x320", nullptr};
const char *const G13[] = {"0x0A0000", "0x0C0000", "0x0C8000", "0x0D0000", "0x0D8000",
                           "0x0E0000", "0x0E8000", "0x0F0000", "0x0F8000", nullptr};
const char *const G14[] = {"0x104", "0x114", "0x124", "0x204", "0x224", "0x304", "0x324", nullptr};
const char *const G15[] = {"Yes", "No", nullptr};
const char *const G16[] = {"Off", "On", nullptr};
const char *const G17[] = {"8", "16", "32", "64", "96", "128", "160", "192", "224", "256", nullptr};

// Board type names of the type groups, padded to the type field's width.
struct PADDED {
    std::vector<std::string> text;
    // These point into the strings of text, so a copy of the object would still point into the
    // original's strings.
    std::vector<const char *> ptrs;
    explicit PADDED(std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            text.push_back(Pad(n, TYPEWIDTH));
        // A second loop is needed: push_back can move the strings while text grows, and pointers
        // taken earlier would dangle.
        for (const std::string &t : text)
            ptrs.push_back(t.c_str());
        ptrs.push_back(nullptr);
    }
};

const PADDED G4{"Vorn_Sorrelband_2b_ISA", "Vorn_Sorrelband_4b_ISA(EIA-232/RS-422)",
                "Vorn_Sorrelband_8b_ISA(EIA-232/RS-422)", "Vorn_Sorrelband_16b_ISA"};
const PADDED G5{"Vorn_Sorrelband_4t_ISA", "Vorn_Sorrelband_8t_ISA", "Vorn_Sorrelband_4t_740_ISA",
                "Vorn_Sorrelband_8t_740_ISA", "Vorn_Sorrelband_2t_740_PCI", "Vorn_Sorrelband_4t_740_PCI",
                "Vorn_Sorrelband_8t_740_PCI", "Vorn_Sorrelband_4t_PCI(EIA-232/RS-422)",
                "Vorn_Sorrelband_8t_PCI(EIA-232/RS-422)"};
const PADDED G6{"Vorn_Sorrelband_2t_740_PCI", "Vorn_Sorrelband_4t_740_PCI", "Vorn_Sorrelband_8t_740_PCI",
                "Vorn_Sorrelband_4t_PCI(EIA-232/RS-422)", "Vorn_Sorrelband_8t_PCI(EIA-232/RS-422)"};
const PADDED G7{"Vorn_Sorrelband_2b_MC(EIA-232)", "Vorn_Sorrelband_4b_MC(EIA-232)",
                "Vorn_Sorrelband_8b_MC(EIA-232)"};
const PADDED G8{"Corvinth_Yw_8", "Corvinth_Yw_16"};
const PADDED G9{"Vorn_Sorrelband_2h_PCI", "Vorn_Sorrelband_4h_PCI", "Vorn_Sorrelband_8h_PCI",
                "Vorn_Sorrelband_16h_PCI"};

struct BTYPE {
    const char *name;
    int code;
    int ports;
};

// The types that BoardCode and BoardPorts know.
const BTYPE Types[] = {
    {"Vorn_Sorrelband_2b_ISA", 26, 2},
    {"Vorn_Sorrelband_4b_ISA(EIA-232/RS-422)", 28, 4},
    {"Vorn_Sorrelband_8b_ISA(EIA-232/RS-422)", 30, 8},
    {"Vorn_Sorrelband_16b_ISA", 31, 16},
    {"Vorn_Sorrelband_2b_MC(EIA-232)", 34, 2},
    {"Vorn_Sorrelband_4b_MC(EIA-232)", 35, 4},
    {"Vorn_Sorrelband_8b_MC(EIA-232)", 36, 8},
    {"Vorn_Sorrelband_4t_ISA", 106, 4},
    {"Vorn_Sorrelband_8t_ISA", 107, 8},
    {"Vorn_Sorrelband_4t_740_ISA", 110, 4},
    {"Vorn_Sorrelband_8t_740_ISA", 111, 8},
    {"Vorn_Sorrelband_2t_740_PCI", 114, 2},
    {"Vorn_Sorrelband_4t_740_PCI", 112, 4},
    {"Vorn_Sorrelband_8t_740_PCI", 113, 8},
    {"Vorn_Sorrelband_4t_PCI(EIA-232/RS-422)", 108, 4},
    {"Vorn_Sorrelband_8t_PCI(EIA-232/RS-422)", 109, 8},
    {"Corvinth_Yw_8", 42, 8},
    {"Corvinth_Yw_16", 43, 16},
    {"Vorn_Sorrelband_2h_PCI", 44, 2},
    {"Vorn_Sorrelband_4h_PCI", 45, 4},
    {"Vorn_Sorrelband_8h_PCI", 46, 8},
    {"Vorn_Sorrelband_16h_PCI", 47, 16},
};

// The argument must have the padded form used in the type groups; a name without its trailing
// blanks does not match unless it fills the width.
const BTYPE *TypeOf(const std::string &type)
{
    for (const BTYPE &t : Types) {
        if (type == Pad(t.name, TYPEWIDTH))
            return &t;
    }
    return nullptr;
}

// Blanks around the text are ignored but case counts: "0x0C0000" is found in G10, "0x0c0000" is
// not.
bool Holds(const char *const *group, const std::string &text)
{
    const std::string t = Trim(text);
    for (; *group; group++) {
        if (t == *group)
            return true;
    }
    return false;
}

} // namespace

// Readers use the index as the group number, so entries must keep their places. G4 to G9 are built
// at start-up and must stay defined above this table, since their data() pointers are read when it
// is initialised.
const char *const *const PmcChoiceGroups[18] = {
    nullptr, G1, G2, G3, G4.ptrs.data(), G5.ptrs.data(), G6.ptrs.data(), G7.ptrs.data(), G8.ptrs.data(),
    G9.ptrs.data(), G10, G11, G12, G13, G14, G15, G16, G17};

// No table entry has code 0, so 0 means an unknown type and callers can test the result as a
// condition, as SaveBoards does.
int BoardCode(const std::string &type)
{
    const BTYPE *t = TypeOf(type);
    return t ? t->code : 0;
}

int BoardPorts(const std::string &type)
{
    const BTYPE *t = TypeOf(type);
    return t ? t->ports : 0;
}

// Among the types in the table this holds for the PCI and Corvinth ones: 113 gives true, while its
// ISA counterpart 111 gives false.
bool AddrHidden(int code)
{
    return code == 108 || code == 109 || (code >= 112 && code <= 114) || (code >= 42 && code <= 53);
}

// The 16-port ISA type, code 31, is left out, and an unknown type gives code 0 and so false.
bool IsSmallIsa(const std::string &type)
{
    const int code = BoardCode(type);
    return code == 26 || code == 28 || code == 30;
}

bool ValidIsaMem(const std::string &mem) { return Holds(G10, mem); }

bool ValidMem(const std::string &mem) { return Holds(OptP ? G11 : G13, mem); }

// Builds "first - last" device names for one board. OptA has its own scheme and returns early:
// prefix "tty", board 3, code 43 and a lower-case kind give "/dev/ttya020 - /dev/ttya02f".
std::string PortRange(const std::string &prefix, int kind, int board, int code)
{
    const bool upper = kind == 91 || kind == 93;
    // Boards count from 1 but the figure from 0: board 1 gives 0, board 10 gives 9, board 11 gives
    // 0 again. Adding 10 keeps the remainder from going negative for board 0.
    const std::string fig(1, static_cast<char>('0' + (board - 1 + 10) % 10));
    if (OptA) {
        const std::string mid = upper ? "A0" : "a0";
        const std::string last = code == 42 ? "7" : "f";
        return "/dev/" + prefix + mid + fig + "0 - /dev/" + prefix + mid + fig + last;
    }
    const std::string h = upper ? "H" : "h";
    const std::string b = std::to_string(board);
    // Codes 50 to 52 number their ports in decimal and use the full board number. The prefix is
    // not copied into the name; for code 52 it merely decides between tty and pr.
    switch (code) {
    case 50: return "/dev/tty" + h + b + "_01 - /dev/tty" + h + b + "_24";
    case 51: return "/dev/tty" + h + b + "_01 - /dev/tty" + h + b + "_30";
    case 52:
        if (prefix.find("tty") != std::string::npos)
            return "/dev/tty" + h + b + "_01 - /dev/tty" + h + b + "_48";
        return "/dev/pr" + h + b + "_01 - /dev/pr" + h + b + "_48";
    default: break;
    }
    // The last letter follows from the port count: b for 2, d for 4, h for 8, p for 16. Code 31
    // with prefix "tty" and board 2 gives "/dev/tty2a - /dev/tty2p".
    std::string first = "a", last;
    switch (code) {
    case 26: case 34: case 44: case 114: last = "b"; break;
    case 27: case 28: case 35: case 45: case 48: case 106: case 108: case 110: case 112: last = "d"; break;
    case 29: case 30: case 36: case 46: case 49: case 107: case 109: case 111: case 113: last = "h"; break;
    case 31: case 47: last = "p"; break;
    case 53: first = "a1"; last = "bg2"; break;
    default: last = "h"; break; // a code of another family: the 8-port range
    }
    if (upper) {
        for (char &c : first)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char &c : last)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // One figure is kept here, so board 10 appears as 0 and board 12 as 2.
    const std::string fn = std::to_string(board % 10);
    return "/dev/" + prefix + fn + first + " - /dev/" + prefix + fn + last;
}

namespace {

// The pop-up's list for the current field.
std::vector<const char *> PopupList(BoardFormRec *rec, int &group, std::vector<std::string> &numbers)
{
    // The entries are borrowed pointers, either into the static tables or into numbers, which the
    // caller owns so that they stay valid after the return.
    std::vector<const char *> list;
    auto add = [&list](const char *const *g) {
        for (; *g; g++)
            list.push_back(*g);
    };
    // Stays 0 for the board number and I/O lists, and for memory under OptR; ShowChoices uses it
    // to pick the menu height.
    group = 0;
    const int fn = FieldNum(rec);
    const int page = form_page(rec->form);
    switch (fn) {
    case FN_COUNT:
        group = (OptR || OptA) ? 2 : OptBigA ? 3 : 1;
        add(PmcChoiceGroups[group]);
        break;
    case FN_BOARD:
        for (int i = 1; i <= BoardCount; i++)
            numbers.push_back(std::to_string(i));
        // Pointers are taken once numbers is complete, as growth could move the strings.
        for (const std::string &n : numbers)
            list.push_back(n.c_str());
        break;
    case FN_TYPE:
        group = OptP ? 4 : OptR ? (OptD ? 6 : 5) : OptA ? 8 : OptBigA ? 9 : 7;
        add(PmcChoiceGroups[group]);
        break;
    case FN_IO:
        if (OptP)
            add(G12);
        if (OptR)
            add(G14);
        break;
    case FN_MEM:
        if (OptP) {
            // The memory choices depend on the type now entered on the same page, so they change
            // when the user picks another type.
            group = IsSmallIsa(FieldText(rec->fields[page * PAGEFIELDS + 5])) ? 10 : 11;
            add(PmcChoiceGroups[group]);
        }
        if (OptR)
            add(G13);
        break;
    default: break;
    }
    // ShowChoices writes a terminator after the last item, so a full list of 128 needs 129 places
    // in popItems.
    if (list.size() > 128)
        list.resize(128);
    return list;
}

void ClosePopup(BoardFormRec *rec)
{
    if (rec->popPanel) {
        hide_panel(rec->popPanel);
        del_panel(rec->popPanel);
        rec->popPanel = nullptr;
    }
    if (rec->popMenu) {
        unpost_menu(rec->popMenu);
        free_menu(rec->popMenu);
        rec->popMenu = nullptr;
    }
    for (ITEM *&item : rec->popItems) {
        if (item)
            free_item(item);
        item = nullptr;
    }
    if (rec->popSub) {
        delwin(rec->popSub);
        rec->popSub = nullptr;
    }
    if (rec->popWin) {
        delwin(rec->popWin);
        rec->popWin = nullptr;
    }
    UpdateScreen();
}

} // namespace

std::string ShowChoices(BoardFormRec *rec, const std::string &current)
{
    int group = 0;
    std::vector<std::string> numbers;
    const std::vector<const char *> list = PopupList(rec, group, numbers);
    if (list.empty())
        return std::string();
    for (size_t i = 0; i < list.size(); i++)
        rec->popItems[i] = new_item(list[i], "");
    rec->popItems[list.size()] = nullptr;
    rec->popMenu = new_menu(rec->popItems);
    if (!rec->popMenu) {
        ClosePopup(rec);
        return std::string();
    }
    set_menu_mark(rec->popMenu, " ");
    menu_opts_off(rec->popMenu, O_NONCYCLIC);
    if (group == 10 || group == 8 || group == 9)
        set_menu_format(rec->popMenu, 12, 1);
    int mrows = 0, mcols = 0;
    scale_menu(rec->popMenu, &mrows, &mcols);
    FIELD *field = current_field(rec->form);
    int frow = 0, fcol = 0, h, w, off, nbuf;
    field_info(field, &h, &w, &frow, &fcol, &off, &nbuf);
    // Below the field and right of it past the menu's width; under the
    // board type field, at its column.
    constexpr int ROW_OFF = 6, COL_OFF = 8, TYPE_ROW_OFF = 8;
    int y = frow + ROW_OFF, x = fcol + mcols + COL_OFF;
    if (FieldNum(rec) == FN_TYPE) {
        y = frow + TYPE_ROW_OFF;
        x = fcol;
    }
    rec->popWin = newwin(mrows + 2, mcols + 2, y, x);
    rec->popPanel = rec->popWin ? new_panel(rec->popWin) : nullptr;
    if (!rec->popPanel) {
        ClosePopup(rec);
        return std::string();
    }
    KeysPopup();
    set_menu_back(rec->popMenu, Attr(0, 2, 0));
    set_menu_fore(rec->popMenu, Attr(A_BOLD, 7, 4));
    set_menu_win(rec->popMenu, rec->popWin);
    rec->popSub = derwin(rec->popWin, mrows, mcols, 1, 1);
    set_menu_sub(rec->popMenu, rec->popSub);
    wattrset(rec->popWin, Attr(0, 6, 0));
    box(rec->popWin, 0, 0);
    keypad(rec->popWin, TRUE);
    if (post_menu(rec->popMenu) != E_OK) {
        ClosePopup(rec);
        return std::string();
    }
    show_panel(rec->popPanel);
    UpdateScreen();
    set_menu_pattern(rec->popMenu, current.c_str());
    ITEM *remembered = current_item(rec->popMenu);
    menu_driver(rec->popMenu, REQ_CLEAR_PATTERN);
    ITEM *taken = nullptr;
    while (!taken) {
        const int c = MenuKey(rec->popWin);
        const int r = menu_driver(rec->popMenu, c);
        if (r == E_UNKNOWN_COMMAND) {
            if (c == '\n' || c == '\r' || c == KEY_ENTER)
                taken = current_item(rec->popMenu);
            else if (c == 27)
                taken = remembered;
        } else if (r == E_OK) {
            menu_driver(rec->popMenu, REQ_CLEAR_PATTERN);
        } else if (c == 'q' || c == 'Q') {
            ClosePopup(rec);
            return current;
        }
        UpdateScreen();
    }
    std::string result = item_name(taken);
    ClosePopup(rec);
    return result;
}
