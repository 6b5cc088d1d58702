/*
 * Builds events as single lines of JSON and sends them to a file, to a list in memory, or both.
 * The field functions turn each value into JSON text at once, and emit joins those texts behind
 * the time and kind without parsing them again. All calls share one LogState, and setTime supplies
 * the stamp for the events that follow. Nothing here takes a lock, so calls must not overlap.
 */
#include "eng/event_log.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "eng/base.h"
#include "eng/json_read.h"
#include "json_writer.h"

namespace eng {

// --- JSON values ---

namespace json {

// NaN and infinity have no JSON form and become null. Only six significant digits survive:
// 1234567.0 is written as 1234570. Whole results print without a fraction, and the 1e15 bound
// keeps the cast within int64_t.
void number(Writer& w, double v) {
    if (!std::isfinite(v)) {
        w.Null();
        return;
    }
    // Values set from floats print as they were typed; %.6g keeps 92.35 as 92.35.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    double rounded = std::strtod(buf, nullptr);
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15)
        w.Int64(static_cast<int64_t>(rounded));
    else
        w.Double(rounded);
}

namespace {
// Length of the valid UTF-8 sequence starting at s[i], or 0 if none starts there.
size_t utf8Sequence(const std::string& s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if (n == 3 && c == 0xe0 && byte(i + 1) < 0xa0) return 0;
    // ed a0 80 would spell the surrogate U+D800. In the same way f4 90 80 80, turned down below,
    // would spell U+110000.
    if (n == 3 && c == 0xed && byte(i + 1) >= 0xa0) return 0;
    if (n == 4 && c == 0xf0 && byte(i + 1) < 0x90) return 0;
    if (n == 4 && c == 0xf4 && byte(i + 1) >= 0x90) return 0;
    return n;
}
}  // namespace

// A byte that starts no accepted sequence becomes one U+FFFD and the scan moves on by one byte, so
// the text after it survives: 61 80 62 gives a, U+FFFD, b.
void string(Writer& w, const std::string& s) {
    std::string clean;
    clean.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8Sequence(s, i);
        if (n == 0) {
            clean += "\xef\xbf\xbd";
            ++i;
        } else {
            clean.append(s, i, n);
            i += n;
        }
    }
    w.String(clean.c_str(), static_cast<rapidjson::SizeType>(clean.size()));
}

// RawValue copies the text unchecked, so `json` must already be one complete JSON value.
void member(Writer& w, const std::string& key, const std::string& json) {
    string(w, key);
    w.RawValue(json.c_str(), json.size(), rapidjson::kObjectType);
}

}  // namespace json

namespace {

struct LogState {
    FILE* file = nullptr;
    bool writeFailed = false;  // some line did not reach the file
    double time = 0;
    std::vector<std::string> lines;
    // 0 keeps no lines, which is the state until keepLines or clearMemory is called.
    size_t keep = 0;
    bool keepSet = false;
    unsigned long long emitted = 0;
};
LogState& state() {
    static LogState s;
    return s;
}

template <typename Write>
std::string encode(Write write) {
    rapidjson::StringBuffer buffer;
    json::Writer w(buffer);
    write(w);
    return buffer.GetString();
}

}  // namespace

std::string jsonQuote(const std::string& s) {
    return encode([&](json::Writer& w) { json::string(w, s); });
}

EventField field(const std::string& key, const std::string& value) {
    return {key, jsonQuote(value)};
}
// Without this overload a string literal would convert to bool rather than std::string, and be
// logged as true.
EventField field(const std::string& key, const char* value) {
    return {key, jsonQuote(value ? value : "")};
}
EventField field(const std::string& key, double value) {
    return {key, encode([&](json::Writer& w) { json::number(w, value); })};
}
EventField field(const std::string& key, int value) {
    return {key, encode([&](json::Writer& w) { w.Int(value); })};
}
EventField field(const std::string& key, unsigned value) {
    return {key, encode([&](json::Writer& w) { w.Uint(value); })};
}
EventField field(const std::string& key, bool value) {
    return {key, encode([&](json::Writer& w) { w.Bool(value); })};
}
EventField field(const std::string& key, std::initializer_list<double> numbers) {
    return field(key, std::vector<double>(numbers));
}
EventField field(const std::string& key, const std::vector<double>& numbers) {
    return {key, encode([&](json::Writer& w) {
                w.StartArray();
                for (double v : numbers) json::number(w, v);
                w.EndArray();
            })};
}

// Text that does not parse is logged and replaced by null, so one bad value cannot spoil the whole
// line.
EventField rawField(const std::string& key, const std::string& json) {
    rapidjson::Document d;
    std::string error;
    if (!parseJson(json, d, error)) {
        log("event field %s is not JSON (%s): %.200s", key.c_str(), error.c_str(), json.c_str());
        return {key, "null"};
    }
    // Written again, so the line holds the value in one compact form.
    return {key, encode([&](json::Writer& w) { d.Accept(w); })};
}

std::string jsonObject(const std::vector<EventField>& fields) {
    return encode([&](json::Writer& w) {
        w.StartObject();
        for (const EventField& f : fields) json::member(w, f.key, f.json);
        w.EndObject();
    });
}

// --- The log ---

bool EventLog::open(const std::string& path) {
    // This drops the result for the former file; call close first if it matters.
    close();
    state().file = std::fopen(path.c_str(), "w");
    state().writeFailed = false;
    return state().file != nullptr;
}

// True if every line since open reached the file, and also when none is open. fclose counts too,
// as it can report a late write error.
bool EventLog::close() {
    bool ok = !state().writeFailed;
    if (state().file && std::fclose(state().file) != 0) ok = false;
    state().file = nullptr;
    state().writeFailed = false;
    return ok;
}

void EventLog::setTime(double seconds) {
    state().time = seconds;
}
double EventLog::time() {
    return state().time;
}

void EventLog::emit(const std::string& kind, std::initializer_list<EventField> fields) {
    emit(kind, std::vector<EventField>(fields));
}

// A time of 1/60 is stamped 0.016667, and 2.0 is stamped 2. Keys are not compared, so a field
// named "t" or "kind" would appear twice.
void EventLog::emit(const std::string& kind, const std::vector<EventField>& fields) {
    // Round the stamp to the microsecond so 1/60 s steps print cleanly.
    double t = std::round(state().time * 1e6) / 1e6;
    std::string line = encode([&](json::Writer& w) {
        w.StartObject();
        w.Key("t");
        if (t == std::floor(t))
            w.Int64(static_cast<int64_t>(t));
        else
            w.Double(t);
        w.Key("kind");
        json::string(w, kind);
        for (const EventField& f : fields) json::member(w, f.key, f.json);
        w.EndObject();
    });
    // Flushed per line, so the events before a crash are in the file. A failure is remembered for
    // close to report.
    if (state().file) {
        if (std::fputs(line.c_str(), state().file) == EOF || std::fputc('\n', state().file) == EOF ||
            std::fflush(state().file) != 0)
            state().writeFailed = true;
    }
    LogState& st = state();
    ++st.emitted;
    if (st.keep == 0) return;
    // Trimmed in halves, so dropping the oldest costs little per line.
    if (st.lines.size() >= st.keep) {
        // With keep at 1000, the 1001st line first drops 500, leaving 501 after the push. The list
        // never exceeds keep, but may hold fewer.
        const size_t drop = st.lines.size() - st.keep / 2;
        st.lines.erase(st.lines.begin(), st.lines.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    st.lines.push_back(std::move(line));
}

// Refers to the live list, so a later emit, keepLines or clearMemory changes what the caller sees.
const std::vector<std::string>& EventLog::lines() {
    return state().lines;
}
void EventLog::keepLines(size_t maxLines) {
    LogState& st = state();
    st.keep = maxLines;
    st.keepSet = true;
    if (maxLines == 0) {
        // The swap gives the memory back, which clear alone would not.
        std::vector<std::string>().swap(st.lines);
    } else if (st.lines.size() > maxLines) {
        st.lines.erase(st.lines.begin(), st.lines.end() - static_cast<std::ptrdiff_t>(maxLines));
    }
}
// Counts lines that were dropped or never kept too, and clearMemory does not reset it.
unsigned long long EventLog::emittedCount() {
    return state().emitted;
}
size_t EventLog::keptLinesBound() {
    return state().keep;
}
void EventLog::clearMemory() {
    LogState& st = state();
    st.lines.clear();
    // A bound chosen through keepLines stays, even 0; otherwise this call turns keeping on.
    if (!st.keepSet) st.keep = kDefaultKeptLines;
}

}  // namespace eng
