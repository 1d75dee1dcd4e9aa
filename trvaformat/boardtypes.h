// Board type codes: the numbers that name an adapter type in both
// configuration formats, the installers' forms and pictures, the driver
// builds and hux.
#pragma once

// Gives each adapter type a number and, in BoardTypeCode, one row of facts under that number. The
// rows repeat the numbers as plain figures, so an enumerator and its row have to be changed
// together. Board codes share one number space with the keyword codes of conflex.h, since the same
// lookups return both: they keep clear of 1, 2, 10 and 64 to 105, and of 0, which ends a keyword
// table. The readers store a code in 8 bits, so 255 is the ceiling. The range tests below look at
// the number alone and never at the table.
enum {
    BT_KY_ISA = 11,
    BT_KY_EISA = 12,
    BT_KY_MC = 13,
    BT_KY_PCI = 14,
    BT_TRV_ISA = 15,
    BT_TRV_EISA = 16,
    BT_TRV_MC = 17,
    BT_YOV_ISA = 18,
    BT_YOV_EISA = 19,
    BT_YOV_MC = 20,
    BT_TRV_PCI = 21,
    BT_YOV_PCI = 22,
    BT_YB2_ISA = 26,
    BT_YB4_ISA64K = 27,
    BT_YB4_ISA = 28,
    BT_YB8_ISA64K = 29,
    BT_YB8_ISA = 30,
    BT_YB16_ISA = 31,
    BT_YB2_MC = 34,
    BT_YB4_MC = 35,
    BT_YB8_MC = 36,
    BT_CORV_8 = 42,
    BT_CORV_16 = 43,
    BT_6400_2H = 44,
    BT_6400_4H = 45,
    BT_6400_8H = 46,
    BT_6400_16H = 47,
    BT_RAS_4 = 48,
    BT_RAS_8 = 49,
    BT_UMB_24_T1 = 50,
    BT_UMB_30_E1 = 51,
    BT_UMB_48_T1 = 52,
    BT_UMB_60_E1 = 53,
    BT_YT4_ISA = 106,
    BT_YT8_ISA = 107,
    BT_YT4_PCI = 108,
    BT_YT8_PCI = 109,
    BT_YT4_740_ISA = 110,
    BT_YT8_740_ISA = 111,
    BT_YT4_740_PCI = 112,
    BT_YT8_740_PCI = 113,
    BT_YT2_740_PCI = 114
};

// One adapter type: code, family, board, bus, whether each keyword table
// names it, and the configuration file of its family.
struct BOARDTYPE {
    // Equals the BT_ enumerator of the same type. The rows ascend by it but with gaps, so it is no
    // index: code 26 stands in the thirteenth row.
    int code;
    const char *family;
    // Not unique within a family: codes 106 and 108 both say 4t and differ only in bus.
    const char *board;
    const char *bus;
    // True for 11 to 22 and from 42 up. A type can be in both tables, as 42 is, or in neither, as
    // 27 and 29 are.
    bool inTrvaTable;
    bool inYyTable;
    // Depends on the bus as well as the family: Yb boards use PCYYCONF_FILE on ISA and
    // MCYYCONF_FILE on Micro Channel.
    const char *confFile;
};

// The rows hold pointers to these arrays, which last as long as the program.
constexpr char TRVACONF_FILE[] = "/etc/vorn/trva/trvaconf";
constexpr char PCYYCONF_FILE[] = "/etc/vorn/pcyy/pcyyconf";
constexpr char MCYYCONF_FILE[] = "/etc/vorn/mcyy/mcyyconf";
constexpr char CORVCONF_FILE[] = "/etc/vorn/trva/corvconf";
constexpr char SB6400CONF_FILE[] = "/etc/vorn/trva/sb6400conf";
constexpr char PCYTCONF_FILE[] = "/etc/vorn/trva/pcytconf";

// Every adapter type, in code order.
constexpr BOARDTYPE BoardTypeCode[] = {
    {11, "K/Y", "K/Y", "ISA", true, false, TRVACONF_FILE},
    {12, "K/Y", "K/Y", "EISA", true, false, TRVACONF_FILE},
    {13, "K/Y", "K/Y", "Micro Channel", true, false, TRVACONF_FILE},
    {14, "K/Y", "K/Y", "PCI", true, false, TRVACONF_FILE},
    {15, "TRV/Y", "TRV/Y", "ISA", true, false, TRVACONF_FILE},
    {16, "TRV/Y", "TRV/Y", "EISA", true, false, TRVACONF_FILE},
    {17, "TRV/Y", "TRV/Y", "Micro Channel", true, false, TRVACONF_FILE},
    {18, "Yov", "PC/Yov", "ISA", true, false, TRVACONF_FILE},
    {19, "Yov", "Yov", "EISA", true, false, TRVACONF_FILE},
    {20, "Yov", "Yov", "Micro Channel", true, false, TRVACONF_FILE},
    {21, "TRV/Y", "TRV/Y", "PCI", true, false, TRVACONF_FILE},
    {22, "Yov", "Yov", "PCI", true, false, TRVACONF_FILE},
    {26, "Yb", "2 ports, 8K window", "ISA", false, true, PCYYCONF_FILE},
    {27, "Yb", "4 ports, 64K window", "ISA", false, false, PCYYCONF_FILE},
    {28, "Yb", "4 ports, 8K window", "ISA", false, true, PCYYCONF_FILE},
    {29, "Yb", "8 ports, 64K window", "ISA", false, false, PCYYCONF_FILE},
    {30, "Yb", "8 ports, 8K window", "ISA", false, true, PCYYCONF_FILE},
    {31, "Yb", "16 ports, 64K window", "ISA", false, true, PCYYCONF_FILE},
    {34, "Yb", "2 ports", "Micro Channel", false, true, MCYYCONF_FILE},
    {35, "Yb", "4 ports", "Micro Channel", false, true, MCYYCONF_FILE},
    {36, "Yb", "8 ports", "Micro Channel", false, true, MCYYCONF_FILE},
    {42, "Corvinth", "Yw 8 ports", "PCI", true, true, CORVCONF_FILE},
    {43, "Corvinth", "Yw 16 ports", "PCI", true, true, CORVCONF_FILE},
    {44, "6400", "2h", "PCI", true, true, SB6400CONF_FILE},
    {45, "6400", "4h", "PCI", true, true, SB6400CONF_FILE},
    {46, "6400", "8h", "PCI", true, true, SB6400CONF_FILE},
    {47, "6400", "16h", "PCI", true, true, SB6400CONF_FILE},
    {48, "6400", "RAS 4 ports", "PCI", true, true, SB6400CONF_FILE},
    {49, "6400", "RAS 8 ports", "PCI", true, true, SB6400CONF_FILE},
    {50, "6400", "Umbrelix RAS 24, T1", "PCI", true, true, SB6400CONF_FILE},
    {51, "6400", "Umbrelix RAS 30, E1", "PCI", true, true, SB6400CONF_FILE},
    {52, "6400", "Umbrelix RAS 48, two T1", "PCI", true, true, SB6400CONF_FILE},
    {53, "6400", "Umbrelix RAS 60, two E1", "PCI", true, true, SB6400CONF_FILE},
    {106, "Yt", "4t", "ISA", true, true, PCYTCONF_FILE},
    {107, "Yt", "8t", "ISA", true, true, PCYTCONF_FILE},
    {108, "Yt", "4t", "PCI", true, true, PCYTCONF_FILE},
    {109, "Yt", "8t", "PCI", true, true, PCYTCONF_FILE},
    {110, "Yt", "4t 740", "ISA", true, true, PCYTCONF_FILE},
    {111, "Yt", "8t 740", "ISA", true, true, PCYTCONF_FILE},
    {112, "Yt", "4t 740", "PCI", true, true, PCYTCONF_FILE},
    {113, "Yt", "8t 740", "PCI", true, true, PCYTCONF_FILE},
    {114, "Yt", "2t 740", "PCI", true, true, PCYTCONF_FILE},
};

// Family ranges as code tests use them.
constexpr bool IsTrvaFamily(int code) { return code >= 11 && code <= 25; }
// Takes in 32 and 33, which have no row, so a true answer does not prove that a row exists.
constexpr bool IsYbFamily(int code) { return code >= 26 && code <= 36; }
constexpr bool IsCorvFamily(int code) { return code >= 42 && code <= 43; }
constexpr bool Is6400Family(int code) { return code >= 44 && code <= 53; }
// Reaches past the last row: 115 to 117 pass although the table ends at 114.
constexpr bool IsYtFamily(int code) { return code >= 106 && code <= 117; }
// Yov boards take modules directly and no lines.
constexpr bool IsYovBoard(int code)
{
    // Listed one by one because 21, the TRV/Y PCI board, lies between 20 and 22; a range from 18
    // to 22 would take it in.
    return code == BT_YOV_ISA || code == BT_YOV_EISA || code == BT_YOV_MC || code == BT_YOV_PCI;
}
// Boards with codes above 25 carry their ports on the board itself.
constexpr bool HasBoardPorts(int code) { return code > 25; }
