// Checks shared by the fuzz targets of the two configuration readers.
#pragma once

#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "conflex.h"

// Reads text with read(in, err): one message on a failure, none on success.
template <typename Reader>
bool CheckedRead(Reader read, const std::string &text)
{
    std::istringstream in(text);
    std::ostringstream err;  // keeps the fuzzer's log small
    const bool ok = read(in, &err);
    std::string msg = err.str();
    if (ok ? !msg.empty() : msg.compare(0, 12, "parse, line ") != 0)
        std::abort();
    return ok;
}

// What write(out, prefix, comment) makes of the list.
template <typename Writer>
std::string WrittenBy(Writer write, const std::string &prefix, const std::string &comment)
{
    std::ostringstream out;
    if (!write(out, prefix, comment))
        std::abort();
    return out.str();
}

// A prefix that reaches the list, and later paths and command lines, is
// always a safe word.
template <typename NODE>
void CheckValueSafe(const NODE *n)
{
    if (IsTextValueKind(n->kind) && !n->value.text.empty() && !ValidDevName(n->value.text))
        std::abort();
}
