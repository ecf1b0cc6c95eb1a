/*
 * Parses a whole XML buffer into a tree of elements that the document owns, then lets callers walk
 * it through small handles. load_buffer empties the old tree and runs a Reader, which makes one
 * pass over the bytes and hangs each new element under the one currently open. Nodes and texts
 * hold bare pointers into that tree, so they are valid only while the document lives and until its
 * next load_buffer. A step to something that isn't there gives an empty handle, so lookups can be
 * chained and tested once at the end.
 */
#pragma once
// The browser build has no XML library, so property lists (the atlas and the particle files) are
// read by this small reader of our own. It offers the few calls of pugixml's interface that the
// engine's plist loaders use, under the same names, so the loaders compile unchanged:
// xml_document::load_buffer, xml_node::child / first_child / next_sibling / name / text.
//
// What it reads: elements with attributes (attributes are skipped), text with the five named
// entities and numeric character references, CDATA sections, and it skips the XML declaration,
// processing instructions, comments and the DOCTYPE. A malformed document is refused as a whole
// (load_buffer is false) with a short description, never read half-way.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pugi {

namespace detail {

// Each element owns its children through unique_ptr, so its address stays fixed when the vector
// grows; parent, the Reader's open pointer and the handles rely on that.
struct Element {
    std::string name;
    // Pieces split by children, comments or CDATA are joined in order: <k>a<!-- x -->b</k> gives
    // "ab". White space is kept.
    std::string text;  // the element's own character data, entities resolved
    std::vector<std::unique_ptr<Element>> children;
    Element* parent = nullptr;
    // Set once when the element is appended. It stays right because children are only ever added
    // at the end or cleared together.
    size_t index = 0;  // position among the parent's children
};

}  // namespace detail

// Text of a missing node reads as an empty string, never null. The pointer from get() belongs to
// the element, so copy it if it must outlive the tree.
class xml_text {
public:
    explicit xml_text(const detail::Element* e) : e_(e) {}
    const char* get() const { return e_ ? e_->text.c_str() : ""; }

private:
    const detail::Element* e_;
};

// A borrowed handle, cheap to copy, that owns nothing. Empty handles accept every call here and
// answer with an empty string or another empty handle.
class xml_node {
public:
    xml_node() = default;
    explicit xml_node(const detail::Element* e) : e_(e) {}

    explicit operator bool() const { return e_ != nullptr; }
    bool operator!() const { return e_ == nullptr; }
    const char* name() const { return e_ ? e_->name.c_str() : ""; }
    xml_text text() const { return xml_text(e_); }

    // Scans the direct children in document order and returns the first match, so with duplicate
    // names the later ones are reached through next_sibling(name).
    xml_node child(const char* name) const {
        if (!e_) return {};
        for (const auto& c : e_->children)
            if (c->name == name) return xml_node(c.get());
        return {};
    }
    xml_node first_child() const {
        return e_ && !e_->children.empty() ? xml_node(e_->children.front().get()) : xml_node();
    }
    // Uses the stored index instead of searching the parent's list, so walking n children takes n
    // steps. The document node has no parent and so has no sibling.
    xml_node next_sibling() const {
        if (!e_ || !e_->parent) return {};
        const auto& list = e_->parent->children;
        return e_->index + 1 < list.size() ? xml_node(list[e_->index + 1].get()) : xml_node();
    }
    xml_node next_sibling(const char* name) const {
        for (xml_node n = next_sibling(); n; n = n.next_sibling())
            if (n.e_->name == name) return n;
        return {};
    }

private:
    const detail::Element* e_ = nullptr;
};

// The description is empty on success and holds the first error otherwise, as reading stops there.
struct xml_parse_result {
    bool ok = false;
    std::string reason;
    explicit operator bool() const { return ok; }
    const char* description() const { return reason.c_str(); }
};

// The document is itself the node above the top-level elements. That node exists even after a
// failed load, so testing the document as a bool says nothing about success; test the parse
// result.
class xml_document : public xml_node {
public:
    xml_document() : xml_node(&root_) {}
    // A copied handle and the top-level elements' parent pointers would still point at the first
    // document's root_, so copying is ruled out, and with it moving.
    xml_document(const xml_document&) = delete;
    xml_document& operator=(const xml_document&) = delete;

    xml_parse_result load_buffer(const void* data, size_t size);

private:
    detail::Element root_;
};

namespace detail {

// Nesting deeper than this is refused: a property list is a handful of levels deep.
constexpr int kMaxDepth = 64;

// Writes one to four bytes and expects a code point no higher than 0x10FFFF, which textUntilTag
// has checked. For example 0x20AC takes the three-byte branch and becomes E2 82 AC.
inline void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A cursor, i_, over a buffer it doesn't own. Every look-ahead is checked against n_, so the input
// needs no terminating zero.
class Reader {
public:
    Reader(const char* s, size_t n) : s_(s), n_(n) {}

    // open is the element now receiving text and children, and following parent pointers replaces
    // a stack. Elements join the tree before their end tags are seen, so a failure leaves a
    // partial tree for load_buffer to clear.
    bool read(Element& root, std::string& reason) {
        Element* open = &root;
        int depth = 0;
        while (i_ < n_) {
            if (s_[i_] != '<') {
                // Text outside every element, such as line breaks or a byte order mark before the
                // first tag, lands in the root's own text and is not an error.
                if (!textUntilTag(open->text, reason)) return false;
                continue;
            }
            if (starts("<?")) {
                if (!skipPast("?>", reason)) return false;
            } else if (starts("<!--")) {
                if (!skipPast("-->", reason)) return false;
            } else if (starts("<![CDATA[")) {
                // The opening mark is 9 characters and the closing one 3. The content is copied
                // raw, so an &amp; inside CDATA stays as those five characters.
                size_t end = find("]]>");
                if (end == npos) return fail(reason, "unterminated CDATA");
                open->text.append(s_ + i_ + 9, end - i_ - 9);
                i_ = end + 3;
            } else if (starts("<!")) {
                if (!skipDoctype(reason)) return false;
            } else if (starts("</")) {
                i_ += 2;
                std::string name = readName();
                skipSpace();
                if (i_ >= n_ || s_[i_] != '>') return fail(reason, "bad end tag");
                ++i_;
                // The root test comes first: a stray end tag at top level would otherwise move
                // open to the root's null parent.
                if (open == &root || name != open->name) return fail(reason, "mismatched end tag");
                open = open->parent;
                --depth;
            } else {
                ++i_;
                std::string name = readName();
                if (name.empty()) return fail(reason, "bad start tag");
                bool selfClosing = false;
                if (!skipAttributes(selfClosing, reason)) return false;
                auto e = std::make_unique<Element>();
                e->name = std::move(name);
                e->parent = open;
                e->index = open->children.size();
                Element* raw = e.get();
                open->children.push_back(std::move(e));
                if (!selfClosing) {
                    // Elements may be open 64 deep and the 65th is refused; a self-closing one
                    // never counts. The limit also bounds the recursion when the tree is
                    // destroyed.
                    if (++depth > kMaxDepth) return fail(reason, "nested too deeply");
                    open = raw;
                }
            }
        }
        if (open != &root) return fail(reason, "unclosed element");
        if (root.children.empty()) return fail(reason, "no element");
        return true;
    }

private:
    static constexpr size_t npos = static_cast<size_t>(-1);

    bool fail(std::string& reason, const char* why) {
        reason = why;
        return false;
    }
    bool starts(const char* lit) const {
        size_t k = 0;
        for (; lit[k]; ++k)
            if (i_ + k >= n_ || s_[i_ + k] != lit[k]) return false;
        return true;
    }
    // Plain forward search from the cursor. A match cut off by the end of the buffer doesn't
    // count, and the cursor itself doesn't move.
    size_t find(const char* lit) const {
        for (size_t j = i_; j < n_; ++j) {
            size_t k = 0;
            while (lit[k] && j + k < n_ && s_[j + k] == lit[k]) ++k;
            if (!lit[k]) return j;
        }
        return npos;
    }
    bool skipPast(const char* lit, std::string& reason) {
        size_t end = find(lit);
        if (end == npos) return fail(reason, "unterminated markup");
        i_ = end + std::char_traits<char>::length(lit);
        return true;
    }
    // A '>' inside the square brackets closes an inner declaration, not the DOCTYPE, so brackets
    // are counted. Entities declared there are not remembered, and using one later fails as
    // unknown.
    bool skipDoctype(std::string& reason) {
        int brackets = 0;
        for (; i_ < n_; ++i_) {
            if (s_[i_] == '[') ++brackets;
            if (s_[i_] == ']') --brackets;
            if (s_[i_] == '>' && brackets <= 0) {
                ++i_;
                return true;
            }
        }
        return fail(reason, "unterminated DOCTYPE");
    }
    static bool nameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.' || c == ':' ||
               static_cast<unsigned char>(c) >= 0x80;
    }
    std::string readName() {
        size_t b = i_;
        while (i_ < n_ && nameChar(s_[i_])) ++i_;
        return std::string(s_ + b, i_ - b);
    }
    void skipSpace() {
        while (i_ < n_ && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n'))
            ++i_;
    }
    // Quotes are tracked so that a '>' or '/' inside an attribute value doesn't end the tag. In
    // <key/> the name stops at '/', and the '>' right after it marks the element as self-closing.
    bool skipAttributes(bool& selfClosing, std::string& reason) {
        char quote = 0;
        for (; i_ < n_; ++i_) {
            char c = s_[i_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '<') {
                return fail(reason, "'<' inside a tag");
            } else if (c == '>') {
                selfClosing = i_ > 0 && s_[i_ - 1] == '/';
                ++i_;
                return true;
            }
        }
        return fail(reason, "unterminated tag");
    }
    bool textUntilTag(std::string& out, std::string& reason) {
        while (i_ < n_ && s_[i_] != '<') {
            if (s_[i_] != '&') {
                out += s_[i_++];
                continue;
            }
            // The semicolon may be at most 12 characters after the '&', which stops a bare
            // ampersand from scanning the whole buffer. "a & b" is refused, not passed through.
            size_t semi = i_ + 1;
            while (semi < n_ && semi - i_ < 12 && s_[semi] != ';') ++semi;
            if (semi >= n_ || s_[semi] != ';') return fail(reason, "bad entity");
            std::string ent(s_ + i_ + 1, semi - i_ - 1);
            i_ = semi + 1;
            if (ent == "amp")
                out += '&';
            else if (ent == "lt")
                out += '<';
            else if (ent == "gt")
                out += '>';
            else if (ent == "quot")
                out += '"';
            else if (ent == "apos")
                out += '\'';
            else if (ent.size() > 1 && ent[0] == '#') {
                const bool hex = ent[1] == 'x' || ent[1] == 'X';
                uint32_t cp = 0;
                size_t k = hex ? 2 : 1;
                if (k >= ent.size()) return fail(reason, "bad character reference");
                for (; k < ent.size(); ++k) {
                    char c = ent[k];
                    int d = (c >= '0' && c <= '9')          ? c - '0'
                            : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                            : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                            : -1;
                    if (d < 0) return fail(reason, "bad character reference");
                    cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
                    // Checked after every digit, so cp is small enough before each multiplication
                    // that 32 bits can't overflow. &#xE9; gives 14 * 16 + 9 = 233, written as C3
                    // A9.
                    if (cp > 0x10FFFF) return fail(reason, "bad character reference");
                }
                // Zero would cut the text short for readers of get(), and surrogates are not
                // characters that UTF-8 may encode.
                if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
                    return fail(reason, "bad character reference");
                appendUtf8(out, cp);
            } else {
                return fail(reason, "unknown entity");
            }
        }
        return true;
    }

    const char* s_;
    size_t n_;
    size_t i_ = 0;
};

}  // namespace detail

inline xml_parse_result xml_document::load_buffer(const void* data, size_t size) {
    root_.children.clear();
    root_.text.clear();
    xml_parse_result result;
    // Null data is read as an empty buffer, which fails with "no element".
    detail::Reader reader(static_cast<const char*>(data), data ? size : 0);
    result.ok = reader.read(root_, result.reason);
    if (!result.ok) root_.children.clear();
    return result;
}

}  // namespace pugi
