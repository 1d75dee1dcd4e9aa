// Key help: the two bottom rows of BackWin on every screen of trvainst.
#include "install.h"

namespace {

// Fills a key row with blanks, wiping the help of the screen before.
const char Blank80[] = "                                                                                ";
const char SpaceArrows[] = " Space=NextChoice                                           ArrowKeys=NextField ";
const char SpaceAbort[] = " Space=NextChoice                ArrowKeys=NextField                <ESC>=Abort ";

// Every function below goes through here. The touch marks all of BackWin as changed, so its next
// refresh repaints the window in full and not just the cells that differ.
void KeyRows(const char *upper, const char *lower)
{
    DrawKeyRows(upper, lower);
    if (BackWin)
        touchwin(BackWin);
}

} // namespace

void KeysBoardOne()
{
    KeyRows(SpaceAbort, " F1=Help            F2=Choices             F4=ShowBoard             F5=Continue ");
}

void KeysBoard()
{
    KeyRows(SpaceAbort, " F1=Help      F2=Choices       F3=NextBoard       F4=ShowBoard      F5=Continue ");
}

void KeysLvis()
{
    KeyRows(Blank80, " Space=NextChoice  ArrowKeys=NextField  F1=Help  F4=PrevScreen  F5=ConfigKernel ");
}

// F5 is left out only when last is true and Unconfigured is set. With last false it is offered
// even while boards remain to be configured, because it then only leads on to the next screen.
void KeysScreen(bool last)
{
    if (!last || !Unconfigured)
        KeyRows(SpaceArrows, " F1=Help             F2=Choice             F4=PrevScreen            F5=Continue ");
    else
        KeyRows(SpaceArrows, " F1=Help             F2=Choice             F4=PrevScreen                        ");
}

void KeysScreenId(bool last)
{
    if (!last || !Unconfigured)
        KeyRows(SpaceArrows, " F1=Help       F2=Choice       F4=PrevScreen      F5=Continue       F6=SelectID ");
    else
        KeyRows(SpaceArrows, " F1=Help       F2=Choice             F4=PrevScreen                 F6=SelectID ");
}

// Unconfigured is read at the moment of the call, so the rows must be drawn again after it
// changes.
void KeysLine()
{
    if (!Unconfigured)
        KeyRows(SpaceArrows, " F1=Help      F2=Choice       F3=Nextline       F4=PrevScreen       F5=Continue ");
    else
        KeyRows(SpaceArrows, "      F1=Help         F2=Choice          F3=Nextline            F4=PrevScreen  ");
}

// F5 is shown whatever Unconfigured holds. The line screen counts the unconfigured boards itself
// when the key is pressed.
void KeysLineId()
{
    KeyRows(SpaceArrows, " F1=Help   F2=Choice    F3=Nextline   F4=PrevScreen   F5=Continue   F6=SelectID ");
}

void KeysClear() { KeyRows(Blank80, Blank80); }

void KeysIdSelect()
{
    KeyRows(Blank80, " Space=NextChoice     ArrowKeys=NextField     F1=Help     F2=Choices     Q=Quit ");
}

void KeysChoice()
{
    KeyRows(Blank80, " ArrowKeys=Select                    <ENTER>=Accept                     Q=Quit ");
}
