// Text helpers: printf-style formatting into a string, and a text without
// its trailing blanks.
#pragma once

#include <string>

// printf-style formatting into a string; checked by the compiler as printf is.
std::string Fmt(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Without its trailing blanks (form fields are blank-filled).
std::string Trim(const std::string &text);
