/*
 * Wraps RapidJSON so that odd input yields defaults instead of failed assertions. Text is checked
 * for size and nesting before it is parsed, and a document is replaced only by a complete parse.
 * Readers taking a key go through getMember, whose shared null value makes a missing key, a wrong
 * type and a non-object end in the same default. On the way out, writeValue sends strings and keys
 * through Writer, which mends broken UTF-8 using the sequence scanner shared by isValidUtf8 and
 * validUtf8.
 */
#include "engine/base/Json.h"

#include <rapidjson/error/en.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace mv::json {
namespace {

// Made on first use and never freed, so references handed out stay valid even during shutdown.
const Value& nullValue() {
    static const Value* v = new Value();
    return *v;
}

const Value& emptyArray() {
    static const Value* v = new Value(rapidjson::kArrayType);
    return *v;
}

// Casting a double that does not fit an integer type is undefined in C++, so the ends are pinned
// first. For int, 1e10 gives 2147483647, 2.9 gives 2 and NaN gives 0.
template <typename Int>
Int clampDouble(double d) {
    if (std::isnan(d)) return 0;
    // The upper bound as a double rounds up for 64-bit types, so compare with >=.
    if (d >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    if (d <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    return static_cast<Int>(d);
}

void writeValue(Writer& w, const Value& v) {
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
            w.String(v.GetString(), v.GetStringLength());
            break;
        case rapidjson::kNumberType:
            // Integer types are tried before double so that large 64-bit values keep all their
            // digits. JSON has no infinity or NaN, so those are written as 0.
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
            // The byte after a backslash is skipped, so an escaped quote does not end the string
            // and brackets inside strings are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take the depth below zero; the parser refuses such text
            // afterwards.
            --depth;
        }
    }
    return true;
}

}  // namespace

bool parse(Document& doc, const char* data, size_t length, size_t cap) {
    // Cleared first, so after a failure doc is null and holds nothing from an earlier parse.
    doc.SetNull();
    if (data == nullptr || length == 0 || length > cap) return false;
    if (!nestingWithin(data, length, kMaxDepth)) return false;
    Document parsed;
    // The iterative parser keeps its state on its own heap stack, so nesting does not use up the
    // call stack. Parsing into a separate document keeps a half-read one out of doc.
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
    // Whole numbers too big for int come here as well: 3000000000 becomes 2147483647.
    return clampDouble<int>(v.GetDouble());
}

int64_t getInt64(const Value& v) {
    if (!v.IsNumber()) return 0;
    if (v.IsInt64()) return v.GetInt64();
    // Values that fit were returned above, so an unsigned one here is beyond the int64_t maximum.
    if (v.IsUint64()) return std::numeric_limits<int64_t>::max();
    return clampDouble<int64_t>(v.GetDouble());
}

double getDouble(const Value& v) {
    return v.IsNumber() ? v.GetDouble() : 0.0;
}

// Only a real true counts; the number 1 and the string "true" read as false.
bool getBool(const Value& v) {
    return v.IsBool() && v.GetBool();
}

// Built with the stored length, so a NUL character inside the string does not cut it short.
std::string getString(const Value& v) {
    return v.IsString() ? std::string(v.GetString(), v.GetStringLength()) : std::string();
}

// Tells a key holding null from a missing key, which getMember answers alike.
bool hasMember(const Value& object, const char* key) {
    return object.IsObject() && key != nullptr && object.FindMember(key) != object.MemberEnd();
}

const Value& getMember(const Value& object, const char* key) {
    if (!object.IsObject() || key == nullptr) return nullValue();
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullValue() : it->value;
}

const Value& getArray(const Value& object, const char* key) {
    const Value& m = getMember(object, key);
    return m.IsArray() ? m : emptyArray();
}

// The pointer leads into object itself, so adding or removing members there can make it stale.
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

// The copy takes its memory from allocator, which must therefore outlive out.
void deepCopy(Value& out, const Value& source, Allocator& allocator) {
    out.CopyFrom(source, allocator);
}

std::string toCompactString(const Value& value) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writeValue(writer, value);
    return std::string(buffer.GetString(), buffer.GetSize());
}

namespace {

// The length of the well-formed sequence that starts at `p` (at most `left` bytes on), or 0 with
// `bad` set to how many bytes form the longest start of one that went wrong (at least 1).
size_t sequenceAt(const unsigned char* p, size_t left, size_t& bad) {
    const unsigned char b = p[0];
    bad = 1;
    if (b < 0x80) return 1;
    size_t need;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        need = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 3;
        if (b == 0xE0) lo = 0xA0;  // shorter forms are overlong
        if (b == 0xED) hi = 0x9F;  // above are the surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 4;
        if (b == 0xF0) lo = 0x90;  // overlong
        if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;  // a continuation byte, C0, C1 or F5..FF: never a first byte
    }
    for (size_t i = 1; i < need; ++i) {
        if (i >= left) return 0;  // cut short
        const unsigned char c = p[i];
        // Only the second byte has a narrowed range. E0 80 fails because lo is A0, while E1 80
        // passes this step.
        if (c < (i == 1 ? lo : 0x80) || c > (i == 1 ? hi : 0xBF)) return 0;
        // Counts the bytes accepted so far: E2 82 41 fails at 41 with bad 2, so the caller resumes
        // at 41 and keeps the letter.
        bad = i + 1;
    }
    return need;
}

}  // namespace

bool isValidUtf8(const char* data, size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    size_t bad = 0;
    for (size_t i = 0; i < length;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t n = sequenceAt(p + i, length - i, bad);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Each broken stretch becomes one replacement character: E2 82 41 turns into U+FFFD followed by
// "A". A single bad byte grows to three, so the result can be longer than the input.
std::string validUtf8(const char* data, size_t length) {
    static const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
    std::string out;
    out.reserve(length);
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    size_t bad = 0;
    for (size_t i = 0; i < length;) {
        const size_t n = sequenceAt(p + i, length - i, bad);
        if (n == 0) {
            out += kReplacement;
            // bad is at least 1, so the loop moves forward even on a byte that cannot start a
            // sequence.
            i += bad;
        } else {
            out.append(data + i, n);
            i += n;
        }
    }
    return out;
}

rapidjson::SizeType Writer::length(const char* str) {
    return str ? static_cast<rapidjson::SizeType>(std::strlen(str)) : 0;
}

// Null is written as an empty string. Valid text passes through without an extra string being
// built; mended text lives only in this call, hence the request to copy.
bool Writer::String(const char* str, rapidjson::SizeType length, bool copy) {
    if (str == nullptr) return Base::String("", 0, copy);
    if (isValidUtf8(str, length)) return Base::String(str, length, copy);
    const std::string mended = validUtf8(str, length);
    return Base::String(mended.data(), static_cast<rapidjson::SizeType>(mended.size()), true);
}

// Keys are mended like strings, so two different broken keys, such as the single bytes FE and FF,
// can come out the same.
bool Writer::Key(const char* str, rapidjson::SizeType length, bool copy) {
    if (str == nullptr) return Base::Key("", 0, copy);
    if (isValidUtf8(str, length)) return Base::Key(str, length, copy);
    const std::string mended = validUtf8(str, length);
    return Base::Key(mended.data(), static_cast<rapidjson::SizeType>(mended.size()), true);
}

}  // namespace mv::json
