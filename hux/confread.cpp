// hux: the line readers of the installers' configuration files and of
// /etc/gettydefs, apart from the program (the fuzz targets take them alone).
// Keywords are looked for anywhere in a line with its white space removed;
// the rest of the line is the value.
// Not the installers' readers (ParseConf, PmcParseConf): they tokenise the
// file between config_begin and config_end and refuse all of it at the
// first entry out of place ("parse, line N", status 2). hux reads what the
// drivers do not say from files that older installers or a hand edit left:
// lines that match no keyword are skipped, and a file is refused only at the
// steps that lack a value it needs, each with its fatal error number (40,
// 42, 45, 46).
#include "hux.h"
#include "conflex.h"
#include "portfile.h"

#include <sstream>

#include <cstdlib>

namespace {

// The newline stays in the line, so a blank line is "\n" and still counts as read. A last line
// without a newline is returned too; false means that the end came before any character.
bool ReadLine(std::FILE *f, std::string &line)
{
    line.clear();
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return !line.empty();
}

// A line without its white space, as the installers' reader splits it
// (so a carriage return never ends up in a value).
std::string SqueezeLine(const std::string &line)
{
    std::string out;
    for (char c : line)
        if (!ConfBlank(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

// The cut is by the key's length from the front of the line, not from where the key was found.
// "nports8" with key "nports" gives "8"; a line that is no longer than the key gives an empty
// value.
std::string After(const std::string &squeezed, const char *key)
{
    const size_t n = std::string(key).size();
    return squeezed.size() > n ? squeezed.substr(n) : std::string();
}

// Text without leading digits, a negative number and anything above 4096 all become 0, so a bad
// count adds no ports to a total. Digits before other text still count: "8x" gives 8.
int Number(const std::string &text)
{
    long v = std::strtol(text.c_str(), nullptr, 10);
    return v < 0 || v > 4096 ? 0 : static_cast<int>(v);
}

int KindFor(int ports, bool modem)
{
    switch (ports) {
    case 16: return KIND_MOD16;
    case 8: return modem ? KIND_MODEM8 : KIND_MOD8;
    case 4: return KIND_MOD4;
    case 31: return KIND_31;
    default: return KIND_MODX;
    }
}

} // namespace

ConfKey ConfReader::Next(const char *key1, const char *key2, const char *key3, const char *key4)
{
    std::string line;
    while (ReadLine(f, line)) {
        const std::string sq = SqueezeLine(line);
        if (key1 && sq.find(key1) != std::string::npos) {
            value1 = After(sq, key1);
            return ConfKey::Key1;
        }
        keytext = " ";
        if (key2 && sq.find(key2) != std::string::npos) {
            value2 = After(sq, key2);
            keytext = "board";
            return ConfKey::Key2;
        }
        keytext = " ";
        if (key3 && sq.find(key3) != std::string::npos) {
            value3 = After(sq, key3);
            keytext = "line";
            return ConfKey::Key3;
        }
        if (key4 && sq.find(key4) != std::string::npos) {
            keytext = After(sq, key4);
            return ConfKey::Key4;
        }
    }
    keytext = " "; // the end: no board follows
    return ConfKey::End;
}

// The ID letter of the position just read: one letter a to z; a Yov
// module's id is the first character of its value.
char ConfReader::Letter(bool first)
{
    Next("id");
    if (value1.empty() || (!first && value1.size() != 1) || value1[0] < 'a' || value1[0] > 'z')
        throw ConfError{42};
    return value1[0];
}

// Growing the table can move its rows, so a reference from an earlier call must not be used after
// a call with a higher index. The index must not be negative.
BOARDROW &ConfReader::Row(int i)
{
    if (static_cast<size_t>(i) >= tab->size())
        tab->resize(static_cast<size_t>(i) + 1);
    return (*tab)[static_cast<size_t>(i)];
}

namespace {

// One position on a line: kind and letter; chained entries start at 0.
void AddPos(BoardLine &line, int kind, char letter)
{
    // The three lists grow together, so one index names the same position in each of them.
    line.kinds.push_back(kind);
    line.letters += letter;
    line.chained.push_back({0, 0, 0});
}

// One Yov board; true when another board follows (its name into `name`).
bool ReadYovBoard(ConfReader &rd, std::string &name)
{
    BOARDROW &row = rd.Row(*rd.adapters);
    row.confname = name;
    row.BoardType = BT_YOV;
    row.number = ++rd.yovBoards;
    int total = 0;
    BoardLine &l1 = row.lines[0];
    while (rd.Next("module", "board", "ttyname") == ConfKey::Key1) {
        const bool modem = rd.value1.find("modem") != std::string::npos;
        if (rd.Next("nports", "board", "ttyname") != ConfKey::Key1)
            break;
        const int ports = Number(rd.value1);
        total += ports;
        const int kind = ports == 31 ? KIND_MODX : KindFor(ports, modem);
        AddPos(l1, kind, rd.Letter(true));
    }
    row.ports = total;
    row.ttyprefix = "tty";
    row.prnprefix = "pr";
    (*rd.adapters)++;
    name = rd.value2;
    return rd.keytext == "board";
}

// Up to three modules chained behind the concentrator at `conc`; the first
// module line was just read. Returns the key that ended the chain, or Key1
// after three modules.
ConfKey ReadChain(ConfReader &rd, BoardLine &line, int conc, bool second)
{
    bool modem = rd.value1.find("modem") != std::string::npos;
    const char *board = second ? "board" : nullptr;
    for (int j = 0; j < 3; j++) {
        if (j == 2) {
            const ConfKey r = second ? rd.Next("module", "board", "conc", "ttyname")
                                     : rd.Next("module", nullptr, "conc", "line");
            if (r != ConfKey::Key1)
                return r;
            modem = rd.value1.find("modem") != std::string::npos;
        }
        const ConfKey r = second ? rd.Next("nports", board, nullptr, "conc")
                                 : rd.Next("nports", nullptr, "conc", "line");
        if (r != ConfKey::Key1)
            return r;
        const int ports = Number(rd.value1);
        rd.total += ports;
        AddPos(line, KindFor(ports, modem), rd.Letter());
        // The counts are stored at the concentrator's own position: with conc 0 and modules of 16
        // and 8 ports, chained[0] becomes {16, 8, 0}. StatusLetters later repeats the
        // concentrator's letter for each nonzero entry.
        line.chained[static_cast<size_t>(conc)][static_cast<size_t>(j)] = ports;
    }
    return ConfKey::Key1;
}

void AddConc(ConfReader &rd, BoardLine &line, int &conc)
{
    const int ports = Number(rd.value1);
    rd.total += ports;
    // Taken before AddPos, the count is the index that the new position will get. ReadChain needs
    // it to file the chained modules.
    conc = line.count();
    AddPos(line, ports == 31 ? KIND_31 : KIND_CONC, rd.Letter());
}

// One K/Y or TRV/Y board; true when another board follows (its name into
// `name`).
bool ReadLineBoard(ConfReader &rd, std::string &name, int type)
{
    BOARDROW &row = rd.Row(*rd.adapters);
    row.confname = name;
    row.BoardType = type;
    row.number = ++rd.lineBoards;
    if (rd.Next("line") != ConfKey::Key1)
        throw ConfError{42};
    row.ttyprefix = "tty";
    row.prnprefix = "pr";
    rd.total = 0;
    ConfKey r = ConfKey::End;
    int conc = 0;
    bool line2 = rd.value1.compare(0, 1, "0") != 0;

    while (!line2) {
        r = rd.Next("nports", "board", "line", "module");
        if (r != ConfKey::Key1) {
            line2 = rd.keytext == "line";
            if (!line2)
                goto end;
            break;
        }
        AddConc(rd, row.lines[0], conc);
        r = rd.Next("module", nullptr, "conc", "line");
        if (r == ConfKey::Key1)
            r = ReadChain(rd, row.lines[0], conc, false);
        if (r == ConfKey::Key4) // "line": line 2 follows
            line2 = true;
    }
    for (;;) {
        r = rd.Next("nports", "board", "ttyname", "status");
        if (r != ConfKey::Key1)
            break;
        AddConc(rd, row.lines[1], conc);
        r = rd.Next("module", "board", "conc", "ttyname");
        if (r == ConfKey::Key2 || r == ConfKey::Key4)
            break;
        if (r == ConfKey::Key1)
            ReadChain(rd, row.lines[1], conc, true);
    }
end:
    row.ports = rd.total;
    (*rd.adapters)++;
    name = rd.value2;
    // The value lines after the last board end the file's boards; a
    // "status" line belongs to the next board, read in the module loop.
    if (rd.keytext.find("tty") != std::string::npos && r == ConfKey::Key4)
        return false;
    return rd.keytext == "board" || r == ConfKey::Key4;
}

} // namespace

std::optional<ConfError> ReadTrvaRows(std::FILE *f, std::vector<BOARDROW> &tab, int &adapters)
{
    // Rows are added from the caller's count on. A ConfError thrown deeper down becomes the return
    // value; boards finished before it stay in the table and in the count.
    ConfReader rd(f, &tab, &adapters);
    try {
        if (rd.Next("board") != ConfKey::Key1)
            return ConfError{40};
        std::string name = rd.value1;
        bool more = true;
        while (more) {
            // The readers replace name with the next board's name, which picks the reader for the
            // next pass. A name with none of the three words ends the reading without an error.
            if (name.find("Yov") != std::string::npos)
                more = ReadYovBoard(rd, name);
            else if (name.find("TRV") != std::string::npos)
                more = ReadLineBoard(rd, name, BT_TRV);
            else if (name.find("K/Y") != std::string::npos)
                more = ReadLineBoard(rd, name, BT_KY);
            else
                break;
        }
    } catch (const ConfError &e) {
        return e;
    }
    return std::nullopt;
}

std::optional<ConfError> ReadYyRows(std::FILE *f, int boardType, std::vector<BOARDROW> &tab,
                                    int &adapters)
{
    ConfReader rd(f, &tab, &adapters);
    // With adapters at 2 and three boards, the rows are 2 to 4, their numbers 1 to 3, and adapters
    // ends at 5. On an error adapters keeps its old value, though rows may already have been
    // written.
    const int first = adapters;
    int number = 0;
    for (;;) {
        const ConfKey r = rd.Next("board", "ttyname");
        if (r == ConfKey::Key2)
            break;
        // Copied now because the search for "nports" overwrites value1.
        const std::string name = rd.value1;
        if (r != ConfKey::Key1 || rd.Next("nports") != ConfKey::Key1)
            return ConfError{45};
        BOARDROW &row = rd.Row(first + number);
        row.confname = name;
        row.ports = Number(rd.value1);
        row.BoardType = boardType;
        row.number = ++number;
    }
    const std::string tty = rd.value2;
    if (rd.Next("prname") != ConfKey::Key1 || !ValidDevName(tty) || !ValidDevName(rd.value1))
        return ConfError{46};
    // The prefixes stand after the boards in the file, so they can only be filled in once all rows
    // exist. Both names were checked first, so no row gets a refused one.
    for (int i = first; i < first + number; i++) {
        rd.Row(i).ttyprefix = tty;
        rd.Row(i).prnprefix = rd.value1;
    }
    adapters = first + number;
    return std::nullopt;
}

// ---------------------------------------------------------------- gettydefs

namespace {

bool Has(const std::string &text, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (text.find(w) != std::string::npos)
            return true;
    return false;
}

} // namespace

GettyParse ParseGettyEntry(const std::string &entry, GETTYDEF &def)
{
    // A dropped entry leaves def untouched. An invalid one, with a single '#', has its label set
    // and nothing more.
    if (entry.find("console") != std::string::npos)
        return GettyParse::Dropped;
    const size_t first = entry.find('#');
    if (first == std::string::npos)
        return GettyParse::Dropped;
    def = GETTYDEF{};
    def.label = Squeeze(entry.substr(0, first));
    const size_t second = entry.find('#', first + 1);
    if (second == std::string::npos)
        return GettyParse::Invalid;

    // The speed is in the second word counted from the first '#'. In "9600# B9600 HUPCL #" the
    // words are "#" and "B9600", which gives "9600". A word without a digit from 1 to 9, such as
    // "B0", sets no speed.
    std::istringstream words(entry.substr(first));
    std::string w1, w2;
    if (words >> w1 >> w2) {
        size_t d = w2.find_first_of("123456789");
        if (d != std::string::npos)
            def.speed = w2.substr(d);
    }

    const std::string flags = entry.substr(second + 1);
    char bits = '8';
    if (Has(flags, {"cs5", "CS5"}))
        bits = '5';
    else if (Has(flags, {"cs6", "CS6"}))
        bits = '6';
    else if (Has(flags, {"cs7", "7E", "7O", "CS7"}))
        bits = '7';
    const char stop = Has(flags, {"cstopb", "CSTOPB"}) ? '2' : '1';
    char parity = 'N';
    // This test must come first, because "-parenb" contains "parenb" and would otherwise be read
    // as parity on.
    if (Has(flags, {"-parenb"}))
        parity = 'N';
    else if (Has(flags, {"parenb", "PARENB"}))
        parity = Has(flags, {"parodd", "PARODD"}) ? 'O' : 'E';
    def.swflow = Has(flags, {"-ixon", "-IXON"}) ? "none" : "xon/-xoff";
    // Gives text such as "7-1-E": data bits, stop bits, parity.
    def.datafmt = {bits, '-', stop, '-', parity};
    return GettyParse::Kept;
}

GettyParse ParseGettydefs(std::FILE *f, std::vector<GETTYDEF> &tab, std::vector<std::string> &raw)
{
    std::string entry;
    // Closes the collected entry and empties it for the next. An empty entry counts as dropped, so
    // several blank lines in a row do no harm. An invalid entry is still stored, as the last row,
    // before the caller returns.
    auto take = [&]() {
        GETTYDEF def;
        GettyParse r = entry.empty() ? GettyParse::Dropped : ParseGettyEntry(entry, def);
        if (r != GettyParse::Dropped) {
            tab.push_back(def);
            raw.push_back(entry);
        }
        entry.clear();
        return r;
    };
    std::string line;
    int c;
    bool more = true;
    while (more) {
        line.clear();
        while ((c = std::fgetc(f)) != EOF) {
            line += static_cast<char>(c);
            if (c == '\n')
                break;
        }
        // Must be set before the continue statements below, or a skipped last line would leave the
        // loop running. A last line without a newline is still handled in this pass.
        more = c != EOF;
        if (line.empty() || line[0] == '#')
            continue;
        if (line == "\n") {
            if (take() == GettyParse::Invalid)
                return GettyParse::Invalid;
            continue;
        }
        entry += line;
    }
    // The last entry needs no blank line behind it, so it is closed here.
    if (take() == GettyParse::Invalid)
        return GettyParse::Invalid;
    return tab.empty() ? GettyParse::Dropped : GettyParse::Kept;
}

