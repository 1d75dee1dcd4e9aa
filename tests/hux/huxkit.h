// Shared pieces of the hux terminal tests: installed boards, the hardware the
// drivers answer with, the files hux reads, and waits on the screen.
#pragma once

#include "boards.h"
#include "termtest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using termtest::Family;
using termtest::Sim;
using termtest::Term;

// A TRVA family of a TRV/Y PCI board (line 1: concentrator a with module b;
// line 2: concentrator c), a K/Y ISA board (line 1: concentrators d and e)
// and a Yov ISA board (modules f and g).
inline const char *MixedTrva()
{
    return "config_begin\n"
           "board\tVorn_Sorrelband_TRV/Y_PCI\n\tio 0x0\n\tmem 0x0\n\tmethod Custom\n\tstatus Yes\n"
           "\tline 0\n\t\tcable 8W/Direct\n\t\tspeed 74\n"
           "\t\tconc trv\n\t\t\tconnect 8W/Direct\n\t\t\tspeed 74\n\t\t\tnports 16\n\t\t\tid a\n"
           "\t\t\tmodule ports\n\t\t\t\tnports 16\n\t\t\t\tid b\n"
           "\tline 1\n\t\tcable 8W/Direct\n\t\tspeed 74\n"
           "\t\tconc trv\n\t\t\tconnect 8W/Direct\n\t\t\tspeed 74\n\t\t\tnports 16\n\t\t\tid c\n"
           "board\tVorn_Sorrelband_K/Y_ISA\n\tio 0x108\n\tmem 0xd0000\n\tmethod Basic\n\tstatus Yes\n"
           "\tline 0\n\t\tcable 8W/Direct\n\t\tspeed 14\n"
           "\t\tconc ky\n\t\t\tconnect 8W/Direct\n\t\t\tspeed 14\n\t\t\tnports 16\n\t\t\tid d\n"
           "\t\tconc ky\n\t\t\tconnect 8W/Direct\n\t\t\tspeed 14\n\t\t\tnports 8\n\t\t\tid e\n"
           "\tline 1\n\t\tcable 8W/Direct\n\t\tspeed 14\n"
           "board\tVorn_Sorrelband_Yov_ISA\n\tio 0x200\n\tmem 0xd8000\n\tmethod Basic\n\tstatus Yes\n"
           "\tmodule ports\n\t\tnports 16\n\t\tid f\n"
           "\tmodule modem\n\t\tnports 8\n\t\tid g\n"
           "ttyname tty\nprname pr\naltpin 0\nconfig_end\n";
}

inline const char *OneYb()
{
    return "config_begin\nboard\tVorn_Sorrelband_8b_ISA(EIA-232/RS-422)\n\tio 0x200\n\tmem 0xD0000\n"
           "\tnports 8\nttyname ttyi\nprname pri\naltpin 0\nconfig_end\n";
}

// Installs the families, then sets the hardware the drivers answer with.
inline void Boards(const Sim &sim, const std::vector<termtest::FamilyFile> &families,
                   const std::string &hardware)
{
    ASSERT_TRUE(termtest::InstallBoards(sim, families));
    sim.write("/etc/simsys/hardware", hardware);
}

// Waits until cond holds (the harness's wait, shown with the screen when it
// fails).
inline ::testing::AssertionResult WaitUntil(Term &t, const std::function<bool()> &cond)
{
    return t.waitUntil("the expected screen", cond);
}

// n cells of text from (r, c) of the screen (an empty cell reads as a blank).
inline std::string At(const Term &t, int r, int c, int n) { return t.cells(r, c, n); }

// The trace log's lines that begin with prefix.
inline std::vector<std::string> LogLines(const Sim &sim, const std::string &prefix,
                                         const std::string &log = "/etc/vorn/huxlog")
{
    std::vector<std::string> out;
    std::string text = sim.read(log);
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(line);
        if (nl == std::string::npos)
            break;
        at = nl + 1;
    }
    return out;
}

inline std::vector<std::string> Hux(const std::string &args = "")
{
    return {"/bin/sh", "-c", "exec /usr/bin/hux " + args};
}

// Terminal palette numbers of the colours as hux names them.
enum { BLACK = 0, RED = 1, GREEN = 2, BROWN = 3, BLUE = 4, MAGENTA = 5, CYAN = 6, WHITE = 7 };
