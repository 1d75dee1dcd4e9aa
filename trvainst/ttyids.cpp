// TTY ID letters: the scan of the letters the TRVA driver may use, their
// automatic assignment, and the two screens that set them by hand.
#include "install.h"
#include "shellquote.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

const char IdLetters[] = "abcdefghijklmnoqrstuvwxyz";
const char *const TrvaInstances[14] = {"trva", "trvb", "trvc", "trvd", "trve", "trvf", "trvg",
                                       "trvh", "trvi", "trvj", "trvk", "trvl", "trvm", "trvn"};
std::string IdUsed, IdFree, IdOwn;
std::string IdAlphabet;
int IdCount = 0;

namespace {

bool IsIdNode(const TRVANODE *n) { return n->kind == CNODE || n->kind == MNODE; }
char &IdOf(TRVANODE *n) { return n->kind == CNODE ? n->conc.id : n->module.id; }
char IdOf(const TRVANODE *n) { return n->kind == CNODE ? n->conc.id : n->module.id; }
bool HasId(const TRVANODE *n) { return n->kind == CNODE ? n->conc.hasId : n->module.hasId; }
void SetId(TRVANODE *n, char letter)
{
    if (n->kind == CNODE) {
        n->conc.id = letter;
        n->conc.hasId = true;
    } else {
        n->module.id = letter;
        n->module.hasId = true;
    }
}

bool AllDigits(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Gives the nodes the letters of IdAlphabet in turn from its first.
void AssignInTurn(const std::vector<TRVANODE *> &nodes)
{
    // Without this return the modulo below would divide by zero. The nodes then keep what they
    // had.
    if (IdAlphabet.empty())
        return;
    size_t i = 0;
    // The index wraps round: with the alphabet "abc", five nodes get a, b, c, a, b. The port and
    // carrier limits are not looked at here.
    for (TRVANODE *n : nodes)
        SetId(n, IdAlphabet[i++ % IdAlphabet.size()]);
}

} // namespace

std::string SortLetters(const std::string &text)
{
    std::string sorted = text;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void ScanTtyIds()
{
    IdOwn.clear();
    IdUsed.clear();
    IdFree.clear();
    IdAlphabet.clear();
    for (const char *l = IdLetters; *l; l++) {
        const Outcome r = RunShell("ls /dev/tty" + std::string(1, *l) + "[0-9][0-9] >/dev/null 2>&1");
        if (r.status < 0) {
            // A letter that cannot be tested is not offered.
            std::printf("err\n");
            continue;
        }
        if (r)
            IdUsed += *l;
        else
            IdFree += *l;
    }
    for (const char *inst : TrvaInstances) {
        const std::optional<std::string> major = ConfigureAnswer(inst);
        // Only a major number goes on into the next command line.
        if (!major || *major == "No such device" || !AllDigits(*major)) {
            IdUsed.clear();
            break;
        }
        std::string stayed;
        for (char l : IdUsed) {
            const std::string probe = "ls -l /dev/tty" + std::string(1, l) + "01 | grep " + ShellQuote(*major + ",") + " >/dev/null 2>&1";
            if (RunShell(probe))
                IdOwn += l;
            else
                stayed += l;
        }
        IdUsed = stayed;
    }
    IdAlphabet = SortLetters(IdOwn + IdFree);
    IdCount = static_cast<int>(IdAlphabet.size());
}

// Collects the ID nodes between the board's node and the next BNODE or value node, in list order.
// An unknown board gives an empty vector.
std::vector<TRVANODE *> IdNodes(int board)
{
    std::vector<TRVANODE *> nodes;
    TRVANODE *b = BoardNode(board);
    if (!b)
        return nodes;
    for (TRVANODE *n = b->next; n && n->kind != BNODE && !IsValueKind(n->kind); n = n->next) {
        if (IsIdNode(n))
            nodes.push_back(n);
    }
    return nodes;
}

// The letters run on from board to board here. AutoIdBoard instead starts each board at the first
// letter again, so two boards filled that way share letters.
void AutoIdAll()
{
    std::vector<TRVANODE *> nodes;
    for (TRVANODE *n = ConfList.next; n; n = n->next) {
        if (IsIdNode(n))
            nodes.push_back(n);
    }
    AssignInTurn(nodes);
}

void AutoIdBoard(int board) { AssignInTurn(IdNodes(board)); }

// Counts the nodes that hold the letter, leaving out except. A node whose hasId is false does not
// count, whatever its id field contains.
int IdCarriers(char letter, const TRVANODE *except)
{
    int count = 0;
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n != except && IsIdNode(n) && HasId(n) && IdOf(n) == letter)
            count++;
    }
    return count;
}

namespace {

// Ports of one carrier: its port count, or a full 16 when none is set yet.
int CarrierPorts(const TRVANODE *n)
{
    int ports = n->kind == CNODE ? n->conc.nports : n->kind == MNODE ? n->module.nports : 0;
    return ports > 0 ? ports : 16;
}

// Ports numbered under one letter (device numbers count per letter).
int IdPorts(char letter, const TRVANODE *except)
{
    int ports = 0;
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n != except && IsIdNode(n) && HasId(n) && IdOf(n) == letter)
            ports += CarrierPorts(n);
    }
    return ports;
}

// Device numbers have two places: a letter carries at most 99 ports.
const int MaxIdPorts = 99;

} // namespace

// Tells whether the node except could not take the letter as well, judged by the other carriers.
// Five others with 16 ports give 80 + 16 = 96, which fits; six give 96 + 16 = 112, which is over
// 99. With 8 ports each the carrier limit decides: seven others are already too many. A null
// except is counted as a new carrier with 16 ports.
bool IdOverLimit(char letter, const TRVANODE *except)
{
    return IdCarriers(letter, except) >= 7 ||
           IdPorts(letter, except) + (except ? CarrierPorts(except) : 16) > MaxIdPorts;
}

// Asks the same for a further carrier of 16 ports, but stops at six carriers instead of seven.
bool IdBusy(char letter) { return IdCarriers(letter) >= 6 || IdPorts(letter, nullptr) + 16 > MaxIdPorts; }

// A letter missing from IdAlphabet gives 0, the same answer as its first letter.
int IdIndex(char letter)
{
    auto pos = IdAlphabet.find(letter);
    return pos == std::string::npos ? 0 : static_cast<int>(pos);
}

// Prefers a letter that no node has, then the first one with room for 16 more ports. If every
// letter is busy or IdAlphabet is empty, the answer is 'a', which need not be in IdAlphabet.
char NextId()
{
    std::string taken;
    for (const TRVANODE *n = ConfList.next; n; n = n->next) {
        // The id field is taken without asking HasId, so a letter in a node not yet marked as set
        // also counts as taken.
        if (IsIdNode(n))
            taken += IdOf(n);
    }
    for (char l : IdAlphabet) {
        if (taken.find(l) == std::string::npos)
            return l;
    }
    for (char l : IdAlphabet) {
        if (!IdBusy(l))
            return l;
    }
    return 'a';
}

char IdAfter(char previous)
{
    if (!previous || IdAlphabet.empty())
        return NextId();
    const char id = IdAlphabet[(IdIndex(previous) + 1) % IdAlphabet.size()];
    if (IdOverLimit(id)) {
        scr2win("/etc/vorn/text/info/trva_idexhaust");
        UpdateScreen();
    }
    return id;
}

bool IdRefused(int board, int k, char letter)
{
    std::vector<TRVANODE *> nodes = IdNodes(board);
    // An index outside the board's nodes leaves self null, and the limit is then tested as for a
    // new carrier.
    const TRVANODE *self = k >= 0 && k < static_cast<int>(nodes.size()) ? nodes[k] : nullptr;
    // A node may keep the letter it already has, even when that letter is over the limit, for
    // example after an automatic assignment.
    if (self && HasId(self) && IdOf(self) == letter)
        return false;
    return IdOverLimit(letter, self);
}

// ------------------------------------------------------------ the screens

namespace {

// " ID Selection ": line 1 in the left column, later lines in the right one,
// the modules indented under their concentrator; the window's top follows
// its height (ID_SEL_CENTRE - rows / 2).
constexpr int LEFT_COL = 3, RIGHT_COL = 43, MODULE_INDENT = 2;
constexpr int ID_SEL_CENTRE = 12, ID_SEL_COL = 6, ID_SEL_MARGIN = 1;
// " Select IDs ": module labels at MODULE_COL.
constexpr int MODULE_COL = 3;
constexpr int SEL_IDS_ROW = 10, SEL_IDS_COL = 4, SEL_IDS_MARGIN = 2;
// Both: the available letters below the fields.
constexpr int LETTERS_LABEL_COL = 3, LETTERS_COL = 25, LETTERS_WIDTH = 40;
// The letter pop-up: below and right of the current field, its row taken
// at most as POPUP_MAX_ROW.
constexpr int POPUP_ROW_OFF = 5, POPUP_COL_OFF = 8, POPUP_MAX_ROW = 7;

FORMSLOT IdSlot;                       // form of the open ID screen
std::vector<std::string> IdTexts;      // one-letter texts of IdAlphabet
std::vector<const char *> IdChoices;   // null-terminated list over IdTexts
std::vector<int> IdFieldIndex;         // slot index of each ID field, in order

void BuildIdChoices()
{
    IdTexts.clear();
    for (char l : IdAlphabet)
        IdTexts.emplace_back(1, l);
    IdChoices.clear();
    // The pointers lead into the strings of IdTexts, so they are taken only after IdTexts is
    // complete: growing the vector could move the strings. Both vectors must stay unchanged while
    // a form or menu uses the list.
    for (const std::string &t : IdTexts)
        IdChoices.push_back(t.c_str());
    IdChoices.push_back(nullptr);
}

void AddIdField(int row, int col, char letter)
{
    if (AddChoice(IdSlot, FK_LABEL, row, col, 1, std::string(1, letter ? letter : ' '), IdChoices.data(),
                  ValueAttr()))
        IdFieldIndex.push_back(IdSlot.count - 1);
}

void AddLetters(int row)
{
    AddLabel(IdSlot, row, LETTERS_LABEL_COL, 21, "Available ID letters:", LabelAttr());
    AddLabel(IdSlot, row, LETTERS_COL, LETTERS_WIDTH, IdAlphabet, TextAttr());
}

// Translates the form's current field into its position among the ID fields, which is also the
// node's position in IdNodes. The result is -1 when the current field is not an ID field, and
// callers must test it before using FieldLetter.
int CurrentIdField()
{
    int cur = CurrentIndex(IdSlot);
    for (size_t k = 0; k < IdFieldIndex.size(); k++) {
        if (IdFieldIndex[k] == cur)
            return static_cast<int>(k);
    }
    return -1;
}

char FieldLetter(int k)
{
    std::string t = FieldText(IdSlot.fields[IdFieldIndex[k]]);
    return t.empty() ? ' ' : t[0];
}

void SetFieldLetter(int k, char letter) { SetFieldText(IdSlot.fields[IdFieldIndex[k]], std::string(1, letter)); }

// The window is only hidden here; the next OpenIdWin drops it. Clearing IdFieldIndex means that
// ApplyManualIds has nothing to copy afterwards, so it must be called before this.
void CloseIdScreen()
{
    if (IdSlot.panel)
        hide_panel(IdSlot.panel);
    FreeSlotForm(IdSlot);
    IdFieldIndex.clear();
    UpdateScreen();
}

// Opens the form of IdSlot in a window at y, x with the form at (off, off).
void OpenIdWin(int y, int x, int off, const char *title, chtype titleAttr, const char *failure)
{
    IdSlot.form = new_form(IdSlot.fields);
    if (!IdSlot.form)
        FatalExit(failure, ProgName.c_str());
    set_field_init(IdSlot.form, FieldEnter);
    set_field_term(IdSlot.form, FieldLeave);
    int rows, cols;
    scale_form(IdSlot.form, &rows, &cols);
    DropWindows(IdSlot.panel, IdSlot.sub, IdSlot.win);
    // The window is moved up or left if it would pass the screen edge. With 24 lines, y = 10, 12
    // form rows and off = 2, h is 16 and y becomes 8.
    int h = rows + 2 * off, w = cols + 2 * off;
    if (y + h > LINES)
        y = std::max(0, LINES - h);
    if (x + w > COLS)
        x = std::max(0, COLS - w);
    IdSlot.win = newwin(h, w, y, x);
    if (!IdSlot.win || !(IdSlot.panel = new_panel(IdSlot.win)))
        FatalExit(failure, ProgName.c_str());
    IdSlot.sub = derwin(IdSlot.win, rows, cols, off, off);
    // The form's window and subwindow must be set before post_form, which draws into them.
    set_form_win(IdSlot.form, IdSlot.win);
    set_form_sub(IdSlot.form, IdSlot.sub);
    DrawBox(IdSlot.win);
    keypad(IdSlot.win, TRUE);
    int len = static_cast<int>(std::string(title).size());
    wattrset(IdSlot.win, titleAttr);
    mvwaddstr(IdSlot.win, 0, CenterCol(IdSlot.win, len), title);
    wattrset(IdSlot.win, A_NORMAL);
    KeysIdSelect();
    show_panel(IdSlot.panel);
    post_form(IdSlot.form);
    UpdateScreen();
}

void Refuse()
{
    beep();
    scr2win("/etc/vorn/text/info/trva_idexhaust");
    touchwin(IdSlot.win);
    UpdateScreen();
}

// The letter for the current field from the pop-up; refused letters ask
// again (the letter the field shows is never refused).
char PopupLetter(int board, int k, bool check)
{
    char letter = IdPopup(FieldLetter(k));
    while (check && IdRefused(board, k, letter)) {
        Refuse();
        letter = IdPopup(FieldLetter(k));
    }
    return letter;
}

// The current field's letter validated and the screen's letters taken;
// false, the letters left as they are, when the limit refuses it.
bool TakeIds(int board, int k, bool limited)
{
    form_driver(IdSlot.form, REQ_VALIDATION);
    if (k >= 0 && limited && IdRefused(board, k, FieldLetter(k))) {
        Refuse();
        return false;
    }
    ApplyManualIds(board);
    return true;
}

// The key loop of both ID screens; limited applies the limit on every key
// (ID Selection), else only on F2 (Select IDs). Ends with Esc, q or Q.
void IdKeys(int board, bool limited)
{
    for (;;) {
        int c = FormKey(IdSlot.win);
        int k = CurrentIdField();
        switch (c) {
        case KEY_UP:
        case KEY_LEFT:
        case KEY_DOWN:
        case KEY_RIGHT:
        case '\r':
        case '\n':
        case '\t':
            if (TakeIds(board, k, limited))
                form_driver(IdSlot.form, c == KEY_UP || c == KEY_LEFT ? REQ_PREV_FIELD : REQ_NEXT_FIELD);
            break;
        case ' ': {
            if (k < 0)
                break;
            char before = FieldLetter(k);
            form_driver(IdSlot.form, REQ_NEXT_CHOICE);
            if (limited && IdRefused(board, k, FieldLetter(k))) {
                Refuse();
                SetFieldLetter(k, before);
            }
            break;
        }
        case 27:
        case 'q':
        case 'Q':
            if (!TakeIds(board, k, limited))
                break;
            CloseIdScreen();
            return;
        case KEY_F(1):
            scr2win("/etc/vorn/text/info/trva_manualid");
            touchwin(IdSlot.win);
            break;
        case KEY_F(2): {
            if (k < 0)
                break;
            char letter = PopupLetter(board, k, true);
            KeysIdSelect();
            SetFieldLetter(k, letter);
            ApplyManualIds(board);
            touchwin(IdSlot.win);
            break;
        }
        default:
            beep();
            break;
        }
        UpdateScreen();
    }
}

} // namespace

void ApplyManualIds(int board)
{
    std::vector<TRVANODE *> nodes = IdNodes(board);
    // Fields and nodes are paired by position, and the shorter list ends the loop. A blank or
    // anything else outside a to z leaves its node as it was.
    for (size_t k = 0; k < IdFieldIndex.size() && k < nodes.size(); k++) {
        char l = FieldLetter(static_cast<int>(k));
        if (l >= 'a' && l <= 'z')
            SetId(nodes[k], l);
    }
}

void ManualId(int board)
{
    BuildIdChoices();
    FreeSlotForm(IdSlot);
    IdFieldIndex.clear();
    TRVANODE *b = BoardNode(board);
    int row[2] = {0, 0};
    int side = 0, lineNo = 0, concNo = 0, modNo = 0;
    for (TRVANODE *n = b ? b->next : nullptr; n && n->kind != BNODE && !IsValueKind(n->kind); n = n->next) {
        int base = side ? RIGHT_COL : LEFT_COL;
        if (n->kind == LNODE) {
            side = lineNo > 0 ? 1 : 0;
            base = side ? RIGHT_COL : LEFT_COL;
            lineNo++;
            concNo = 0;
            AddLabel(IdSlot, 0, base, 7, "Line " + std::to_string(lineNo) + ":", TextAttr());
            row[side] = 1;
        } else if (n->kind == CNODE) {
            concNo++;
            modNo = 0;
            std::string text = "Concentrator " + std::to_string(concNo) + ":";
            int width = static_cast<int>(text.size());
            AddLabel(IdSlot, row[side], base, width, text, LabelAttr());
            AddIdField(row[side], base + width + 1, n->conc.id);
            row[side]++;
        } else if (n->kind == MNODE) {
            modNo++;
            std::string text = "HMX module " + std::to_string(modNo) + ":";
            int width = static_cast<int>(text.size());
            AddLabel(IdSlot, row[side], base + MODULE_INDENT, width, text, LabelAttr());
            AddIdField(row[side], base + MODULE_INDENT + width + 1, n->module.id);
            row[side]++;
        }
    }
    AddLetters(std::max(row[0], row[1]) + 1);
    int rows = std::max(row[0], row[1]) + 2;
    OpenIdWin(ID_SEL_CENTRE - rows / 2, ID_SEL_COL, ID_SEL_MARGIN, " ID Selection ", TitleAttr(),
              "Error return from newwin in ManualId.");
    IdKeys(board, true);
}

void YovManualId(int board)
{
    BuildIdChoices();
    FreeSlotForm(IdSlot);
    IdFieldIndex.clear();
    std::vector<TRVANODE *> nodes = IdNodes(board);
    int r = 0;
    for (TRVANODE *n : nodes) {
        std::string text = "Select ID for PORTS module " + std::to_string(r + 1) + ":";
        int width = static_cast<int>(text.size());
        AddLabel(IdSlot, r, MODULE_COL, width, text, LabelAttr());
        AddIdField(r, MODULE_COL + width + 1, IdOf(n));
        r++;
    }
    AddLetters(r + 2);
    OpenIdWin(SEL_IDS_ROW, SEL_IDS_COL, SEL_IDS_MARGIN, " Select IDs ", Attr(A_BOLD, 1, 7),
              "Error return from newwin in YovManualId.");
    IdKeys(board, false);
}

char IdPopup(char letter)
{
    if (IdChoices.size() < 2)
        return letter;
    std::vector<ITEM *> items;
    for (size_t i = 0; IdChoices[i]; i++)
        items.push_back(new_item(IdChoices[i], ""));
    items.push_back(nullptr);
    MENU *menu = new_menu(items.data());
    auto release = [&]() {
        if (menu)
            free_menu(menu);
        for (ITEM *it : items) {
            if (it)
                free_item(it);
        }
    };
    if (!menu) {
        release();
        return letter;
    }
    set_menu_mark(menu, ">");
    menu_opts_off(menu, O_SHOWDESC);
    menu_opts_off(menu, O_ROWMAJOR);
    set_menu_format(menu, 8, 1);
    int mrows, mcols;
    scale_menu(menu, &mrows, &mcols);
    int frow = 0, fcol = 0;
    if (IdSlot.form && current_field(IdSlot.form)) {
        int fr, fc, nrow, nbuf;
        field_info(current_field(IdSlot.form), &fr, &fc, &frow, &fcol, &nrow, &nbuf);
    }
    KeysChoice();
    WINDOW *win = newwin(mrows + 2, mcols + 2, std::min(frow, POPUP_MAX_ROW) + POPUP_ROW_OFF, fcol + POPUP_COL_OFF);
    PANEL *panel = win ? new_panel(win) : nullptr;
    if (!panel) {
        if (win)
            delwin(win);
        release();
        return letter;
    }
    WINDOW *sub = derwin(win, mrows, mcols, 1, 1);
    set_menu_back(menu, Attr(0, 2, 0));
    set_menu_fore(menu, Attr(0, 7, 4));
    wattrset(win, Attr(0, 6, 0));
    box(win, 0, 0);
    keypad(win, TRUE);
    set_menu_win(menu, win);
    set_menu_sub(menu, sub);
    post_menu(menu);
    for (int i = 0; items[i]; i++) {
        if (item_name(items[i])[0] == letter)
            set_current_item(menu, items[i]);
    }
    show_panel(panel);
    UpdateScreen();
    const bool hasQ = IdAlphabet.find('q') != std::string::npos;
    char answer = letter;
    for (;;) {
        int c = MenuKey(win);
        if (c == '\r' || c == KEY_ENTER) {
            answer = item_name(current_item(menu))[0];
            break;
        }
        if (c == 27 || ((c == 'q' || c == 'Q') && !hasQ))
            break;
        if (c > 0 && c < 256 && std::isalpha(c)) {
            char l = static_cast<char>(std::tolower(c));
            for (int i = 0; items[i]; i++) {
                if (item_name(items[i])[0] == l)
                    set_current_item(menu, items[i]);
            }
            if (l == 'q') {
                answer = 'q';
                break;
            }
        } else {
            menu_driver(menu, c);
        }
        UpdateScreen();
    }
    hide_panel(panel);
    unpost_menu(menu);
    del_panel(panel);
    delwin(sub);
    delwin(win);
    release();
    UpdateScreen();
    return answer;
}
