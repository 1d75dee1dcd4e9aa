// The TRVA configuration list and its file format: reader, writer, list
// queries and the driver's size settings.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "boardtypes.h"
#include "conflex.h"

// Kind part of a board (BNODE).
struct BOARDPART {
    uint8_t code = 0;        // board type code
    int16_t io = 0;          // I/O port address
    std::string ioText;      // the I/O address as written in the file
    uint32_t mem = 0;        // memory window address
    std::string memText;     // the memory address as written in the file
    uint8_t nports = 0;      // ports on the board itself (codes above 25)
    std::string method;      // Basic or Custom
    bool hasType = false;
    bool hasIo = false;
    bool hasMem = false;
    bool hasNports = false;
    bool hasMethod = false;
    std::array<uint8_t, 2> nconc{};  // concentrators on line 0 and on the later lines
    std::array<uint8_t, 2> nmod{};   // modules on line 0 (Yov: all) and on the later lines
    std::string status;      // "No" when read, "Yes" once configured
};

// Kind part of a synchronous line (LNODE).
struct LINEPART {
    std::string cable;
    bool hasCable = false;
    uint8_t speed = 0;       // line-speed code
    bool hasSpeed = false;
};

// Kind part of a concentrator (CNODE).
struct CONCPART {
    uint8_t model = 0;       // 65 ky, 66 trv
    std::string connect;
    uint8_t speed = 0;
    uint8_t nports = 0;
    char id = 0;             // TTY ID letter a to z
    bool hasModel = false;
    bool hasConnect = false;
    bool hasSpeed = false;
    bool hasNports = false;
    bool hasId = false;
};

// Kind part of a port module (MNODE).
struct MODPART {
    uint8_t type = 0;        // 68 ports, 73 modem
    uint8_t nports = 0;
    char id = 0;
    bool hasType = false;
    bool hasNports = false;
    bool hasId = false;
};

// One node of the list; only the part of its kind is used.
struct TRVANODE {
    TRVANODE *next = nullptr;
    int kind = 0;
    BOARDPART board;
    LINEPART line;
    CONCPART conc;
    MODPART module;
    VALUEPART value;
};

// The TTY ID letter of a concentrator or module record; 0 for a record
// without one and for every other kind.
char TtyIdLetter(const TRVANODE *n);

// Head of the list (a dummy of kind 0): each board with its lines,
// concentrators and modules, then the value nodes of its file.
extern TRVANODE ConfList;

// The TRVA keyword table (67 entries and the end entry).
extern const KEYWORD KeyTable[];

// Lexer state of the TRVA reader.
extern CONFLEX TrvaLex;
extern std::string &TokenBuf;
extern int &LineNo;
extern std::string &LastToken;

// A new zero-filled node of that kind, not linked; null when memory is
// exhausted. Nodes live until FreeNode or ClearConf.
TRVANODE *NewNode(int kind);
// Frees a node that has been unlinked from the list.
void FreeNode(TRVANODE *node);
// Frees every node and empties the list (for tests and fuzzing; the programs
// keep their nodes until they end).
void ClearConf();
// Copies text into field; false when memory is exhausted.
[[nodiscard]] bool StrSave(std::string &field, const std::string &text);
// Word of the first KeyTable entry with code, "unknown" when none.
const char *KeywordOf(int code);

// Reader. Appends the file's content to ConfList; true when config_end was
// reached, false after one "parse, line %d: %s" message on err (standard
// error by default). keepIds keeps id letters as read; without it a letter
// that is not one of ids (the usable TTY ID letters of the installer's scan)
// becomes the first of them.
[[nodiscard]] bool ParseConf(std::istream &fp, bool keepIds, std::ostream *err = nullptr,
                             const std::string &ids = "");
const std::string *GetToken(std::istream &fp);
// The code of the next keyword, or K_EOF. With boardName the one token right
// after board: a keyword, an old-style name (its type set on a board tail),
// or K_REFUSED after the message.
int NextKeyword(std::istream &fp, TRVANODE *tail, bool boardName = false);
void ParseErr(const std::string &text);
// True when the node holds what its kind needs; false after the message
// naming what it lacks.
bool CheckNode(TRVANODE *node);

// Writer: the whole list; true when the stream took every line.
[[nodiscard]] bool WriteConf(std::ostream &fp, const std::string &prefix, const std::string &comment);
void PutConfLine(std::ostream &fp, const std::string &text, const std::string &prefix,
                 const std::string &comment);

// List queries.
int CountBoards();
// Ports of the first boards boards of the list, their lines and modules.
int TotalPorts(int boards);
std::optional<std::string> TtyName(const std::string &family);
std::optional<std::string> CuName(const std::string &family);
std::optional<std::string> PrName(const std::string &family);

// Driver sizes: the list's value, overridden by TTYSZ / UNTSIZ or by the size
// file; an override is stored into the list. The lookups of the size file
// give nothing, and change nothing, when it cannot be read.
constexpr char TRVA_SIZE_FILE[] = "/etc/vorn/trva/trva.siz";
int TtySize();
int SchedSize();
std::optional<int> ChSize(const std::string &sizeFile = TRVA_SIZE_FILE);
std::optional<int> BoardSize(const std::string &sizeFile = TRVA_SIZE_FILE);
std::optional<int> F2200Size(const std::string &sizeFile = TRVA_SIZE_FILE);
std::optional<int> VpixSize(const std::string &sizeFile = TRVA_SIZE_FILE);
// The number of the last line of the size file that begins with key, 0 when
// none does; nothing when the file cannot be read (ReadFile with
// SIZE_FILE_MAX).
std::optional<int> SizeValue(const std::string &path, const std::string &key);
// The same over an open size file.
int SizeValueIn(std::istream &in, const std::string &key);
