// Reading JSON text into a RapidJSON document without RapidJSON's own document builder, whose
// internal stack starts as a null pointer and is offset before its first allocation (undefined
// behaviour that clang's sanitizer reports on every parse). Nesting is bounded, so a hostile
// text cannot exhaust the thread's stack either.
#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace eng {

constexpr int kJsonMaxDepth = 64;

/// Parses `size` bytes of `data` (strict JSON, one value) into `doc`, whose allocator holds
/// every value. On failure `doc` is null and `error` says what and where.
bool parseJson(const char* data, size_t size, rapidjson::Document& doc, std::string& error,
               int maxDepth = kJsonMaxDepth);
inline bool parseJson(const std::string& text, rapidjson::Document& doc, std::string& error,
                      int maxDepth = kJsonMaxDepth) {
    return parseJson(text.data(), text.size(), doc, error, maxDepth);
}

}  // namespace eng
