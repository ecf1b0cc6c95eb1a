// The JSON accessors over any text: parsing is bounded, reads never assert, and what is written
// back always parses again.

#include "engine/base/Json.h"

#include <cstdint>
#include <cstdlib>

namespace {

void walk(const mv::json::Value& v, int depth) {
    mv::json::getInt(v);
    mv::json::getInt64(v);
    mv::json::getDouble(v);
    mv::json::getBool(v);
    mv::json::getString(v);
    mv::json::getInt(v, "id");
    mv::json::getString(v, "mode");
    mv::json::getArray(v, "list");
    if (depth > 8) return;
    if (v.IsArray()) {
        for (const auto& e : v.GetArray()) walk(e, depth + 1);
    } else if (v.IsObject()) {
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) walk(it->value, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mv::json::Document doc;
    if (!mv::json::parse(doc, reinterpret_cast<const char*>(data), size)) return 0;
    walk(doc, 0);
    mv::json::Document copy;
    mv::json::deepCopy(copy, doc, copy.GetAllocator());
    mv::json::Document again;
    if (!mv::json::parse(again, mv::json::toCompactString(copy))) abort();
    return 0;
}
