/*
 * Shared helpers reached through one object. The state behind them is a single random generator,
 * created by seeding, by asking for its state or by restoring one; while it exists the random
 * draws come from it, and without it they come from the operating system. The JSON setters share
 * one template that finds or adds the member and leaves the writing to a function passed in. The
 * score functions choose their rule by the mode's name, and the shortfall text is a language text
 * from the controller filled in by fillText.
 */
#include "controller/common_function.h"

#include "controller/GameController.h"
#include "controller/TextFill.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DeviceLanguage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>

common_function* common_function::instance() {
    // The lambda runs on the first call only, so init has finished before any caller receives the
    // pointer.
    static common_function* shared = [] {
        auto* f = new common_function();  // lives as long as the process
        f->init();
        return f;
    }();
    return shared;
}

long long common_function::getClientTimestamp() const {
    return static_cast<long long>(mv::Clock::now());
}

namespace {
// Set by setRandomSeed: the driver and the tests replay a run exactly.
std::unique_ptr<std::mt19937> gSeeded;
}  // namespace

void common_function::setRandomSeed(uint64_t seed) {
    // Replaces a generator already in use, so the sequence starts over. mt19937 takes its seed
    // modulo 2^32, so two seeds that differ only in the upper 32 bits give the same run.
    gSeeded = std::make_unique<std::mt19937>(static_cast<std::mt19937::result_type>(seed));
}

std::string common_function::randomState() {
    // Asking for the state has a lasting effect: once a generator is made here, randomFrom draws
    // from it and no longer from the device.
    if (!gSeeded) {
        std::random_device device;
        gSeeded = std::make_unique<std::mt19937>(static_cast<std::mt19937::result_type>(device()));
    }
    std::ostringstream out;
    out << *gSeeded;
    return out.str();
}

bool common_function::setRandomState(const std::string& state) {
    std::istringstream in(state);
    // The text is read into a new generator, so one that turns out malformed leaves the current
    // generator as it was.
    auto generator = std::make_unique<std::mt19937>();
    in >> *generator;
    if (in.fail()) return false;
    in >> std::ws;
    // After the state only white space may follow; any other character makes the whole text
    // invalid.
    if (!in.eof()) return false;
    gSeeded = std::move(generator);
    return true;
}

int common_function::randomFrom(int low, int high) {
    // The operating system's generator, as the draws for songs and gifts should not repeat
    // between runs; a seeded run (driver, tests) draws from its own generator instead.
    static std::random_device device;
    srand48(static_cast<long>(getClientTimestamp()));
    // An empty range returns before a number is drawn, so a seeded sequence does not advance.
    if (high < low) return low;
    // Widened to 64 bits so that the subtraction cannot overflow. For 1 to 6 the span is 6; for
    // the full int range it is 2^32, which the cast turns into 0.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(high) - low + 1);
    uint32_t value =
        gSeeded ? static_cast<uint32_t>((*gSeeded)()) : static_cast<uint32_t>(device());
    if (span == 0) return static_cast<int>(value);  // the whole 32-bit range
    // The sum is unsigned so that a negative low wraps correctly: low -3, high 3 and value 12 give
    // span 7, remainder 5 and result 2.
    return static_cast<int>(static_cast<uint32_t>(low) + value % span);
}

std::string common_function::formatTime(double seconds) const {
    // Fractions of a second are dropped, so 59.9 shows "00:59". For 3725 the parts are 1, 2 and 5,
    // and the text is "01:02" without the seconds.
    long long t = seconds > 0 ? static_cast<long long>(seconds) : 0;
    long long h = t / 3600, m = (t % 3600) / 60, s = t % 60;
    char buf[48];
    if (h > 0) {
        snprintf(buf, sizeof buf, "%.2lld:%.2lld", h, m);
    } else {
        snprintf(buf, sizeof buf, "%.2lld:%.2lld", m, s);
    }
    return buf;
}

bool common_function::splite_string_to_vec(const char* text, std::vector<std::string>& out,
                                           char separator) {
    out.clear();
    if (text == nullptr || *text == '\0') return false;
    std::string s = text;
    size_t first = s.find(separator);
    // Without a separator, or with one at the very start, the text is kept whole: ",a,b" comes
    // back as a single piece.
    if (first == std::string::npos || first == 0) {
        out.push_back(s);
        return true;
    }
    size_t last = s.rfind(separator);
    size_t start = 0;
    for (;;) {
        size_t next = s.find(separator, start);
        // An empty piece in the middle ends the split: "a,,b" yields just "a".
        if (next == std::string::npos || next == start) break;
        out.push_back(s.substr(start, next - start));
        // At the last separator the rest is added too, even when it is empty: "a,b" gives "a" and
        // "b", and "a," gives "a" and an empty piece.
        if (next == last) {
            out.push_back(s.substr(next + 1));
            break;
        }
        start = next + 1;
    }
    return true;
}

bool common_function::splite_sint_to_vec(const char* text, std::vector<int>& out, char separator) {
    std::vector<std::string> pieces;
    out.clear();
    if (!splite_string_to_vec(text, pieces, separator)) return false;
    // A piece that does not begin with a number becomes 0, so "3,x" gives 3 and 0.
    for (const std::string& p : pieces) out.push_back(std::atoi(p.c_str()));
    return true;
}

namespace {

template <typename SetValue>
void putMember(mv::json::Value& object, const char* name, mv::json::Allocator& allocator,
               SetValue&& set) {
    if (name == nullptr) return;
    if (object.IsNull()) object.SetObject();
    // A value that is neither null nor an object is left untouched, and the caller is not told.
    if (!object.IsObject()) return;
    // An existing member is written in place, so repeated calls do not add the same name twice.
    if (mv::json::Value* existing = mv::json::findMember(object, name)) {
        set(*existing);
        return;
    }
    mv::json::Value v;
    set(v);
    object.AddMember(mv::json::Value(name, allocator), v, allocator);
}

}  // namespace

void common_function::replaceOrInsertMember(mv::json::Value& object, const char* name,
                                            const char* value, mv::json::Allocator& allocator) {
    // A null text is stored as an empty string, not as a JSON null.
    putMember(object, name, allocator,
              [&](mv::json::Value& v) { v.SetString(value ? value : "", allocator); });
}

void common_function::replaceOrInsertMember(mv::json::Value& object, const char* name, int value,
                                            mv::json::Allocator& allocator) {
    putMember(object, name, allocator, [&](mv::json::Value& v) { v.SetInt(value); });
}

void common_function::replaceOrInsertMember(mv::json::Value& object, const char* name,
                                            long long value, mv::json::Allocator& allocator) {
    putMember(object, name, allocator,
              [&](mv::json::Value& v) { v.SetInt64(static_cast<int64_t>(value)); });
}

void common_function::replaceOrInsertMember(mv::json::Value& object, const char* name, bool value,
                                            mv::json::Allocator& allocator) {
    putMember(object, name, allocator, [&](mv::json::Value& v) { v.SetBool(value); });
}

void common_function::replaceOrInsertMember(mv::json::Value& object, const char* name, float value,
                                            mv::json::Allocator& allocator) {
    putMember(object, name, allocator,
              [&](mv::json::Value& v) { v.SetDouble(static_cast<double>(value)); });
}

void common_function::replaceOrInsertMember(mv::json::Value& object, const char* name,
                                            mv::json::Value& value,
                                            mv::json::Allocator& allocator) {
    putMember(object, name, allocator, [&](mv::json::Value& v) { v = value; });  // moves
}

bool common_function::isOverScore(float score, float best, const std::string& type) const {
    if (best == 0.0f) return score != 0.0f;
    // Practice is ranked as a time, like Classic: 11.5 beats 12.0, while a score of 0 is no result
    // and does not win.
    if (type == "Classic" || type == "Practice") return score < best && score != 0.0f;
    return score > best;
}

std::string common_function::scoreFormat(float score, const std::string& type) const {
    char buf[64];
    if (type == "Classic" || type == "Practice") {
        snprintf(buf, sizeof buf, "%.2fs", static_cast<double>(score));
    } else if (type == "Rush") {
        snprintf(buf, sizeof buf, "%.2f/s", static_cast<double>(score));
    } else if (type == "Heartbeat" || type == "Color") {
        // The cast cuts the fraction off instead of rounding, so 12.9 shows as "12M"; the plain
        // count below does the same.
        snprintf(buf, sizeof buf, "%dM", static_cast<int>(score));
    } else {
        snprintf(buf, sizeof buf, "%d", static_cast<int>(score));
    }
    return buf;
}

std::string common_function::diffScore(float score, float best, const std::string& type) const {
    double diff = static_cast<double>(best) - static_cast<double>(score);
    GameController* gc = GameController::getInstance();
    // The difference is passed as a double, which fillText puts only into an "f" or "F"
    // placeholder. The row and tap texts further down receive an int and need "d" or "i", so a
    // language text must use the kind that matches its mode.
    if (type == "Classic") return fillText(gc->getTidForKey("short of time"), diff);
    if (type == "Rush") return fillText(gc->getTidForKey("short of speed"), diff);
    // Rows and taps are whole numbers: the part short of the next one does not count.
    const int whole = static_cast<int>(diff);
    if (type == "Heartbeat" || type == "Color") {
        return fillText(gc->getTidForKey("short of lenth"), whole);
    }
    return fillText(gc->getTidForKey("short of count"), whole);
}

mv::Color3B common_function::CORE_HexToRGB(const std::string& text) const {
    size_t start;
    if (text.size() == 7)
        start = 1;
    else if (text.size() == 6)
        start = 0;
    else
        return mv::Color3B(0, 0, 0);
    uint8_t channel[3];
    for (int i = 0; i < 3; ++i) {
        // Each pair of digits is one channel: "#FF8000" starts at 1 and gives FF, 80 and 00, that
        // is 255, 128 and 0. A pair that does not begin with a hex digit reads as 0.
        std::string pair = "0x" + text.substr(start + 2 * static_cast<size_t>(i), 2);
        channel[i] = static_cast<uint8_t>(std::strtol(pair.c_str(), nullptr, 16) & 0xff);
    }
    return mv::Color3B(channel[0], channel[1], channel[2]);
}

std::string common_function::language() const {
    return mv::deviceLanguage();
}

void common_function::doUiLayout(mv::Node* node) {
    // A null node is ignored, so callers need no test of their own.
    if (node != nullptr) mv::fitToScreen(node);
}

mv::Node* common_function::createNode(const std::string& file) {
    return mv::LayoutLoader::createNode(file);
}

mv::Action* common_function::createTimeline(const std::string& file) {
    return mv::LayoutLoader::createTimeline(file);
}
