// Board pictures of trvainst: a drawing of one board with its legend, shown
// until a key is pressed (F4 on the Board Configuration form, ShowBoard).
#pragma once

#include <string>

// PCI cards; name is the board type keyword ("Vorn_Sorrelband_K/Y_PCI", ...).
void showpci(const std::string &name);
// ISA boards: the I/O and memory address texts of the board record.
void showitrv(const std::string &io, const std::string &mem);
void showiky(const std::string &io, const std::string &mem);
void showipcv(const std::string &io, const std::string &mem);
// EISA boards: the memory address text.
void showetrv(const std::string &mem);
void showeky(const std::string &mem);
void showepcv(const std::string &mem);
// Micro Channel boards.
void showmtrv();
void showmky();
void showmpcv();

// The setting of switch SW1 for an I/O address text: four characters,
// switch 4 first, '1' for a switch that is on; "0000" for a text that is
// not one of the board's addresses (Yov boards use the addresses ending in 4).
std::string Sw1Setting(const std::string &io, bool yov);
