// The stored settings' text form, apart from the file it lives in (the store and its fuzzer).
#pragma once

#include <map>
#include <string>

namespace eng::settings_text {

/// The header line, one "key=value" line per entry (escaped), then the end line.
std::string serialize(const std::map<std::string, std::string>& entries, const std::string& header);
/// Parses a whole file written by serialize; on failure `error` names the first problem and
/// `entries` may hold part of what was read.
bool parse(const std::string& text, const std::string& header, std::map<std::string, std::string>& entries,
           std::string& error);

}  // namespace eng::settings_text
