// The init-table merge of a driver package: the package's new init file
// merged with the one installed, and the reading of a table in pieces.
#pragma once

#include <string>
#include <vector>

// The new init file is folder/Init (the package's work folder), the merge
// result folder/Init.vorn. The installed file is /etc/conf/init.d/drv, or
// `kept` when given (its copy kept before the old package was taken out).
int edit_init(const std::string &drv, const std::string &folder, const std::string &kept = "");
// Reads the file (ReadFile with SYSTEM_TABLE_MAX) in pieces of at most 100
// characters (each line with its newline, longer lines in pieces), at most
// 3136; the number read, 0 when the file cannot be read.
int ReadLines(const std::string &path, std::vector<std::string> &lines);
