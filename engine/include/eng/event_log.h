// The runner's event log: one JSON object per line for every audio call, scene replacement,
// host call, analytics call and message box, each stamped with the virtual time "t".
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace eng {

// One "key": value pair; `json` is the value already encoded as JSON.
struct EventField {
    std::string key;
    std::string json;
};

/// JSON string literal for `s` (quotes and escapes included; invalid UTF-8 bytes become U+FFFD).
std::string jsonQuote(const std::string& s);
EventField field(const std::string& key, const std::string& value);
EventField field(const std::string& key, const char* value);
/// Numbers keep six significant digits, so float values read as they were set (0.35, not
/// 0.3499999940395355); whole numbers are written without a fraction.
EventField field(const std::string& key, double value);
EventField field(const std::string& key, int value);
EventField field(const std::string& key, unsigned value);
EventField field(const std::string& key, bool value);
/// An array of numbers, written as field(key, double) writes each.
EventField field(const std::string& key, std::initializer_list<double> numbers);
EventField field(const std::string& key, const std::vector<double>& numbers);
/// A field whose value is given as JSON (an array, an object); text that is not JSON is
/// logged and written as null, so one bad caller cannot break a line.
EventField rawField(const std::string& key, const std::string& json);
/// The fields as one JSON object, in order.
std::string jsonObject(const std::vector<EventField>& fields);

class EventLog {
public:
    /// Start writing lines to `path` (truncates it). Returns false if it cannot be opened.
    static bool open(const std::string& path);
    static void close();
    /// The virtual time stamped on every event from now on (the director keeps it current).
    static void setTime(double seconds);
    static double time();
    /// Records {"t":..,"kind":kind, fields...}. Always kept in memory; written when open.
    static void emit(const std::string& kind, std::initializer_list<EventField> fields);
    static void emit(const std::string& kind, const std::vector<EventField>& fields);
    /// Lines recorded so far (for tests and the runner's checks).
    static const std::vector<std::string>& lines();
    static void clearMemory();
};

}  // namespace eng
