// Colour attributes: PC colour numbers to curses colour pairs, adapted to
// the terminal through TERM, TERMOPTS and Xdesktop_name.
#include "colours.h"
#include "runner.h"
#include "sysident.h"
#include "tkinternal.h"

#include <cstdio>
#include <cstdlib>

// Turns a foreground and background in PC colour numbers into a curses attribute that suits the
// terminal. The first call of Attr settles the shared AttrOpts from TERMOPTS or from defaults for
// the terminal type, and later calls reuse them. Unless colour is off, the two colours are then
// mapped and swapped as the flags say and looked up in Pairs, which grows by one for a combination
// not met before. Curses must be started first, since has_colors and init_pair depend on it.
AttrFlags AttrOpts;
int AttrFirst = 1;
PairTable Pairs;

namespace {

// PC colour number to curses colour number.
const int ColorMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The options text, kept for the life of the process.
std::string TermOptions;

} // namespace

std::string TermSection(const std::string &opts, const std::string &term)
{
    std::string rest = opts;
    while (true) {
        size_t colon = rest.find(':');
        if (colon == std::string::npos)
            return rest;
        // With "ansi:bw;xterm:ul" and the terminal xterm, the first round drops everything through
        // the semicolon and the second returns "ul". Text without a colon is returned whole, so a
        // plain "bw" holds for every terminal.
        if (rest.compare(0, colon, term) == 0 && colon == term.size()) {
            size_t semi = rest.find(';', colon + 1);
            return rest.substr(colon + 1, semi == std::string::npos ? std::string::npos : semi - colon - 1);
        }
        std::string after = rest.substr(colon + 1);
        size_t semi = after.find(';');
        rest = semi == std::string::npos ? after : after.substr(semi + 1);
    }
}

void ApplyTermOpts(const std::string &section, AttrFlags &flags)
{
    size_t pos = 0;
    // Tokens apply from left to right, so the later of two opposites wins. An unknown or empty
    // token changes no flag, and an empty section is one empty token.
    while (pos <= section.size()) {
        size_t end = section.find_first_of(",:;", pos);
        std::string tok = section.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (tok == "sco_colors" || tok == "!att_colors")
            flags.ScoColors = 1;
        else if (tok == "!sco_colors" || tok == "att_colors")
            flags.ScoColors = 0;
        else if (tok == "rev_colors")
            flags.RevColors = 1;
        else if (tok == "!rev_colors")
            flags.RevColors = 0;
        else if (tok == "bw")
            flags.BwMode = 1;
        else if (tok == "!bw")
            flags.BwMode = 0;
        else if (tok == "ul")
            flags.UlMode = 1;
        else if (tok == "!ul")
            flags.UlMode = 0;
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
}

std::string DefaultTermOpts(const std::string &term, AttrFlags &flags)
{
    if (term == "ansi")
        return "sco_colors,rev_colors";
    if (term == "AT386") {
        flags.ScoColors = 0;
        flags.RevColors = 1;
        return "!sco_colors,rev_colors";
    }
    return "";
}

void AttrColors(const AttrFlags &flags, chtype attr, int &fg, int &bg)
{
    // The two numberings have red and blue in each other's place: PC blue 1 becomes 4 and brown 6
    // becomes 3. The mask keeps the index inside the table.
    if (!flags.ScoColors) {
        fg = ColorMap[fg & 7];
        bg = ColorMap[bg & 7];
    }
    if ((attr & (A_STANDOUT | A_REVERSE)) && flags.RevColors) {
        int t = fg;
        fg = bg;
        bg = t;
    }
}

int PairFor(PairTable &table, int fg, int bg, bool *added)
{
    *added = false;
    // Entry i is curses pair i + 1, because pair 0 is reserved for the terminal's default colours;
    // that leaves 0 free to report a full table.
    for (int i = 0; i < table.PairCount; i++)
        if (table.PairTab[i].fg == fg && table.PairTab[i].bg == bg)
            return i + 1;
    if (table.PairCount >= MAX_PAIRS)
        return 0;
    table.PairTab[table.PairCount] = {fg, bg};
    *added = true;
    return ++table.PairCount;
}

chtype Attr(chtype attr, int fg, int bg)
{
    const char *t = std::getenv("TERM");
    std::string term = t ? t : "unknown";
    if (AttrFirst) {
        AttrFirst = 0;
        // Replaces PATH for the whole process, before mapchan is run by its bare name.
        setenv("PATH", "/bin:/sbin:/usr/sbin:/usr/bin", 1);
        if (const char *opts = std::getenv("TERMOPTS")) {
            TermOptions = opts;
        } else {
            TermOptions = DefaultTermOpts(term, AttrOpts);
            if (IsOpenServer5()) {
                RunCmd({"mapchan", "-n"}); // no channel map on the console is no fault
                if (std::getenv("Xdesktop_name"))
                    TermOptions = "bw";
            }
        }
        ApplyTermOpts(TermSection(TermOptions, term), AttrOpts);
    }
    if (term == "ansi" || term == "AT386")
        attr &= ~A_ALTCHARSET;
    if (AttrOpts.BwMode || !has_colors())
        return attr;
    AttrColors(AttrOpts, attr, fg, bg);
    bool added;
    int pair = PairFor(Pairs, fg, bg, &added);
    if (pair == 0) {
        std::fputs("Couldn't allocate color pair\n", stderr);
        return attr;
    }
    // A pair must be defined once before its first use; one found in the table already is.
    if (added)
        init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
    return attr | static_cast<chtype>(COLOR_PAIR(pair));
}
