// Shared pieces of the pmcyyinst terminal tests.
#pragma once

#include "termtest.h"

#include <string>

// The simulated machine made a Micro Channel one, so the maker's mcyy files
// are there besides the default family files of a fresh system.
inline void FamilyFiles(const termtest::Sim &sim) { sim.setting("bus", "mca"); }
