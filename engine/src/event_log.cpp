#include "eng/event_log.h"

#include <cmath>
#include <cstdio>

namespace eng {

namespace {
struct LogState {
    FILE* file = nullptr;
    double time = 0;
    std::vector<std::string> lines;
};
LogState& state() {
    static LogState s;
    return s;
}

std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[64];
    // Virtual times and values read best with few digits; %.6g keeps 92.35 as 92.35.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}
}  // namespace

std::string jsonQuote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

EventField field(const std::string& key, const std::string& value) { return {key, jsonQuote(value)}; }
EventField field(const std::string& key, const char* value) { return {key, jsonQuote(value ? value : "")}; }
EventField field(const std::string& key, double value) { return {key, number(value)}; }
EventField field(const std::string& key, int value) { return {key, std::to_string(value)}; }
EventField field(const std::string& key, unsigned value) { return {key, std::to_string(value)}; }
EventField field(const std::string& key, bool value) { return {key, value ? "true" : "false"}; }
EventField rawField(const std::string& key, const std::string& json) { return {key, json}; }

bool EventLog::open(const std::string& path) {
    close();
    state().file = std::fopen(path.c_str(), "w");
    return state().file != nullptr;
}

void EventLog::close() {
    if (state().file) std::fclose(state().file);
    state().file = nullptr;
}

void EventLog::setTime(double seconds) { state().time = seconds; }
double EventLog::time() { return state().time; }

void EventLog::emit(const std::string& kind, std::initializer_list<EventField> fields) {
    emit(kind, std::vector<EventField>(fields));
}

void EventLog::emit(const std::string& kind, const std::vector<EventField>& fields) {
    // Round the stamp to the microsecond so 1/60 s steps print cleanly.
    double t = std::round(state().time * 1e6) / 1e6;
    std::string line = "{\"t\":" + number(t) + ",\"kind\":" + jsonQuote(kind);
    for (const EventField& f : fields) line += "," + jsonQuote(f.key) + ":" + f.json;
    line += "}";
    if (state().file) {
        std::fputs(line.c_str(), state().file);
        std::fputc('\n', state().file);
        std::fflush(state().file);
    }
    state().lines.push_back(std::move(line));
}

const std::vector<std::string>& EventLog::lines() { return state().lines; }
void EventLog::clearMemory() { state().lines.clear(); }

}  // namespace eng
