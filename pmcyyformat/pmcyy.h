// The Yy configuration list and its file format (pcyy, mcyy, Yt, Corvinth
// and 6400 boards): reader, writer and list queries.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "boardtypes.h"
#include "conflex.h"

// Kind part of a board (kind BNODE).
struct PMCBOARDPART {
    uint8_t code = 0;        // board type code
    bool hasType = false;
    int16_t io = 0;          // I/O port address
    bool hasIo = false;
    std::string ioText;      // as written in the file
    int32_t mem = 0;         // memory address, read as a signed number
    bool hasMem = false;
    std::string memText;     // as written in the file
    uint8_t nports = 0;
    bool hasNports = false;
};

// One node of the list: a board or a value node (kinds 5 to 15).
struct PMCNODE {
    PMCNODE *next = nullptr;
    int kind = 0;
    PMCBOARDPART board;
    VALUEPART value;
};

// Head of the list (a dummy of kind 0): each file's boards, then its values.
extern PMCNODE PmcList;

// The Yy keyword table (47 entries and the end entry).
extern const KEYWORD PmcKeyTable[];

// Lexer state of the Yy reader.
extern CONFLEX PmcLex;

// A new zero-filled node of that kind, not linked; null when memory is exhausted.
PMCNODE *PmcNewNode(int kind);
// Frees a node that has been unlinked from the list.
void PmcFreeNode(PMCNODE *node);
// Frees every node and empties the list (for tests and fuzzing; the programs
// keep their nodes until they end).
void PmcClearConf();
// Copies text into field; false when memory is exhausted.
[[nodiscard]] bool PmcStrSave(std::string &field, const std::string &text);
// Word of the first PmcKeyTable entry with code, "unknown" when none.
const char *PmcKeywordOf(int code);

// Reader. Appends the file's content to PmcList; true at config_end, false
// after one "parse, line %d: %s" message on err (standard error by default).
[[nodiscard]] bool PmcParseConf(std::istream &fp, std::ostream *err = nullptr);
const std::string *PmcGetToken(std::istream &fp);
int PmcNextKeyword(std::istream &fp, PMCNODE *tail, bool boardName = false);
void PmcParseErr(const std::string &text);
// True when the node holds what its kind needs; false after the message.
bool PmcCheckNode(PMCNODE *node);

// Writer: the first boards boards, then every value node; true when the
// stream took every line.
[[nodiscard]] bool PmcWriteConf(std::ostream &fp, int boards, const std::string &prefix,
                                const std::string &comment);
void PmcPutConfLine(std::ostream &fp, const std::string &text, const std::string &prefix,
                    const std::string &comment);

// List queries.
int PmcCountBoards();
std::optional<std::string> PmcTtyName();
std::optional<std::string> PmcPrName();
// The pcyy (mc false) and mcyy drivers' own device-name prefixes, for a file
// without a ttyname or prname line; the builds and the removal use them.
inline const char *PmcDefaultTty(bool mc) { return mc ? "ttym" : "ttyb"; }
inline const char *PmcDefaultPr(bool mc) { return mc ? "prm" : "prb"; }
