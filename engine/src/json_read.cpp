#include "eng/json_read.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cstring>
#include <vector>

namespace eng {

namespace {

// Builds values as the reader reports them. Open arrays and objects wait on a std::vector, so
// no RapidJSON stack is ever used: strings are read in place (the reader's stack stays empty)
// and numbers without full precision never touch it.
class Builder {
public:
    Builder(rapidjson::Document::AllocatorType& alloc, int maxDepth) : alloc_(alloc), maxDepth_(maxDepth) {}

    bool Null() { return add(rapidjson::Value()); }
    bool Bool(bool b) { return add(rapidjson::Value(b)); }
    bool Int(int i) { return add(rapidjson::Value(i)); }
    bool Uint(unsigned u) { return add(rapidjson::Value(u)); }
    bool Int64(int64_t i) { return add(rapidjson::Value(i)); }
    bool Uint64(uint64_t u) { return add(rapidjson::Value(u)); }
    bool Double(double d) { return add(rapidjson::Value(d)); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* s, rapidjson::SizeType n, bool) { return add(rapidjson::Value(s, n, alloc_)); }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        open_.back().key = rapidjson::Value(s, n, alloc_);
        return true;
    }
    bool StartObject() { return start(rapidjson::kObjectType); }
    bool StartArray() { return start(rapidjson::kArrayType); }
    bool EndObject(rapidjson::SizeType) { return end(); }
    bool EndArray(rapidjson::SizeType) { return end(); }

    bool tooDeep() const { return tooDeep_; }
    rapidjson::Value root;

private:
    struct Open {
        rapidjson::Value value;
        rapidjson::Value key;
    };

    bool start(rapidjson::Type type) {
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        open_.push_back(Open{rapidjson::Value(type), rapidjson::Value()});
        return true;
    }
    bool end() {
        rapidjson::Value done(std::move(open_.back().value));
        open_.pop_back();
        return add(std::move(done));
    }
    bool add(rapidjson::Value&& v) {
        if (open_.empty()) {
            root = std::move(v);
            return true;
        }
        Open& top = open_.back();
        if (top.value.IsArray())
            top.value.PushBack(v, alloc_);
        else
            top.value.AddMember(top.key, v, alloc_);
        return true;
    }

    rapidjson::Document::AllocatorType& alloc_;
    int maxDepth_;
    bool tooDeep_ = false;
    std::vector<Open> open_;
};

}  // namespace

bool parseJson(const char* data, size_t size, rapidjson::Document& doc, std::string& error, int maxDepth) {
    doc.SetNull();
    // Read in place, so the reader needs a writable copy ended by a zero byte; a zero byte is
    // never valid JSON, so one inside the text is refused before it could end the copy early.
    if (std::memchr(data, '\0', size)) {
        error = "a zero byte at offset " +
                std::to_string(static_cast<const char*>(std::memchr(data, '\0', size)) - data);
        return false;
    }
    std::vector<char> copy(size + 1, '\0');
    if (size) std::memcpy(copy.data(), data, size);
    Builder builder(doc.GetAllocator(), maxDepth);
    rapidjson::InsituStringStream in(copy.data());
    rapidjson::Reader reader;
    rapidjson::ParseResult r = reader.Parse<rapidjson::kParseInsituFlag>(in, builder);
    if (!r) {
        error = builder.tooDeep() ? "nested deeper than " + std::to_string(maxDepth) + " levels"
                                  : std::string(rapidjson::GetParseError_En(r.Code()));
        error += " at offset " + std::to_string(r.Offset());
        return false;
    }
    static_cast<rapidjson::Value&>(doc).Swap(builder.root);
    return true;
}

}  // namespace eng
