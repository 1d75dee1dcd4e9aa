// hux: the line readers of the installers' configuration files. Keywords are
// looked for anywhere in a line with its white space removed; the rest of
// the line is the value.
#include "hux.h"
#include "conflex.h"
#include "tkinternal.h"

#include <cstdlib>

namespace {

int YovCounter = 0;  // Yov boards of the TRVA file, for the run
int LineCounter = 0; // K/Y and TRV/Y boards of the TRVA file, for the run

const char *const INVALID = "Invalid zel configuration file.";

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

std::string After(const std::string &squeezed, const char *key)
{
    const size_t n = std::string(key).size();
    return squeezed.size() > n ? squeezed.substr(n) : std::string();
}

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

std::string Squeeze(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            out += c;
    return out;
}

int ConfReader::Next(const char *key1, const char *key2, const char *key3, const char *key4)
{
    std::string line;
    while (ReadLine(f, line)) {
        const std::string sq = Squeeze(line);
        if (key1 && sq.find(key1) != std::string::npos) {
            value1 = After(sq, key1);
            return 1;
        }
        keytext = " ";
        if (key2 && sq.find(key2) != std::string::npos) {
            value2 = After(sq, key2);
            keytext = "board";
            return 2;
        }
        keytext = " ";
        if (key3 && sq.find(key3) != std::string::npos) {
            value3 = After(sq, key3);
            keytext = "line";
            return 3;
        }
        if (key4 && sq.find(key4) != std::string::npos) {
            keytext = After(sq, key4);
            return 4;
        }
    }
    return 0;
}

// The ID letter of the position just read: one letter a to z.
char ConfReader::Letter()
{
    Next("id");
    if (value1.size() != 1 || value1[0] < 'a' || value1[0] > 'z')
        FatalError(INVALID, 42);
    return value1[0];
}

namespace {

// One position on a line: kind and letter; chained entries start at 0.
void AddPos(BoardLine &line, int kind, char letter)
{
    line.kinds.push_back(kind);
    line.letters += letter;
    line.chained.push_back({0, 0, 0});
}

int ReadYovBoard(ConfReader &rd, std::string &name)
{
    BOARDROW &row = BoardRow(adapters);
    row.confname = name;
    row.BoardType = BT_YOV;
    row.number = ++YovCounter;
    int total = 0;
    BoardLine &l1 = row.lines[0];
    while (rd.Next("module", "board", "ttyname") == 1) {
        const bool modem = rd.value1.find("modem") != std::string::npos;
        if (rd.Next("nports", "board", "ttyname") != 1)
            break;
        const int ports = Number(rd.value1);
        total += ports;
        const int kind = ports == 31 ? KIND_MODX : KindFor(ports, modem);
        AddPos(l1, kind, rd.Letter());
    }
    row.ports = total;
    row.ttyprefix = "tty";
    row.prnprefix = "pr";
    adapters++;
    name = rd.value2;
    return rd.keytext == "board" ? 2 : 0;
}

// Up to three modules chained behind the concentrator at `conc`; the first
// module line was just read. Returns the result that ended the chain, or 1
// after three modules.
int ReadChain(ConfReader &rd, BoardLine &line, int conc, bool second)
{
    bool modem = rd.value1.find("modem") != std::string::npos;
    const char *board = second ? "board" : nullptr;
    for (int j = 0; j < 3; j++) {
        if (j == 2) {
            int r = second ? rd.Next("module", "board", "conc", "ttyname")
                           : rd.Next("module", nullptr, "conc", "line");
            if (r != 1)
                return r;
            modem = rd.value1.find("modem") != std::string::npos;
        }
        int r = second ? rd.Next("nports", board, nullptr, "conc")
                       : rd.Next("nports", nullptr, "conc", "line");
        if (r != 1)
            return r;
        const int ports = Number(rd.value1);
        rd.total += ports;
        AddPos(line, KindFor(ports, modem), rd.Letter());
        line.chained[static_cast<size_t>(conc)][static_cast<size_t>(j)] = ports;
    }
    return 1;
}

void AddConc(ConfReader &rd, BoardLine &line, int &conc)
{
    const int ports = Number(rd.value1);
    rd.total += ports;
    conc = line.count();
    AddPos(line, ports == 31 ? KIND_31 : KIND_CONC, rd.Letter());
}

int ReadLineBoard(ConfReader &rd, std::string &name, int type)
{
    BOARDROW &row = BoardRow(adapters);
    row.confname = name;
    row.BoardType = type;
    row.number = ++LineCounter;
    if (rd.Next("line") != 1)
        FatalError(INVALID, 42);
    row.ttyprefix = "tty";
    row.prnprefix = "pr";
    rd.total = 0;
    int r = 0, conc = 0;
    bool line2 = rd.value1.compare(0, 1, "0") != 0;

    while (!line2) {
        r = rd.Next("nports", "board", "line", "module");
        if (r != 1) {
            line2 = rd.keytext == "line";
            if (!line2)
                goto end;
            break;
        }
        AddConc(rd, row.lines[0], conc);
        r = rd.Next("module", nullptr, "conc", "line");
        if (r == 1)
            r = ReadChain(rd, row.lines[0], conc, false);
        if (r == 4)
            line2 = true;
    }
    for (;;) {
        r = rd.Next("nports", "board", "ttyname", "status");
        if (r != 1)
            break;
        AddConc(rd, row.lines[1], conc);
        r = rd.Next("module", "board", "conc", "ttyname");
        if (r == 2 || r == 4)
            break;
        if (r == 1)
            ReadChain(rd, row.lines[1], conc, true);
    }
end:
    row.ports = rd.total;
    adapters++;
    name = rd.value2;
    if (rd.keytext.find("tty") != std::string::npos && r == 4)
        return 0;
    return rd.keytext == "board" || r == 4 ? 2 : 0;
}

} // namespace

void ReadTrvaConf(const std::string &path)
{
    File f(std::fopen(path.c_str(), "r"));
    if (!f)
        FatalError("Unable to open zel configuration file.", 39);
    ConfReader rd(f.get());
    if (rd.Next("board") != 1) {
        f.reset();
        FatalError(INVALID, 40);
    }
    std::string name = rd.value1;
    int r = 2;
    while (r == 2) {
        if (name.find("Yov") != std::string::npos)
            r = ReadYovBoard(rd, name);
        else if (name.find("TRV") != std::string::npos)
            r = ReadLineBoard(rd, name, BT_TRV);
        else if (name.find("K/Y") != std::string::npos)
            r = ReadLineBoard(rd, name, BT_KY);
        else
            break;
    }
}

void ReadYyConf(const std::string &path, int boardType)
{
    File f(std::fopen(path.c_str(), "r"));
    if (!f)
        FatalError("Unable to open zel configuration file.", 43);
    ConfReader rd(f.get());
    const int first = adapters;
    int number = 0;
    for (;;) {
        int r = rd.Next("board", "ttyname");
        if (r == 2)
            break;
        const std::string name = rd.value1;
        if (r != 1 || rd.Next("nports") != 1) {
            f.reset();
            FatalError(INVALID, 45);
        }
        BOARDROW &row = BoardRow(first + number);
        row.confname = name;
        row.ports = Number(rd.value1);
        row.BoardType = boardType;
        row.number = ++number;
    }
    const std::string tty = rd.value2;
    if (rd.Next("prname") != 1 || !ValidDevName(tty) || !ValidDevName(rd.value1)) {
        f.reset();
        FatalError(INVALID, 46);
    }
    for (int i = first; i < first + number; i++) {
        BoardRow(i).ttyprefix = tty;
        BoardRow(i).prnprefix = rd.value1;
    }
    adapters = first + number;
}
