/*
 * Checks the json helpers end to end: typed member reads with defaults, parsing under byte and
 * depth limits, compact output and copying between documents. Most inputs are literal texts turned
 * into documents by one shared helper, and the limits and defaults are driven by tables of cases.
 * Values live in a document's allocator, so tests that add or copy values pass the allocator of
 * the document that will own them.
 */
#include "engine/base/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace mv;

namespace {

json::Document parsed(const std::string& text) {
    json::Document d;
    // A fatal ASSERT cannot be used in a function that returns a value, so a refused text is
    // recorded as a failure and the document is still returned.
    EXPECT_TRUE(json::parse(d, text)) << text;
    return d;
}

}  // namespace

TEST(PlatformJson, AccessorsReadMissingAndMistypedValuesAsDefaults) {
    json::Document d =
        parsed(R"({"i":7,"big":1e12,"neg":-3.9,"d":2.5,"b":true,"s":"hi","arr":[1],"o":{"x":1},)"
               R"("i64":5000000000,"numstr":"12"})");
    // Each row lists what all five getters return for one key, so reads of the wrong type are
    // checked beside the right one. 1e12 does not fit an int and clamps to the int maximum, while
    // getInt64 gives it whole; -3.9 truncates toward zero to -3, not down to -4.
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
    // "o" holds an object, yet the caller still gets an array, an empty one, and can loop over it
    // unchecked.
    EXPECT_TRUE(json::getArray(d, "o").IsArray());
    EXPECT_EQ(json::getArray(d, "o").Size(), 0u);
    EXPECT_EQ(json::getArray(d, "arr").Size(), 1u);
}

TEST(PlatformJson, ParseRefusesBadInputAndLeavesNull) {
    // The depth limit is inclusive: kMaxDepth nested arrays parse, one more is refused.
    std::string deep(json::kMaxDepth + 1, '[');
    deep += std::string(json::kMaxDepth + 1, ']');
    std::string fine(json::kMaxDepth, '[');
    fine += std::string(json::kMaxDepth, ']');
    struct Case {
        std::string text;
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
        // A new document is already null, so it starts as an object to prove that a failed parse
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
    EXPECT_TRUE(json::parse(d, buf, 3));
}

TEST(PlatformJson, CompactTextNeverHoldsNanOrInfinityAndRoundTrips) {
    json::Document d = parsed(R"({"a":[1,-2,3.25,"x\"y"],"b":{"c":null,"t":true}})");
    json::Value& a = d["a"];
    // JSON has no spelling for NaN or infinity; both are expected as 0 in the text, which keeps it
    // parseable.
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
    // The source dies with the inner block, so later reads succeed only if strings and arrays were
    // copied into target's allocator. The target must outlive the copy.
    json::Value copy;
    {
        json::Document source = parsed(R"({"id":"song_1","notes":["C4","E4"]})");
        json::deepCopy(copy, source, target.GetAllocator());
    }
    EXPECT_EQ(json::getString(copy, "id"), "song_1");
    EXPECT_EQ(json::toCompactString(copy), R"({"id":"song_1","notes":["C4","E4"]})");
}
