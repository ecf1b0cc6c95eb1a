/*
 * Pins down the JSON helpers on top of RapidJSON: forgiving reads, bounded parsing, compact
 * writing, deep copies and UTF-8 repair. The tests share no state; those that only need a ready
 * document build it through one small helper, while the parsing limits are tested by direct calls.
 * Most tests walk a table of cases under SCOPED_TRACE, so a failure names its row. Text that is
 * written out is parsed again where its validity matters, the last time by RapidJSON's own
 * validating parser instead of the helper under test.
 */
#include "engine/base/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace mv;

namespace {

// Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns a
// document. After a refused text the caller goes on with a null document.
json::Document parsed(const std::string& text) {
    json::Document d;
    EXPECT_TRUE(json::parse(d, text)) << text;
    return d;
}

}  // namespace

TEST(PlatformJson, AccessorsReadMissingAndMistypedValuesAsDefaults) {
    json::Document d =
        parsed(R"({"i":7,"big":1e12,"neg":-3.9,"d":2.5,"b":true,"s":"hi","arr":[1],"o":{"x":1},)"
               R"("i64":5000000000,"numstr":"12"})");
    // Each row gives what all five accessors must answer for one key, whatever its real type.
    // Numbers are cut toward zero (-3.9 gives -3) and held to the target's range: 1e12 becomes the
    // largest int but fits int64 whole. Nothing is converted between kinds, so true is not 1 and
    // "12" is not 12.
    struct Case {
        const char* key;
        int i;
        int64_t i64;
        double d;
        bool b;
        const char* s;
    } cases[] = {
        {"i", 7, 7, 7.0, false, ""},
        {"big", std::numeric_limits<int>::max(), 1000000000000LL, 1e12, false, ""},
        {"neg", -3, -3, -3.9, false, ""},
        {"d", 2, 2, 2.5, false, ""},
        {"b", 0, 0, 0.0, true, ""},
        {"s", 0, 0, 0.0, false, "hi"},
        {"arr", 0, 0, 0.0, false, ""},
        {"o", 0, 0, 0.0, false, ""},
        {"i64", std::numeric_limits<int>::max(), 5000000000LL, 5e9, false, ""},
        {"numstr", 0, 0, 0.0, false, "12"},
        {"missing", 0, 0, 0.0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(json::getInt(d, c.key), c.i);
        EXPECT_EQ(json::getInt64(d, c.key), c.i64);
        EXPECT_DOUBLE_EQ(json::getDouble(d, c.key), c.d);
        EXPECT_EQ(json::getBool(d, c.key), c.b);
        EXPECT_EQ(json::getString(d, c.key), c.s);
    }
    // A non-object container answers every member read with the default, never an assertion.
    json::Document arr = parsed("[1,2]");
    EXPECT_EQ(json::getInt(arr, "x"), 0);
    EXPECT_FALSE(json::hasMember(arr, "x"));
    EXPECT_TRUE(json::getMember(arr, "x").IsNull());
    // A member of the wrong type comes back as an empty array, not null, so a caller can loop over
    // it unchecked.
    EXPECT_TRUE(json::getArray(d, "o").IsArray());
    EXPECT_EQ(json::getArray(d, "o").Size(), 0u);
    EXPECT_EQ(json::getArray(d, "arr").Size(), 1u);
}

TEST(PlatformJson, ParseRefusesBadInputAndLeavesNull) {
    // One bracket past the limit against exactly the limit: the depth bound is inclusive.
    std::string deep(json::kMaxDepth + 1, '[');
    deep += std::string(json::kMaxDepth + 1, ']');
    std::string fine(json::kMaxDepth, '[');
    fine += std::string(json::kMaxDepth, ']');
    struct Case {
        std::string text;
        // Longest text accepted, in bytes and inclusive: "[1,2,3]" has 7, so a cap of 6 refuses it
        // and 7 lets it through.
        size_t cap;
        bool ok;
    } cases[] = {
        {"", json::kMaxParseBytes, false},
        {"{\"a\":1} x", json::kMaxParseBytes, false},
        {"{\"a\":", json::kMaxParseBytes, false},
        {"[1,2,3]", 6, false},  // over the cap
        {"[1,2,3]", 7, true},
        {deep, json::kMaxParseBytes, false},
        {fine, json::kMaxParseBytes, true},
        {"[\"[[[[ brackets in a string do not nest\"]", json::kMaxParseBytes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        json::Document d;
        // A new document is null already; making it an object first proves that a refused parse
        // resets it.
        d.SetObject();
        EXPECT_EQ(json::parse(d, c.text, c.cap), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(d.IsNull());
        }
    }
    // An explicit length: bytes after it are not read.
    const char buf[] = "[1]garbage";
    json::Document d;
    // Three bytes cover "[1]". Reading on would meet trailing text, which is refused as in the
    // second case above.
    EXPECT_TRUE(json::parse(d, buf, 3));
}

TEST(PlatformJson, CompactTextNeverHoldsNanOrInfinityAndRoundTrips) {
    json::Document d = parsed(R"({"a":[1,-2,3.25,"x\"y"],"b":{"c":null,"t":true}})");
    json::Value& a = d["a"];
    // Pushed in by hand, since JSON text has no way to spell these values. Both must come out as
    // 0.
    a.PushBack(json::Value(std::numeric_limits<double>::quiet_NaN()), d.GetAllocator());
    a.PushBack(json::Value(std::numeric_limits<double>::infinity()), d.GetAllocator());
    std::string text = json::toCompactString(d);
    EXPECT_EQ(text, R"({"a":[1,-2,3.25,"x\"y",0,0],"b":{"c":null,"t":true}})");
    json::Document again;
    EXPECT_TRUE(json::parse(again, text));
}

TEST(PlatformJson, DeepCopyOutlivesTheSource) {
    json::Document target;
    target.SetObject();
    json::Value copy;
    {
        json::Document source = parsed(R"({"id":"song_1","notes":["C4","E4"]})");
        // The copy has to put its strings in the target's allocator: the source and its memory are
        // gone at the closing brace, before the checks read them.
        json::deepCopy(copy, source, target.GetAllocator());
    }
    EXPECT_EQ(json::getString(copy, "id"), "song_1");
    EXPECT_EQ(json::toCompactString(copy), R"({"id":"song_1","notes":["C4","E4"]})");
}

// Bytes that are no UTF-8 become U+FFFD, one for each maximal part that could have begun a
// character, so every text the game writes is JSON a strict reader accepts.
TEST(PlatformJson, IllFormedUtf8IsReplacedSoTheTextStaysJson) {
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    // How many marks a bad sequence gives depends on where it stops being possible. E4 B8 is a
    // sound beginning of a character, so it becomes one mark. After E0 only A0 to BF may follow,
    // so in E0 80 AF each byte stands alone and gives three.
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"well-formed, 1 to 4 bytes", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
         "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"the edges of the range", "\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
         "\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
        {"a lone continuation byte", "a\x80z", "a" + R + "z"},
        {"two continuation bytes", "\xBF\x80", R + R},
        {"overlong 2 bytes (C0 80)", "\xC0\x80", R + R},
        {"overlong 2 bytes (C1 BF)", "\xC1\xBF", R + R},
        {"overlong 3 bytes", "\xE0\x80\xAF", R + R + R},
        {"overlong 4 bytes", "\xF0\x80\x80\xAF", R + R + R + R},
        {"a high surrogate", "\xED\xA0\x80", R + R + R},
        {"a low surrogate", "x\xED\xBF\xBFy", "x" + R + R + R + "y"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"F5 and above", "\xF5\x80", R + R},
        {"0xFF", "\xFF", R},
        {"0xFE 0xFF", "\xFE\xFF", R + R},
        {"cut short at the end (2 of 3)", "ok\xE4\xB8", "ok" + R},
        {"cut short at the end (3 of 4)", "\xF0\x9F\x98", R},
        {"cut short by a letter", "\xE4\xB8z", R + "z"},
        {"cut short by a new character", "\xC3\xE4\xB8\xAD", R + "\xE4\xB8\xAD"},
        {"a NUL byte is a character", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(json::validUtf8(c.in.data(), c.in.size()), c.out);
        // Well-formed text must pass through unchanged, so input equal to output is the same as
        // being valid.
        EXPECT_EQ(json::isValidUtf8(c.in.data(), c.in.size()), c.in == c.out);
        // The same bytes as a key and as a value: written out, a validating parser takes them.
        json::Document d;
        d.SetObject();
        auto& a = d.GetAllocator();
        // The explicit length carries the NUL case whole; a C string would end at the "a".
        json::Value key(c.in.data(), static_cast<rapidjson::SizeType>(c.in.size()), a);
        json::Value value(c.in.data(), static_cast<rapidjson::SizeType>(c.in.size()), a);
        d.AddMember(key, value, a);
        const std::string text = json::toCompactString(d);
        json::Document strict;
        // RapidJSON does not check encoding unless this flag is set, so a plain parse would let
        // bad bytes through.
        strict.Parse<rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
        ASSERT_FALSE(strict.HasParseError()) << text;
        ASSERT_TRUE(strict.IsObject() && strict.MemberCount() == 1);
        const auto& m = *strict.MemberBegin();
        EXPECT_EQ(std::string(m.name.GetString(), m.name.GetStringLength()), c.out);
        EXPECT_EQ(std::string(m.value.GetString(), m.value.GetStringLength()), c.out);
    }
}
