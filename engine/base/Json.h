#pragma once
// Safe reading and writing of JSON documents. Data files, note files, the player record and the
// settings store all come from outside the program, so nothing here trusts their shape: a missing
// member, a value of another type or a non-object reads as 0, false or "" and never asserts.
// Parsing is iterative (deep nesting cannot overflow the stack) and refuses absurdly large input.

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace mv::json {

using Value = rapidjson::Value;
using Document = rapidjson::Document;
using Allocator = rapidjson::Document::AllocatorType;

// Largest text parse() accepts. Every file the game reads is far smaller.
constexpr size_t kMaxParseBytes = 16u * 1024u * 1024u;
// Deepest nesting of arrays and objects parse() accepts.
constexpr int kMaxDepth = 200;

// Parses exactly `length` bytes into `doc`. On any error (also an empty or too large text) `doc`
// is left a null value and the result is false.
bool parse(Document& doc, const char* data, size_t length, size_t cap = kMaxParseBytes);
bool parse(Document& doc, const std::string& text, size_t cap = kMaxParseBytes);

// The value itself read as a type. Any number reads as int / int64 (truncated and clamped) and as
// double; a value of another type reads as 0, false or "".
int getInt(const Value& v);
int64_t getInt64(const Value& v);
double getDouble(const Value& v);
bool getBool(const Value& v);
std::string getString(const Value& v);

// A member of an object read as a type; a non-object or a missing member reads as 0, false, "".
int getInt(const Value& object, const char* key);
int64_t getInt64(const Value& object, const char* key);
double getDouble(const Value& object, const char* key);
bool getBool(const Value& object, const char* key);
std::string getString(const Value& object, const char* key);
inline int getInt(const Value& o, const std::string& k) {
    return getInt(o, k.c_str());
}
inline int64_t getInt64(const Value& o, const std::string& k) {
    return getInt64(o, k.c_str());
}
inline double getDouble(const Value& o, const std::string& k) {
    return getDouble(o, k.c_str());
}
inline bool getBool(const Value& o, const std::string& k) {
    return getBool(o, k.c_str());
}
inline std::string getString(const Value& o, const std::string& k) {
    return getString(o, k.c_str());
}

bool hasMember(const Value& object, const char* key);
// The member, or a shared null value when `object` is no object or has no such member.
const Value& getMember(const Value& object, const char* key);
// The member when it is an array, otherwise a shared empty array; safe to iterate either way.
const Value& getArray(const Value& object, const char* key);
// Mutable member when it exists, else null. For writers that replace values in place.
Value* findMember(Value& object, const char* key);

// Deep copy of `source` into `out`, allocated with `allocator` (the document that will own it).
void deepCopy(Value& out, const Value& source, Allocator& allocator);

// Compact text of a value. A NaN or infinite number is written as 0, so the text always parses.
std::string toCompactString(const Value& value);

}  // namespace mv::json
