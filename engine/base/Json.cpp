/*
 * Parses JSON text into rapidjson documents, reads values by type and writes them back as compact
 * text. The getters check a value's type before calling rapidjson's accessors, which assert on a
 * mismatch. The keyed getters go through getMember(), whose shared null for a miss is then read by
 * the plain getter as 0, false or "". parse() bounds size and nesting before rapidjson sees the
 * text, which also bounds how deep writeValue() recurses on a parsed document.
 */
#include "engine/base/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <limits>

namespace mv::json {
namespace {

// Created once and not freed, so a reference handed to a caller stays valid even during static
// destruction.
const Value& nullValue() {
    static const Value* v = new Value();
    return *v;
}

const Value& emptyArray() {
    static const Value* v = new Value(rapidjson::kArrayType);
    return *v;
}

template <typename Int>
Int clampDouble(double d) {
    // Casting a NaN or an out-of-range double to an integer is undefined, so these cases are
    // answered before the cast.
    if (std::isnan(d)) return 0;
    // The upper bound as a double rounds up for 64-bit types, so compare with >=.
    if (d >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    if (d <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<Int>(d);
}

void writeValue(rapidjson::Writer<rapidjson::StringBuffer>& w, const Value& v) {
    switch (v.GetType()) {
        case rapidjson::kNullType:
            w.Null();
            break;
        case rapidjson::kFalseType:
            w.Bool(false);
            break;
        case rapidjson::kTrueType:
            w.Bool(true);
            break;
        case rapidjson::kStringType:
            // The explicit length keeps a string with an embedded NUL whole.
            w.String(v.GetString(), v.GetStringLength());
            break;
        // Integer types are tried before double so that 5 is written as 5 and not 5.0, and large
        // 64-bit values keep all their digits. 3000000000 fails IsInt() and is written by the Uint
        // branch. By default rapidjson's writer refuses NaN and infinity, which would leave a key
        // without a value, hence the 0.
        case rapidjson::kNumberType:
            if (v.IsInt())
                w.Int(v.GetInt());
            else if (v.IsUint())
                w.Uint(v.GetUint());
            else if (v.IsInt64())
                w.Int64(v.GetInt64());
            else if (v.IsUint64())
                w.Uint64(v.GetUint64());
            else if (std::isfinite(v.GetDouble()))
                w.Double(v.GetDouble());
            else
                w.Int(0);
            break;
        case rapidjson::kArrayType:
            w.StartArray();
            for (const Value& e : v.GetArray()) writeValue(w, e);
            w.EndArray();
            break;
        case rapidjson::kObjectType:
            w.StartObject();
            for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
                w.Key(it->name.GetString(), it->name.GetStringLength());
                writeValue(w, it->value);
            }
            w.EndObject();
            break;
    }
}

// Nesting deeper than this is refused before parsing: copying, writing and freeing a value walk
// it recursively, so a hostile file must not reach them with a million levels.
bool nestingWithin(const char* data, size_t length, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < length; ++i) {
        char c = data[i];
        if (inString) {
            // Skipping the escaped character keeps \" from ending the string, so brackets after it
            // are still taken as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 200, the 200th open bracket passes and the 201st fails.
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            // Only depth is counted here; whether brackets pair up is left to the parser.
            --depth;
        }
    }
    return true;
}

}  // namespace

bool parse(Document& doc, const char* data, size_t length, size_t cap) {
    // Cleared first so that each failing return below leaves doc null.
    doc.SetNull();
    if (data == nullptr || length == 0 || length > cap) return false;
    if (!nestingWithin(data, length, kMaxDepth)) return false;
    // Parsing into a separate document keeps a half-built tree out of doc. Swap() exchanges the
    // allocators along with the values, so references to doc's own earlier allocator or contents
    // must not be used after success.
    Document parsed;
    parsed.Parse<rapidjson::kParseIterativeFlag>(data, length);
    if (parsed.HasParseError()) return false;
    doc.Swap(parsed);
    return true;
}

bool parse(Document& doc, const std::string& text, size_t cap) {
    return parse(doc, text.data(), text.size(), cap);
}

int getInt(const Value& v) {
    if (!v.IsNumber()) return 0;
    if (v.IsInt()) return v.GetInt();
    // Larger integers and fractions go through double and are clamped: 3000000000 gives
    // 2147483647.
    return clampDouble<int>(v.GetDouble());
}

int64_t getInt64(const Value& v) {
    if (!v.IsNumber()) return 0;
    if (v.IsInt64()) return v.GetInt64();
    // IsInt64() has already failed, so this number is above the int64_t maximum and needs no trip
    // through double.
    if (v.IsUint64()) return std::numeric_limits<int64_t>::max();
    return clampDouble<int64_t>(v.GetDouble());
}

double getDouble(const Value& v) {
    return v.IsNumber() ? v.GetDouble() : 0.0;
}

bool getBool(const Value& v) {
    return v.IsBool() && v.GetBool();
}

std::string getString(const Value& v) {
    return v.IsString() ? std::string(v.GetString(), v.GetStringLength()) : std::string();
}

bool hasMember(const Value& object, const char* key) {
    return object.IsObject() && key != nullptr && object.FindMember(key) != object.MemberEnd();
}

// The result points into object or at the shared null, so it is good only until object is changed
// or freed.
const Value& getMember(const Value& object, const char* key) {
    if (!object.IsObject() || key == nullptr) return nullValue();
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullValue() : it->value;
}

const Value& getArray(const Value& object, const char* key) {
    const Value& m = getMember(object, key);
    return m.IsArray() ? m : emptyArray();
}

// Returns null on a miss instead of the shared value, which must not be written to. Adding or
// removing members can invalidate the pointer.
Value* findMember(Value& object, const char* key) {
    if (!object.IsObject() || key == nullptr) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

int getInt(const Value& o, const char* k) {
    return getInt(getMember(o, k));
}
int64_t getInt64(const Value& o, const char* k) {
    return getInt64(getMember(o, k));
}
double getDouble(const Value& o, const char* k) {
    return getDouble(getMember(o, k));
}
bool getBool(const Value& o, const char* k) {
    return getBool(getMember(o, k));
}
std::string getString(const Value& o, const char* k) {
    return getString(getMember(o, k));
}

void deepCopy(Value& out, const Value& source, Allocator& allocator) {
    out.CopyFrom(source, allocator);
}

std::string toCompactString(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writeValue(writer, value);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace mv::json
