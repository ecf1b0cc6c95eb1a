/*
 * Turns single driver answers into plain values for the tests. textOf() and registered() ask
 * through ok(), which reports a refused command to gtest, while shown() uses send() and takes a
 * refusal as "not shown".
 */
#include "support/DriverQueries.h"

#include <rapidjson/document.h>

namespace testsupport {

std::string textOf(DriverProcess& drive, const std::string& path) {
    rapidjson::Document n = drive.ok("node " + path);
    return n.IsObject() && n.HasMember("text") && n["text"].IsString() ? n["text"].GetString() : "";
}

bool shown(DriverProcess& drive, const std::string& path) {
    rapidjson::Document n;
    drive.send("node " + path, n);
    // "visible" is read only after "ok" was true.
    return n.IsObject() && n["ok"].GetBool() && n["visible"].GetBool();
}

bool registered(DriverProcess& drive, int key) {
    rapidjson::Document state = drive.ok("state");  // keeps the answer alive while we walk it
    for (const auto& k : state["screens"].GetArray()) {
        if (k.GetInt() == key) return true;
    }
    return false;
}

}  // namespace testsupport
