#pragma once
// Safe reading and writing of JSON documents. Data files, note files, the player record and the
// settings store all come from outside the program, so nothing here trusts their shape: a missing
// member, a value of another type or a non-object reads as 0, false or "" and never asserts.
// Parsing is iterative (deep nesting cannot overflow the stack) and refuses absurdly large input.

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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

// Compact text of a value. A NaN or infinite number is written as 0 and text that is no UTF-8 is
// mended (see Writer), so the text always parses as JSON.
std::string toCompactString(const Value& value);

// Whether `length` bytes are well-formed UTF-8 (no overlong form, no surrogate, nothing above
// U+10FFFF, no sequence cut short).
bool isValidUtf8(const char* data, size_t length);
// The bytes with every ill-formed sequence replaced by U+FFFD, one for each maximal part that
// could have begun a character (as Unicode recommends); well-formed text comes back unchanged.
std::string validUtf8(const char* data, size_t length);

// A JSON writer whose strings and keys are always valid UTF-8: files and answers the game writes
// stay JSON whatever bytes came in (a damaged record, a driver command).
class Writer : public rapidjson::Writer<rapidjson::StringBuffer> {
public:
    using Base = rapidjson::Writer<rapidjson::StringBuffer>;
    explicit Writer(rapidjson::StringBuffer& buffer) : Base(buffer) {}

    bool String(const char* str, rapidjson::SizeType length, bool copy = false);
    bool String(const char* str) { return String(str, length(str)); }
    bool String(const std::string& str) { return String(str.data(), size(str)); }
    bool Key(const char* str, rapidjson::SizeType length, bool copy = false);
    bool Key(const char* str) { return Key(str, length(str)); }
    bool Key(const std::string& str) { return Key(str.data(), size(str)); }

private:
    static rapidjson::SizeType length(const char* str);
    static rapidjson::SizeType size(const std::string& str) {
        return static_cast<rapidjson::SizeType>(str.size());
    }
};

}  // namespace mv::json
