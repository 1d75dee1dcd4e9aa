// The Module Configuration screen of Yov boards: the model of each module
// of the chain, and the drawing of the chain.
#include "install.h"

#include <cstdio>
#include <optional>

namespace {

// The screen's window: from its top row down to the key help, its left
// column as far from both sides.
constexpr int WIN_ROW = 5, WIN_COL = 2;

// Slot() hands this one out while ScreenRec is null, so its callers can take a reference without
// testing for null first.
FORMSLOT NoSlot;

FORMSLOT &Slot() { return ScreenRec ? ScreenRec->screen : NoSlot; }

// Set while the Module Configuration screen shows the board's modules: only
// then do its fields hold the models.
bool Showing = false;

// The value field of module m (from 0): every module has a label first.
FIELD *ModuleField(int m)
{
    // Each module owns two neighbouring fields, the label at 2m and the value at 2m + 1: module 0
    // has its model in field 1, module 2 in field 5. This holds only while AddModuleFields adds
    // the label before the choice and nothing else goes into the slot ahead of them.
    const int i = 2 * m + 1;
    return i < Slot().count ? Slot().fields[i] : nullptr;
}

void SetModule(TRVANODE *n, const std::string &text)
{
    // Neither variable is set here, so ModuleOfName has to fill both for whatever text comes,
    // including the empty string SaveYov can pass. The hasType and hasNports flags are left to the
    // caller.
    int type, nports;
    ModuleOfName(text, &type, &nports);
    n->module.type = static_cast<uint8_t>(type);
    n->module.nports = static_cast<uint8_t>(nports);
}

std::vector<TRVANODE *> Modules(TRVANODE *b)
{
    std::vector<TRVANODE *> mods;
    // LNODE and CNODE records are stepped over, and the first node of another kind ends the board.
    // A null board gives an empty list, which spares YovModTypes and ModuleChain a test. Since the
    // pointers are collected first, FitModules can unlink nodes while it goes through the result.
    for (TRVANODE *n = b ? b->next : nullptr; n && (n->kind == LNODE || n->kind == CNODE || n->kind == MNODE);
         n = n->next) {
        if (n->kind == MNODE)
            mods.push_back(n);
    }
    return mods;
}

std::string YovModelName(TRVANODE *n)
{
    MODPART &m = n->module;
    // Asking for the name also writes: a record without a port count becomes a 16 port one.
    if (!m.hasNports) {
        m.hasNports = true;
        m.nports = 16;
        return "PORTS/16ov";
    }
    // The type matters only for 8 ports; 4 is named Modem whatever the type. Shorter names carry a
    // trailing blank, so that all are 10 characters long.
    switch (m.nports) {
    case 4: return "Modem/4ov ";
    case 8: return m.type == K_MODEM ? "Modem/8ov " : "PORTS/8ov ";
    case 9: return "PORTS/8ovp";
    default: return "PORTS/16ov";
    }
}

void AddModuleFields(int m, const std::string &text)
{
    const std::string label = "PORTS Module " + std::to_string(m + 1) + ":";
    AddLabel(Slot(), m + 1, 23, 15, label, LabelAttr());
    AddChoice(Slot(), FK_MODULES, m + 1, 40, 10, text, ChoiceList(CL_MODULES), ValueAttr());
}

// The board's module records for n modules, each with its field pair.
void PrepareModules(int board, int n)
{
    TRVANODE *b = BoardNode(board);
    if (!b)
        return;
    // After this the board has exactly the n records that the loop below turns into field pairs.
    FitModules(b, n, AfterBoard(b) == nullptr ? "Failed to make new MNODE in YovConf."
                                              : "Failed to make new MNODE in YovConf");
    int shown = 0;
    for (TRVANODE *m : Modules(b))
        AddModuleFields(shown++, YovModelName(m));
}

void KeyHelp()
{
    if (TtyAuto) {
        // With TtyAuto this is more than a redraw, so the key handlers call YovModTypes before
        // KeyHelp: the records then already hold the models just entered.
        AutoIdAll();
        KeysScreen(true);
    } else {
        KeysScreenId(true);
    }
}

void Redraw()
{
    // The whole window is marked as changed, and the cursor goes back to the current field,
    // because drawing the chain has moved it.
    touchwin(Slot().win);
    pos_form_cursor(Slot().form);
    UpdateScreen();
}

} // namespace

// Keeps the first n modules with their models and letters, frees those beyond, and appends 16 port
// PORTS modules when there are too few. With 3 modules and n = 2 the third is freed; with 1 and n
// = 3 two are added. The board must not be null.
void FitModules(TRVANODE *b, int n, const char *noMemory)
{
    b->board.nmod[0] = static_cast<uint8_t>(n);
    int kept = 0;
    TRVANODE *last = b;
    for (TRVANODE *m : Modules(b)) {
        if (kept < n) {
            kept++;
            last = m;
        } else {
            UnlinkFree(PrevOf(m));
        }
    }
    for (; kept < n; kept++) {
        TRVANODE *m = NewNode(MNODE);
        if (!m)
            FatalExit(noMemory, ProgName.c_str());
        m->module.type = K_PORTS;
        m->module.nports = 16;
        m->module.id = NextId();
        m->module.hasType = m->module.hasNports = m->module.hasId = true;
        // New modules go straight behind the last kept one, or behind the board itself when it had
        // none, and in front of whatever followed.
        m->next = last->next;
        last->next = m;
        last = m;
    }
}

// Replaces all LNODE, CNODE and MNODE records of the board with n new MNODE records, carrying
// letters and models over by position. Pointers to the old records are dead after the call.
void SaveYov(int board, int n)
{
    TRVANODE *b = BoardNode(board);
    if (!b)
        return;
    std::vector<char> letters;
    std::vector<std::string> models;
    for (TRVANODE *c = b->next; c && (c->kind == LNODE || c->kind == CNODE || c->kind == MNODE);) {
        TRVANODE *next = c->next;
        if (c->kind == MNODE) {
            letters.push_back(c->module.id);
            models.push_back(ModuleModelName(c));
        }
        // The board is linked past each node before that node is freed. When the loop ends,
        // b->next is the first node that is not the board's, and the new modules are inserted in
        // front of it.
        b->next = next;
        FreeNode(c);
        c = next;
    }
    b->board.nconc[0] = b->board.nconc[1] = 0;
    b->board.nmod[0] = static_cast<uint8_t>(n);
    b->board.nmod[1] = 0;
    TRVANODE *last = b;
    char previous = 0;
    for (int m = 0; m < n; m++) {
        TRVANODE *node = NewNode(MNODE);
        if (!node)
            FatalExit("Failed to make new MNODE in SaveYov", ProgName.c_str());
        // Away from the screen (the board form's count) a module keeps the
        // model its record had.
        FIELD *f = Showing ? ModuleField(m) : nullptr;
        // The text on the screen comes first, then the old model at the same position, then an
        // empty string for a module that is new.
        SetModule(node, f ? FieldText(f) : m < static_cast<int>(models.size()) ? models[m] : std::string());
        node->module.hasType = node->module.hasNports = true;
        char id;
        if (m < static_cast<int>(letters.size())) {
            id = letters[m];
        } else {
            // A board without modules before starts with the first free letter.
            id = IdAfter(previous);
        }
        node->module.id = id;
        node->module.hasId = true;
        // Kept letters count here too, so an added module continues from the one before it: with
        // old letters a and b and n = 3, the third gets IdAfter('b').
        previous = id;
        node->next = last->next;
        last->next = node;
        last = node;
    }
}

// Copies the models from the fields into the records by position and leaves the letters alone.
// ModuleField does not look at Showing, so this may run only while the slot holds the module form.
void YovModTypes(int board)
{
    int m = 0;
    for (TRVANODE *n : Modules(BoardNode(board))) {
        FIELD *f = ModuleField(m++);
        if (!f)
            break;
        SetModule(n, FieldText(f));
    }
}

void ModuleChain(int board)
{
    WINDOW *w = Slot().win;
    if (!w)
        return;
    const int rows = getmaxy(w), cols = getmaxx(w);
    // Whatever falls on or outside the border is dropped, so a long chain is cut off at the frame.
    auto put = [&](int r, int c, chtype ch) {
        if (r >= 1 && r <= rows - 2 && c >= 1 && c <= cols - 2)
            mvwaddch(w, r, c, ch);
    };
    // The chain on CHAIN_ROW: "Host Adapter" from HOST_COL, its tap at
    // TAP_COL, then one box of MODULE_WIDTH columns per module; the rows and
    // columns it can reach are blanked first.
    constexpr int CHAIN_ROW = 12, HOST_COL = 8, TAP_COL = 21, MODULE_WIDTH = 10;
    constexpr int CLEAR_TOP = 7, CLEAR_BOTTOM = 15, CLEAR_RIGHT = 73;
    wattrset(w, A_NORMAL);
    for (int r = CLEAR_TOP; r <= CLEAR_BOTTOM; r++) {
        for (int c = 1; c <= CLEAR_RIGHT; c++)
            put(r, c, ' ');
    }
    int c = TAP_COL + 1;
    bool first = true;
    for (TRVANODE *n : Modules(BoardNode(board))) {
        if (first) {
            const std::string host = "Host Adapter";
            for (size_t i = 0; i < host.size(); i++)
                put(CHAIN_ROW, HOST_COL + static_cast<int>(i), static_cast<unsigned char>(host[i]));
            put(CHAIN_ROW - 1, TAP_COL, ACS_VLINE);
            put(CHAIN_ROW + 1, TAP_COL, ACS_VLINE);
            first = false;
        }
        // For the first module this tee lands on the tap, column 21. For later ones it replaces
        // the right side of the box before: that box began with c = 22 and ended at 31, and c is
        // now 32.
        put(CHAIN_ROW, c - 1, ACS_LTEE);
        put(CHAIN_ROW, c, ACS_HLINE);
        put(CHAIN_ROW, c + 1, ACS_HLINE);
        put(CHAIN_ROW, c + 2, ACS_RTEE);
        put(CHAIN_ROW - 1, c + 2, ACS_ULCORNER);
        put(CHAIN_ROW + 1, c + 2, ACS_LLCORNER);
        for (int x = c + 3; x <= c + 8; x++) {
            put(CHAIN_ROW - 1, x, ACS_HLINE);
            put(CHAIN_ROW + 1, x, ACS_HLINE);
        }
        put(CHAIN_ROW - 1, c + 9, ACS_URCORNER);
        put(CHAIN_ROW, c + 9, ACS_VLINE);
        put(CHAIN_ROW + 1, c + 9, ACS_LRCORNER);
        // The six characters exactly fill columns c + 3 to c + 8 between the sides; a module
        // without a letter shows a blank in its place.
        const std::string name = std::string("tty") + (n->module.id ? n->module.id : ' ') + "xx";
        for (size_t i = 0; i < name.size(); i++)
            put(CHAIN_ROW, c + 3 + static_cast<int>(i), static_cast<unsigned char>(name[i]));
        c += MODULE_WIDTH;
    }
    touchwin(w);
}

ScreenEnd YovConf(ProgressWin &win, int board, int n)
{
    Unconfigured = CountUnconfigured() != 0;
    // F5 tests this copy, taken on entry, and not the shared Unconfigured.
    const bool unconfigured = Unconfigured;
    FORMSLOT &s = Slot();
    // The old fields must go before PrepareModules adds new ones to the same slot, or ModuleField
    // would count from the wrong field.
    FreeSlotForm(s);
    PrepareModules(board, n);
    if (!MakeScreenForm(s, BottomRow - 6, COLS - 4, WIN_ROW, WIN_COL, " Module Configuration ",
                        "Error return from new_form in YovConf."))
        return ScreenEnd::Back;
    post_form(s.form);
    // Set before SaveYov, which then reads the models from the fields just posted. SaveYov also
    // replaces the module nodes, so the chain is drawn after it.
    Showing = true;
    SaveYov(board, n);
    KeyHelp();
    ModuleChain(board);
    Redraw();

    auto selectIds = [board] {
        YovManualId(board);
        ModuleChain(board);
        KeyHelp();
    };
    const ScreenEnd answer = BoardScreenLoop(s, selectIds, [&](int c) -> std::optional<ScreenEnd> {
        FIELD *cur = current_field(s.form);
        switch (c) {
        case ' ':
        case 1: // ^A
            set_field_status(cur, TRUE);
            // Only the field changes here; the record and the drawn chain follow once YovModTypes
            // runs for another key.
            form_driver(s.form, REQ_NEXT_CHOICE);
            break;
        case '\r':
        case '\n':
        case KEY_ENTER:
        case '\t':
        case KEY_DOWN:
        case KEY_UP:
        case KEY_LEFT:
        case KEY_RIGHT:
            set_field_status(cur, FALSE);
            YovModTypes(board);
            KeyHelp();
            ModuleChain(board);
            form_driver(s.form, c == KEY_UP || c == KEY_LEFT ? REQ_PREV_FIELD : REQ_NEXT_FIELD);
            break;
        case KEY_F(1):
            scr2win("/etc/vorn/text/info/trva_mod");
            break;
        case KEY_F(2):
            // The choice has to be in the field before YovModTypes, which reads the fields.
            SetFieldText(cur, ScreenChoices(FieldText(cur), FK_MODULES, board));
            YovModTypes(board);
            KeyHelp();
            ModuleChain(board);
            set_field_status(cur, TRUE);
            break;
        case KEY_F(4):
            YovModTypes(board);
            KeyHelp();
            return ScreenEnd::Back;
        case KEY_F(5): {
            if (unconfigured) {
                beep();
                break;
            }
            YovModTypes(board);
            if (TtyAuto)
                AutoIdAll();
            pos_form_cursor(s.form);
            hide_panel(s.panel);
            UpdateScreen();
            const LvisEnd r = LvisConf();
            // The drivers are built only after a save. If the build fails, the panel is shown
            // again and the screen goes on.
            if (r == LvisEnd::Saved && BuildDrivers(win))
                return ScreenEnd::Built;
            show_panel(s.panel);
            if (r == LvisEnd::Back)
                ModuleChain(board);
            KeyHelp();
            break;
        }
        default:
            beep();
            break;
        }
        return std::nullopt;
    });
    // From here the slot may hold another form, whose fields SaveYov must not take for models.
    Showing = false;
    return answer;
}
