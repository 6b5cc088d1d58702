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

/// JSON string literal for `s` (quotes and escapes included).
std::string jsonQuote(const std::string& s);
EventField field(const std::string& key, const std::string& value);
EventField field(const std::string& key, const char* value);
EventField field(const std::string& key, double value);
EventField field(const std::string& key, int value);
EventField field(const std::string& key, unsigned value);
EventField field(const std::string& key, bool value);
/// A field whose value is given as raw JSON (an array, an object).
EventField rawField(const std::string& key, const std::string& json);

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
