// The Lvistra/Altpin screen: the Lumivistra answers (kept in answer files
// that pmcyyinst shares), the altpin setting and the Haltkeep question; and
// the driver builds that follow it.
#include "install.h"
#include "trvabuild.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The screen's window: from its top row down to the key help, its left
// column as far from both sides.
constexpr int WIN_ROW = 5, WIN_COL = 7;

const char LvisInstallFile[] = "/etc/vorn/lvis/lvisinstall";
const char LvisNoFile[] = "/etc/vorn/lvis/lvisno";

const char *const CountChoices[] = {"8", "16", "32", "64", "96", "128", "160", "192", "224", "256", nullptr};
const char *const AltpinChoices[] = {"Off", "On", nullptr};

enum { F_LVIS = 1, F_COUNT = 3, F_ALTPIN = 5, F_HALTKEEP = 7 };

FORMSLOT Slot;

// Whether the Haltkeep question is on the screen (none until the first
// visit decides it), and the answer last given.
std::optional<bool> HaltkeepAsked;
std::string HaltkeepText = "Yes";

// An answer file's characters without white space (at most seven); false
// when it does not exist. One that cannot be read (a FIFO, a device, a file
// larger than any answer) ends the run with a message saying why.
bool ReadAnswer(const char *path, std::string &text)
{
    std::string all;
    if (Outcome r = ReadFile(path, all, ANSWER_FILE_MAX); !r) {
        if (r.err == ENOENT)
            return false;
        if (!BatchMode)
            EndCurses();
        std::printf("Cannot read the Lumivistra answer file %s: %s. Nothing has been installed.\n", path,
                    r.reason.c_str());
        std::fflush(stdout);
        std::exit(1);
    }
    text.clear();
    for (char c : all) {
        if (text.size() >= 7)
            break;
        if (!std::isspace(static_cast<unsigned char>(c)))
            text += c;
    }
    return true;
}

// The answer file replaced; a missing directory skips the file (the answers
// still hold for this run).
Outcome WriteAnswer(const char *path, const std::string &text)
{
    const std::string dir = std::string(path).substr(0, std::string(path).rfind('/'));
    if (!IsDir(dir))
        return Outcome();
    return ReplaceFile(path, text);
}

// The first answer file that could not be replaced at the last F5 or F6;
// the build does not start then.
Outcome AnswersKept;

bool InList(const char *const *list, const std::string &text)
{
    for (; *list; list++) {
        if (text == *list)
            return true;
    }
    return false;
}

// The presets of the two Lumivistra fields; an answer file that holds none
// of the choices gives the default.
std::string LvisPreset()
{
    std::string text;
    if (!ReadAnswer(LvisInstallFile, text))
        return "Yes";
    if (text == "No")
        return "No ";
    return "Yes";
}

std::string CountPreset()
{
    std::string text;
    if (!ReadAnswer(LvisNoFile, text) || std::atoi(text.c_str()) == 0 || !InList(CountChoices, text))
        return "32";
    return text;
}

bool AltpinIsOn()
{
    for (TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == V_ALTPIN && n->value.num == 1)
            return true;
    }
    return false;
}

FIELD *F(int i) { return Slot.fields[i]; }

// The device count takes part only while the answer is Yes.
void CountActivation()
{
    if (FieldText(F(F_LVIS)) == "No ")
        field_opts_off(F(F_COUNT), O_ACTIVE);
    else
        field_opts_on(F(F_COUNT), O_ACTIVE);
}

void Save()
{
    const std::string lvis = FieldText(F(F_LVIS));
    LvisWanted = lvis == "Yes";
    AnswersKept = WriteAnswer(LvisInstallFile, lvis);
    LvisCount = std::atoi(FieldText(F(F_COUNT)).c_str());
    if (Outcome r = WriteAnswer(LvisNoFile, std::to_string(LvisCount)); AnswersKept && !r)
        AnswersKept = r;
    if (*HaltkeepAsked) {
        HaltkeepText = FieldText(F(F_HALTKEEP));
        HaltkeepOn = HaltkeepText == "Yes";
    } else {
        HaltkeepOn = false;
    }
    const bool off = FieldText(F(F_ALTPIN)) == "Off";
    for (TRVANODE *n = ConfList.next; n; n = n->next) {
        if (n->kind == V_ALTPIN)
            n->value.num = off ? 0 : 1;
    }
}

void Build()
{
    FreeSlotForm(Slot);
    const chtype label = LabelAttr(), value = ValueAttr();
    AddLabel(Slot, 1, 4, 35, "Do you wish to install Lumivistra?", label);
    AddChoice(Slot, 0, 1, 40, 3, LvisPreset(), ChoiceList(CL_YESNO), value);
    AddLabel(Slot, 3, 9, 29, "Number of Lumivistra devices:", label);
    AddChoice(Slot, 0, 3, 40, 3, CountPreset(), CountChoices, value);
    AddLabel(Slot, 6, 4, 15, "Altpin setting:", label);
    AddChoice(Slot, 0, 6, 21, 3, AltpinIsOn() ? "On " : "Off", AltpinChoices, value);
    if (*HaltkeepAsked) {
        AddLabel(Slot, 8, 4, 20, "Use Haltkeep Driver:", label);
        AddChoice(Slot, 0, 8, 26, 3, HaltkeepText, ChoiceList(CL_YESNO), value);
    }
}

void Help(int field)
{
    switch (field) {
    case F_LVIS: scr2win("/etc/vorn/text/info/lvis_info1"); break;
    case F_COUNT: scr2win("/etc/vorn/text/info/lvis_info2"); break;
    case F_ALTPIN:
        KeysLvis();
        ShowFile("/etc/vorn/text/info/altpin_info");
        KeysLvis();
        break;
    case F_HALTKEEP: scr2win("/etc/vorn/text/info/trva_haltkeep"); break;
    default: break;
    }
}

} // namespace

LvisEnd LvisConf()
{
    if (!HaltkeepAsked)
        HaltkeepAsked = HaltkeepOn;
    Build();
    const char noWindow[] = "Error return from newwin in LvisConf.";
    if (!MakeScreenForm(Slot, BottomRow - 6, COLS - 14, WIN_ROW, WIN_COL, " Lvistra/Altpin ", noWindow))
        FatalExit(noWindow, ProgName.c_str());
    KeysLvis();
    wrefresh(Slot.win);
    post_form(Slot.form);
    pos_form_cursor(Slot.form);
    UpdateScreen();

    return ScreenLoop(Slot, [](int c) -> std::optional<LvisEnd> {
        const int field = CurrentIndex(Slot);
        switch (c) {
        case ' ':
            form_driver(Slot.form, REQ_NEXT_CHOICE);
            if (field == F_LVIS)
                CountActivation();
            break;
        case '\t':
        case '\r':
        case '\n':
        case KEY_ENTER:
        case KEY_DOWN:
        case KEY_UP:
        case KEY_LEFT:
        case KEY_RIGHT:
            if (field == F_LVIS)
                CountActivation();
            form_driver(Slot.form, c == KEY_UP || c == KEY_LEFT ? REQ_PREV_FIELD : REQ_NEXT_FIELD);
            break;
        case KEY_F(1):
            Help(field);
            break;
        case KEY_F(5):
        case KEY_F(6):
            Save();
            return LvisEnd::Saved;
        case KEY_F(4):
            return LvisEnd::Back;
        case 27:
        case 'q':
        case 'Q':
            return LvisEnd::Quit;
        default:
            beep();
            break;
        }
        return std::nullopt;
    });
}

bool LvisBuilt = false;

bool BuildDrivers(ProgressWin &win)
{
    KeysClear();
    MakeProgWin(win);
    UpdateScreen();
    // A configuration the build would refuse goes back to the screen before
    // any driver is installed.
    if (!AnswersKept) {
        ReportBuildFailure(win, "The Lumivistra answers could not be kept: " + AnswersKept.Message() +
                           ". Nothing has been installed.");
        win.Hide();
        return false;
    }
    if (!BuildAllowed(win)) {
        win.Hide();
        return false;
    }
    if (LvisWanted) {
        ReadLvisSize("/etc/vorn/lvis/lvis.siz");
        if (!LvisInstall(win)) {
            win.Hide();
            return false;
        }
        LvisBuilt = true;
    }
    // Only a completed build ends the screens; after a failed one the
    // administrator stays where F5 was pressed.
    const bool built = TrvaInstall(win);
    if (!built)
        win.Hide();
    return built;
}
