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
    /// Stops writing; false when a line could not be written (a full disk) or the file not closed.
    static bool close();
    /// The virtual time stamped on every event from now on (the director keeps it current).
    static void setTime(double seconds);
    static double time();
    /// Records {"t":..,"kind":kind, fields...}: written when open, kept in memory only while
    /// a caller keeps lines (below).
    static void emit(const std::string& kind, std::initializer_list<EventField> fields);
    static void emit(const std::string& kind, const std::vector<EventField>& fields);
    /// Lines kept since memory was last cleared (tests). A long run keeps none: nothing is kept
    /// until keepLines or clearMemory asks for it.
    static const std::vector<std::string>& lines();
    /// Keeps at most `maxLines` lines in memory from now on, the newest (0: keep none). Past
    /// the bound the oldest are dropped, so a test's own recent lines are always there.
    static void keepLines(size_t maxLines);
    static size_t keptLinesBound();
    /// Empties the memory and keeps lines from now on (the default bound unless keepLines set
    /// another): every test that reads lines() starts here.
    static void clearMemory();
    static constexpr size_t kDefaultKeptLines = 100000;
    /// Lines emitted since the process started, kept or not (a cheap sign of life).
    static unsigned long long emittedCount();
};

}  // namespace eng
