// System identification: whether the running system is OpenServer 5, and
// its release text.
#pragma once

#include <optional>
#include <string>

bool IsOpenServer5();
// The release text of the running system (at most 16 characters, as the
// system-information call gives it), or nullopt when the call fails. Takes
// the place of the buffer and length form: callers look for "3.2v2" in it.
std::optional<std::string> GetOsRelease();
