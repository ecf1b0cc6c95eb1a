// The browser build's own XML reader (engine/backends/web/xml), which stands in for pugixml under
// the property-list loaders. Built as its own program: the desktop engine links the real pugixml,
// whose names the reader shares.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/backends/web/xml/pugixml.hpp"

namespace {

// A file that cannot be opened comes back as an empty string, not an error, so the caller has to
// check for that.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool load(pugi::xml_document& doc, const std::string& text) {
    return static_cast<bool>(doc.load_buffer(text.data(), text.size()));
}

TEST(WebXmlReader, ReadsTheShippedAtlasFrameByFrame) {
    const std::string text = readFile(MIRAVEL_RESOURCES_DIR "/plist/textures.plist");
    ASSERT_FALSE(text.empty());
    pugi::xml_document doc;
    ASSERT_TRUE(load(doc, text));
    pugi::xml_node root = doc.child("plist").child("dict");
    ASSERT_TRUE(root);
    ASSERT_STREQ(root.first_child().name(), "key");
    ASSERT_STREQ(root.first_child().text().get(), "frames");
    // A property list pairs a key with the element right after it, so the key's next sibling is
    // its value.
    pugi::xml_node frames = root.first_child().next_sibling();
    ASSERT_STREQ(frames.name(), "dict");

    // Every frame the file names, in order, with its four numbers.
    std::regex frameKey(R"(<key>(res/[^<]+)</key>\s*<dict>)");
    std::vector<std::string> expected;
    // The expected names come from a regex over the raw text, independent of the reader under
    // test. Only keys that start with res/ and are followed by a dict count.
    for (std::sregex_iterator it(text.begin(), text.end(), frameKey), end; it != end; ++it)
        expected.push_back((*it)[1]);
    std::vector<std::string> seen;
    // Asking for the next sibling named key steps over the dict in between, so the loop goes from
    // frame to frame.
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        seen.push_back(k.text().get());
        pugi::xml_node d = k.next_sibling();
        ASSERT_STREQ(d.name(), "dict") << seen.back();
        int numbers = 0;
        // Keys and values are siblings here too; counting only integer and real elements leaves
        // the keys out of the total.
        for (pugi::xml_node v = d.first_child(); v; v = v.next_sibling())
            if (std::string(v.name()) == "integer" || std::string(v.name()) == "real") ++numbers;
        EXPECT_EQ(numbers, 4) << seen.back();
    }
    // Two empty lists would compare equal, so the comparison below proves something only if frames
    // were found.
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(seen, expected);
}

TEST(WebXmlReader, TextEntitiesAndTheMarkupItSkips) {
    struct Case {
        const char* xml;
        const char* text;  // of the one element <a>
    };
    // References may be decimal or hexadecimal: &#65; is A, &#x42; is B, and &#x4e2d; becomes the
    // three UTF-8 bytes e4 b8 ad. CDATA content stays literal, a > inside a quoted attribute must
    // not end the tag, and an element without content gives an empty string.
    const Case cases[] = {
        {"<a>plain</a>", "plain"},
        {"<a>x &amp; &lt;&gt;&quot;&apos;</a>", "x & <>\"'"},
        {"<a>&#65;&#x42;&#x4e2d;</a>", "AB\xe4\xb8\xad"},
        {"<a><![CDATA[<not> &markup;]]></a>", "<not> &markup;"},
        {"<?xml version=\"1.0\"?><!DOCTYPE plist PUBLIC \"-//x//y\" \"z.dtd\"><a>v</a>", "v"},
        {"<!-- a comment with <tags> --><a>v<!-- inside --></a>", "v"},
        {"<a version=\"1.0\" note='a > b'>v</a>", "v"},
        {"<a/>", ""},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        ASSERT_TRUE(load(doc, c.xml)) << c.xml;
        pugi::xml_node a = doc.child("a");
        ASSERT_TRUE(a) << c.xml;
        EXPECT_STREQ(a.text().get(), c.text) << c.xml;
    }
}

TEST(WebXmlReader, SiblingsChildrenAndEmptyNodes) {
    pugi::xml_document doc;
    ASSERT_TRUE(load(doc, "<d><key>a</key><true/><key>b</key><integer>2</integer></d>"));
    pugi::xml_node d = doc.child("d");
    EXPECT_STREQ(d.first_child().next_sibling().name(), "true");
    // The search by name passes over the true element, which stands between the two keys.
    pugi::xml_node b = d.child("key").next_sibling("key");
    EXPECT_STREQ(b.text().get(), "b");
    EXPECT_STREQ(b.next_sibling().text().get(), "2");
    EXPECT_FALSE(b.next_sibling().next_sibling());
    // Asking an empty node anything gives empty answers, never a crash.
    pugi::xml_node none = d.child("missing");
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.child("x"));
    EXPECT_FALSE(none.first_child());
    EXPECT_FALSE(none.next_sibling("x"));
    EXPECT_STREQ(none.name(), "");
    EXPECT_STREQ(none.text().get(), "");
}

TEST(WebXmlReader, MalformedDocumentsAreRefusedWhole) {
    // The numeric references fail for different reasons: 0 is not an XML character, D800 is a
    // surrogate, 110000 is one past the last code point 10FFFF, and 12a has a letter among decimal
    // digits.
    const char* bad[] = {
        "",
        "just text",
        "<a>",
        "<a><b></a>",
        "<a></b>",
        "</a>",
        "<a>&bogus;</a>",
        "<a>&amp</a>",
        "<a>&#0;</a>",
        "<a>&#xD800;</a>",
        "<a>&#x110000;</a>",
        "<a>&#12a;</a>",
        "<a b='1>",
        "<a <b>",
        "<!-- never ends <a/>",
        "<a><![CDATA[ never ends</a>",
        "<?xml never ends",
        "<!DOCTYPE [ never ends",
    };
    for (const char* xml : bad) {
        pugi::xml_document doc;
        pugi::xml_parse_result result = doc.load_buffer(xml, std::char_traits<char>::length(xml));
        EXPECT_FALSE(result) << xml;
        EXPECT_STRNE(result.description(), "") << xml;
        // A failed parse must also drop the elements read before the error, such as the a in
        // "<a><b></a>".
        EXPECT_FALSE(doc.first_child()) << "half a document kept for " << xml;
    }
    // Nesting is bounded, so a hostile file cannot run the reader out of memory or stack.
    std::string deep;
    // Both strings are well formed and differ only in depth, so 65 levels failing and 64 passing
    // pins the limit exactly.
    for (int i = 0; i < 65; ++i) deep += "<a>";
    for (int i = 0; i < 65; ++i) deep += "</a>";
    pugi::xml_document doc;
    EXPECT_FALSE(load(doc, deep));
    std::string fine;
    for (int i = 0; i < 64; ++i) fine += "<a>";
    for (int i = 0; i < 64; ++i) fine += "</a>";
    EXPECT_TRUE(load(doc, fine));
}

TEST(WebXmlReader, ANewLoadReplacesTheOldDocument) {
    pugi::xml_document doc;
    ASSERT_TRUE(load(doc, "<a>1</a>"));
    ASSERT_TRUE(load(doc, "<b>2</b>"));
    EXPECT_FALSE(doc.child("a"));
    EXPECT_STREQ(doc.child("b").text().get(), "2");
    // A failed load also discards the earlier document, so b is gone although nothing replaced it.
    EXPECT_FALSE(load(doc, "<c>"));
    EXPECT_FALSE(doc.child("b"));
}

}  // namespace
