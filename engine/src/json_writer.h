// The one way the engine writes JSON: RapidJSON's Writer, with our rules for numbers and text.
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

namespace eng::json {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

/// Six significant digits, whole numbers without a fraction, null for NaN and infinities.
void number(Writer& w, double v);
/// The text as a JSON string; bytes that are not UTF-8 become U+FFFD.
void string(Writer& w, const std::string& s);
/// A member of the object being written: the key, then the value as JSON text.
void member(Writer& w, const std::string& key, const std::string& json);

}  // namespace eng::json
