// Choice lists of the enumerated fields, the line-speed texts, and the
// pop-up choice lists that F2 opens.
#include "install.h"

#include <algorithm>

// Turns a field's kind, the board type and the cable into a start position in one flat array of
// texts, then lets the user pick from that list in a curses menu. The lists lie end to end, each
// closed by a null pointer, and the CL_ constants are their start positions, so an entry added or
// removed shifts the lists behind it. BoardChoices, LineChoices, ScreenChoices and CustomChoices
// each ask a chooser for the position and hand it to RunPopup. The padding blanks matter, since
// cable texts are compared whole.
const char *const ChoiceLists[CL_END] = {
    // YesNo
    "Yes", "No ", nullptr,
    // AutoManual
    "Auto  ", "Manual", nullptr,
    // LineNumbers
    "1", "2", nullptr,
    // Methods
    "Basic ", "Custom", nullptr,
    // Counts0to8
    "0", "1", "2", "3", "4", "5", "6", "7", "8", nullptr,
    // Counts0to3
    "0", "1", "2", "3", nullptr,
    // Counts1to4
    "1", "2", "3", "4", nullptr,
    // Cables
    "8W/Direct    ", "4W/Direct    ", "8W/RS422Modem", "8W/RS232Modem", nullptr,
    // Modules
    "PORTS/16ov", "PORTS/8ov ", "PORTS/8ovp", "Modem/8ov ", "Modem/4ov ", nullptr,
    // HmxModules
    "None      ", "PORTS/16ov", "PORTS/8ov ", "PORTS/8ovp", "Modem/8ov ", "Modem/4ov ", nullptr,
    // KyModels
    "K/NOD-16  ", "K/NOD-8   ", nullptr,
    // TrvModels
    "TRV/NOD-16", "K/NOD-16  ", "K/NOD-8   ", nullptr,
    // KyPciModels
    "K/NOD-16  ", "K/NOD-8   ", "TRV/NOD-16", nullptr,
    // LineSpeeds
    "2400  ", "4800  ", "9600  ", "14.4K ", "19.2K ", "38.4K ", "57.6K ", "64K   ", "76.8K ", "115K  ",
    "230K  ", "460K  ", "920K  ", "1.2M  ", "1.8M  ", "2.4M  ", "3.6M  ", "7.3M  ", "10M   ", nullptr,
    // Speeds12
    "2400  ", "4800  ", "9600  ", "19.2K ", "38.4K ", "57.6K ", "76.8K ", "115K  ", "230K  ", "460K  ",
    "920K  ", "1.2M  ", nullptr,
    // Speeds17
    "2400  ", "4800  ", "9600  ", "14.4K ", "19.2K ", "38.4K ", "57.6K ", "64K   ", "76.8K ", "115K  ",
    "230K  ", "460K  ", "920K  ", "1.2M  ", "1.8M  ", "2.4M  ", "3.6M  ", nullptr,
    // KyFour
    "230K  ", "460K  ", nullptr,
    // KyPciFour
    "230K  ", "460K  ", "920K  ", "1.843M", nullptr,
    // KyDirect
    "2400  ", "4800  ", "9600  ", "19.2K ", "38.4K ", "57.6K ", "76.8K ", "115K  ", "230K  ", "460K  ",
    "920K  ", "1.2M  ", nullptr,
    // KyPciDirect
    "2400  ", "4800  ", "9600  ", "19.2K ", "38.4K ", "57.6K ", "76.8K ", "115K  ", "230K  ", "460K  ",
    "920K  ", "1.2M  ", "1.843M", "2.458M", "3.686M", nullptr,
    // Ky422
    "2400  ", "4800  ", "9600  ", "14.4K ", "19.2K ", "38.4K ", "57.6K ", "76.8K ", "115K  ", "230K  ",
    "460K  ", "920K  ", "1.2M  ", nullptr,
    // Ky232
    "2400  ", "4800  ", "9600  ", "14.4K ", "19.2K ", "38.4K ", "57.6K ", "64K   ", "76.8K ", nullptr,
    // TrvFour
    "230K  ", "460K  ", "920K  ", "1.843M", nullptr,
    // TrvDirect
    "2400  ", "4800  ", "9600  ", "19.2K ", "38.4K ", "57.6K ", "76.8K ", "115K  ", "230K  ", "460K  ",
    "920K  ", "1.2M  ", "1.843M", "2.458M", "3.686M", "7.373M", "10M   ", nullptr,
    // Trv422
    "2400  ", "4800  ", "9600  ", "14.4K ", "19.2K ", "38.4K ", "57.6K ", "76.8K ", "115K  ", "230K  ",
    "460K  ", "920K  ", "1.2M  ", nullptr,
    // Trv232
    "2400  ", "4800  ", "9600  ", "14.4K ", "19.2K ", "38.4K ", "57.6K ", "64K   ", "76.8K ", nullptr,
    // BoardNumbers
    "1", "2", "3", "4", "5", "6", "7", nullptr,
    // McPciTypes
    "Vorn_Sorrelband_K/Y_MC    ", "Vorn_Sorrelband_K/Y_PCI   ", "Vorn_Sorrelband_Yov_MC    ",
    "Vorn_Sorrelband_Yov_PCI   ", "Vorn_Sorrelband_TRV/Y_MC  ", "Vorn_Sorrelband_TRV/Y_PCI ", nullptr,
    // IsaPciTypes
    "Vorn_Sorrelband_K/Y_ISA   ", "Vorn_Sorrelband_K/Y_PCI   ", "Vorn_Sorrelband_Yov_ISA   ",
    "Vorn_Sorrelband_Yov_PCI   ", "Vorn_Sorrelband_TRV/Y_ISA ", "Vorn_Sorrelband_TRV/Y_PCI ", nullptr,
    // McTypes
    "Vorn_Sorrelband_K/Y_MC    ", "Vorn_Sorrelband_Yov_MC    ", "Vorn_Sorrelband_TRV/Y_MC  ", nullptr,
    // IsaMemory
    "0x000A0000", "0x000C0000", "0x000C8000", "0x000D0000", "0x000D8000", "0x000E0000", "0x000E8000",
    "0x000F0000", "0x000F8000", nullptr,
    // EisaMemory
    "0x000C0000", "0x000C8000", "0x000D0000", "0x000D8000", "0x000E0000", "0x000E8000", "0x000F0000",
    "0x000F8000", "0x78000000", "0x79000000", "0x7A000000", "0x7B000000", "0x7C000000", "0x7D000000",
    "0x7E000000", "0x7F000000", "0xF0000000", "0xF1000000", "0xF2000000", "0xF3000000", "0xF4000000",
    "0xF5000000", "0xF6000000", "0xF7000000", "0xF8000000", "0xF9000000", "0xFA000000", "0xFB000000",
    "0xFC000000", "0xFD000000", "0xFE000000", "0xFF000000", nullptr,
    // YovPorts
    "0x104", "0x114", "0x124", "0x204", "0x224", "0x304", "0x324", nullptr,
    // IoPorts
    "0x108", "0x118", "0x128", "0x208", "0x228", "0x308", "0x328", nullptr,
};

// Expands to bare initializers, so one use fills twelve entries of SpeedTab: the first use covers
// positions 3 to 14, the second 15 to 26.
#define S12 "2400  ", "4800  ", "9600  ", "19.2K ", "38.4K ", "57.6K ", "76.8K ", "115K  ", "230K  ", \
            "460K  ", "920K  ", "1.2M  "
#define B6 "      "

// A text can stand at several positions, as "1.2M  " does at 14 and 26, so the text alone does not
// give its position. The blank entries keep the later ones in place.
const char *const SpeedTab[SPEEDCODES] = {
    "115K  ", "230K  ", "460K  ",
    S12,
    S12,
    B6, B6, B6, B6, B6, B6,
    "14.4K ",
    B6,
    "2400  ", "4800  ", "9600  ", "14.4K ", "19.2K ", "38.4K ", "57.6K ", "64K   ", "76.8K ",
    B6, B6, B6, B6, B6, B6, B6, B6, B6, B6, B6, B6, B6, B6, B6, B6,
    "115K  ", "115K  ", "230K  ", "230K  ", "460K  ", "460K  ", "920K  ", "920K  ",
    "1.843M", "1.843M", "1.843M", "2.458M", "3.686M", "7.373M", "10M   ",
};

#undef S12
#undef B6

// Counts up to the closing null, so pos must be the start of a list: CL_YESNO gives 2. The -1 a
// chooser answers for "no list" must not come in here.
int ListLength(int pos)
{
    int n = 0;
    while (ChoiceLists[pos + n])
        n++;
    return n;
}

// ------------------------------------------------------------ list choice

int BoardChoiceList(int kind, int boardType, bool *eightRows)
{
    *eightRows = false;
    switch (kind) {
    case FK_BOARDS:
    case FK_CURBOARD: return CL_BOARDNUMBERS;
    case FK_ADAPTER: return McPciList ? CL_MCPCITYPES : CL_ISAPCITYPES;
    case FK_IOADDR: return IsYovType(boardType) ? CL_YOVPORTS : CL_IOPORTS;
    case FK_TTYID: return CL_AUTOMANUAL;
    case FK_MEMADDR:
        // These types get the nine low addresses, which need no scrolling. Other types, the 0 of a
        // missing board included, get 32 addresses shown eight at a time.
        if (boardType == 11 || boardType == 14 || boardType == 15 || boardType == 18 || boardType == 21 ||
            boardType == 22)
            return CL_ISAMEMORY;
        *eightRows = true;
        return CL_EISAMEMORY;
    case FK_MODULES:
        if (IsYovType(boardType))
            return CL_COUNTS1TO4;
        *eightRows = true;
        // Four entries fit without scrolling; here eightRows matters because RunPopup then places
        // the board pop-up four rows higher.
        return CL_COUNTS0TO3;
    case FK_METHOD: return CL_METHODS;
    case FK_STATUS: return CL_YESNO;
    default: return -1;
    }
}

int LineChoiceList(int kind, int boardType)
{
    switch (kind) {
    case FK_MODEL:
        if (IsTrvType(boardType))
            return CL_TRVMODELS;
        if (boardType == BT_KY_PCI)
            return CL_KYPCIMODELS;
        if (boardType == BT_KY_ISA || boardType == BT_KY_EISA || boardType == BT_KY_MC)
            return CL_KYMODELS;
        // A type that matches none of the tests, such as the 0 of a missing board, is offered the
        // same three models as a TRV type.
        return CL_TRVMODELS;
    case FK_HMX: return CL_HMXMODULES;
    case FK_LINENO: return CL_LINENUMBERS;
    default: return -1;
    }
}

int ScreenChoiceList(int kind, int boardType, bool *eightRows)
{
    *eightRows = false;
    switch (kind) {
    case FK_MODULES:
        // The same kind asks for a module model here, while in BoardChoiceList it asks a Yov type
        // for a number of modules.
        if (IsYovType(boardType))
            return CL_MODULES;
        *eightRows = true;
        return CL_COUNTS0TO3;
    case FK_CONCS: return CL_COUNTS0TO8;
    default: return -1;
    }
}

// The cable counts only for FK_SPEED and must be padded to 13 characters, as the entries of
// CL_CABLES are. An unpadded "8W/Direct" matches no test and ends in the four-wire list, as does
// an empty text.
int CustomChoiceList(int kind, int boardType, const std::string &cable)
{
    switch (kind) {
    case FK_CONCS:
    case FK_CONCS2: return CL_COUNTS0TO8;
    case FK_CABLE: return CL_CABLES;
    case FK_SPEED: {
        // The PCI board has longer lists for the direct and four-wire cables only; with a modem
        // cable the K/Y types share one list.
        const bool pci = boardType == BT_KY_PCI;
        if (IsTrvType(boardType)) {
            if (cable == "8W/Direct    ")
                return CL_TRVDIRECT;
            if (cable == "8W/RS422Modem")
                return CL_TRV422;
            if (cable == "8W/RS232Modem")
                return CL_TRV232;
            return CL_TRVFOUR;
        }
        if (cable == "8W/Direct    ")
            return pci ? CL_KYPCIDIRECT : CL_KYDIRECT;
        if (cable == "8W/RS422Modem")
            return CL_KY422;
        if (cable == "8W/RS232Modem")
            return CL_KY232;
        return pci ? CL_KYPCIFOUR : CL_KYFOUR;
    }
    default: return -1;
    }
}

// ------------------------------------------------------------ the pop-ups

namespace {

int BoardTypeOf(int board)
{
    // With no such board the type is 0, which the choosers answer with their fallback lists.
    TRVANODE *b = BoardNode(board);
    return b ? b->board.code : 0;
}

void FreePopup(POPUP &p)
{
    // The menu goes first, because free_item refuses an item still connected to a menu, and the
    // windows go last, because the menu is posted in them. Each pointer is cleared, so a second
    // call does nothing.
    if (p.menu) {
        unpost_menu(p.menu);
        free_menu(p.menu);
        p.menu = nullptr;
    }
    for (ITEM *&item : p.items) {
        if (item)
            free_item(item);
        item = nullptr;
    }
    DropWindows(p.panel, p.sub, p.win);
}

// Current field's row and column in its form.
void FieldPlace(const FORMSLOT &slot, int *row, int *col)
{
    *row = *col = 0;
    // Without a form or a current field the place stays 0, 0, and the pop-up is put near the top
    // left corner.
    if (!slot.form)
        return;
    FIELD *f = current_field(slot.form);
    int rows, cols, nrow, nbuf;
    if (f)
        field_info(f, &rows, &cols, row, col, &nrow, &nbuf);
}

enum { PLACE_BOARD, PLACE_LINE, PLACE_SCREEN };

// Where a pop-up goes from the current field (its row and column on the
// screen are its form's plus the form window's place): on the board form
// BOARD_ROW_OFF rows down and BOARD_COL_OFF columns right of it, past the
// menu's width; the 8-row lists EIGHT_ROWS_UP rows higher, the adapter
// types ADAPTER_ROW_OFF lower and ADAPTER_COL_BACK further left. On the
// other screens SCREEN_ROW_OFF and SCREEN_COL_OFF, the line screen's at
// most at column LINE_MAX_COL.
constexpr int BOARD_ROW_OFF = 6, BOARD_COL_OFF = 8, EIGHT_ROWS_UP = 4;
constexpr int ADAPTER_ROW_OFF = 1, ADAPTER_COL_BACK = 24;
constexpr int SCREEN_ROW_OFF = 4, SCREEN_COL_OFF = 3, LINE_MAX_COL = 63;

// Shows the list in a pop-up placed after the current field of slot and
// answers the chosen text.
std::string RunPopup(POPUP &p, const FORMSLOT &slot, int list, const std::string &text, bool eightRows,
                     int placement, bool adapter, int limit = MAXITEMS)
{
    if (list < 0)
        return text;
    FreePopup(p);
    int n = 0;
    for (int i = list; ChoiceLists[i] && n < limit; i++)
        p.items[n++] = new_item(ChoiceLists[i], "");
    p.items[n] = nullptr;
    p.menu = new_menu(p.items);
    if (!p.menu)
        return text;
    set_menu_mark(p.menu, ">");
    menu_opts_off(p.menu, O_NONCYCLIC);
    menu_opts_off(p.menu, O_SHOWDESC);
    if (eightRows)
        set_menu_format(p.menu, 8, 1);

    int frow, fcol, mrows, mcols;
    FieldPlace(slot, &frow, &fcol);
    scale_menu(p.menu, &mrows, &mcols);
    int y, x;
    if (placement == PLACE_BOARD) {
        y = frow + BOARD_ROW_OFF - (eightRows ? EIGHT_ROWS_UP : 0) + (adapter ? ADAPTER_ROW_OFF : 0);
        x = fcol + BOARD_COL_OFF + mcols - (adapter ? ADAPTER_COL_BACK : 0);
    } else {
        y = frow + SCREEN_ROW_OFF;
        x = fcol + SCREEN_COL_OFF + mcols;
        if (placement == PLACE_LINE && x > LINE_MAX_COL)
            x = LINE_MAX_COL;
    }
    KeysChoice();
    ShowBackPanel();
    p.win = newwin(mrows + 2, mcols + 2, y, x);
    if (p.win)
        p.panel = new_panel(p.win);
    const bool shown = p.win && p.panel;
    if (shown) {
        set_menu_back(p.menu, Attr(0, 2, 0));
        set_menu_fore(p.menu, Attr(0, 7, 4));
        wattrset(p.win, Attr(0, 6, 0));
        box(p.win, 0, 0);
        keypad(p.win, TRUE);
        set_menu_win(p.menu, p.win);
        p.sub = derwin(p.win, mrows, mcols, 1, 1);
        set_menu_sub(p.menu, p.sub);
        if (post_menu(p.menu) != E_OK) {
            FreePopup(p);
            return text;
        }
        show_panel(p.panel);
    }
    // The item equal to the field's text is current; with none (an EISA type
    // in no list), Esc keeps the text as it is.
    ITEM *start = nullptr;
    if (set_menu_pattern(p.menu, text.c_str()) == E_OK && current_item(p.menu) &&
        Trim(item_name(current_item(p.menu))) == Trim(text))
        start = current_item(p.menu);
    menu_driver(p.menu, REQ_CLEAR_PATTERN);
    UpdateScreen();

    std::string answer = text;
    if (!shown) {
        // Nothing to choose from: only q or Q leaves.
        for (;;) {
            int c = ReadKey(stdscr);
            if (c == 'q' || c == 'Q')
                break;
        }
        FreePopup(p);
        return text;
    }
    for (;;) {
        int c = MenuKey(p.win);
        if (c == '\r' || c == KEY_ENTER) {
            answer = item_name(current_item(p.menu));
            break;
        }
        if (c == 27) {
            if (start)
                answer = item_name(start);
            break;
        }
        if (c == 'q' || c == 'Q') {
            ITEM *found = nullptr;
            for (int i = 0; p.items[i]; i++) {
                const char *name = item_name(p.items[i]);
                if (name[0] == 'q' || name[0] == 'Q') {
                    found = p.items[i];
                    break;
                }
            }
            if (found)
                answer = item_name(found);
            break;
        }
        if (menu_driver(p.menu, c) == E_OK && c > 0 && c < 256)
            menu_driver(p.menu, REQ_CLEAR_PATTERN);
        UpdateScreen();
    }
    hide_panel(p.panel);
    UpdateScreen();
    return answer;
}

} // namespace

std::string BoardChoices(const std::string &text, int kind, int page)
{
    bool eight;
    int list = BoardChoiceList(kind, BoardTypeOf(page), &eight);
    // The current board offers only the first BoardCount numbers.
    int limit = kind == FK_CURBOARD ? std::max(1, BoardCount) : MAXITEMS;
    // With a BoardCount of 3 the current board can be 1, 2 or 3; with 0, the 1 is still offered.
    return RunPopup(ScreenRec->popup[POP_BOARD], ScreenRec->board, list, text, eight, PLACE_BOARD,
                    kind == FK_ADAPTER, limit);
}

std::string LineChoices(const std::string &text, int kind, int boardType)
{
    return RunPopup(ScreenRec->popup[POP_LINE], ScreenRec->line, LineChoiceList(kind, boardType), text, false,
                    PLACE_LINE, false);
}

std::string ScreenChoices(const std::string &text, int kind, int board)
{
    bool eight;
    int list = ScreenChoiceList(kind, BoardTypeOf(board), &eight);
    return RunPopup(ScreenRec->popup[POP_SCREEN], ScreenRec->screen, list, text, eight, PLACE_SCREEN, false);
}

std::string CustomChoices(const std::string &text, int kind, int field, int board)
{
    FORMSLOT &slot = ScreenRec->screen;
    std::string cable;
    // The cable field stands two places before its speed field, with the "Speed:" label between
    // them: speed 6 reads cable 4. For the other kinds the text read here has no effect on the
    // list. A field of -1 leaves the cable empty.
    if (field >= 2 && field - 2 < slot.count)
        cable = FieldText(slot.fields[field - 2]);
    int list = CustomChoiceList(kind, BoardTypeOf(board), cable);
    return RunPopup(ScreenRec->popup[POP_SCREEN], slot, list, text, false, PLACE_SCREEN, false);
}
