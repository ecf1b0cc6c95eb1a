#pragma once
// Small services many parts of the game share: time, random numbers, countdown texts, string
// splitting, writing members into JSON objects, the score rules, colour parsing, the device
// language and the loading of screen layouts.

#include "engine/base/Color.h"
#include "engine/base/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mv {
class Node;
class Action;
}  // namespace mv

class common_function {
public:
    static common_function* instance();
    bool init() { return true; }

    // ---- time and randomness ----
    // Whole seconds since the Unix epoch, from the game clock (64-bit: no 2038 break).
    long long getClientTimestamp() const;
    // Uniform in low … high, both ends included; low when high < low. Each call also reseeds
    // the 48-bit generator behind lrand48 with the current time, as the click notes expect.
    int randomFrom(int low, int high);
    // From now on randomFrom draws from a generator started at `seed`, so a run replays.
    void setRandomSeed(uint64_t seed);
    // The seeded generator's whole state as text (a game's replay starts from it), and back.
    // A run not seeded yet is seeded here from the operating system, so the game that starts
    // now can be replayed. setRandomState is false (and changes nothing) for a malformed text.
    std::string randomState();
    bool setRandomState(const std::string& state);
    // Countdown text: "mm:ss" below an hour, "hh:mm" from an hour on; "00:00" at or below 0.
    std::string formatTime(double seconds) const;

    // ---- strings ----
    bool splite_string_to_vec(const char* text, std::vector<std::string>& out, char separator);
    bool splite_sint_to_vec(const char* text, std::vector<int>& out, char separator);

    // ---- JSON members ----
    // Replaces the member's value, or appends the member when the object has none; a null
    // object first becomes an empty one. Names and texts are copied with the allocator.
    void replaceOrInsertMember(mv::json::Value& object, const char* name, const char* value,
                               mv::json::Allocator& allocator);
    void replaceOrInsertMember(mv::json::Value& object, const char* name, int value,
                               mv::json::Allocator& allocator);
    void replaceOrInsertMember(mv::json::Value& object, const char* name, long long value,
                               mv::json::Allocator& allocator);
    void replaceOrInsertMember(mv::json::Value& object, const char* name, bool value,
                               mv::json::Allocator& allocator);
    void replaceOrInsertMember(mv::json::Value& object, const char* name, float value,
                               mv::json::Allocator& allocator);
    // Moves `value` into the object; the caller's value is left null.
    void replaceOrInsertMember(mv::json::Value& object, const char* name, mv::json::Value& value,
                               mv::json::Allocator& allocator);

    // ---- score rules ----
    // Whether `score` beats `best`: in "Classic" the score is a time, smaller is better and 0 is
    // no result; in every other mode larger is better. Any non-zero score beats a best of 0.
    bool isOverScore(float score, float best, const std::string& type) const;
    std::string scoreFormat(float score, const std::string& type) const;
    // How far `score` falls short of `best`, in the current language.
    std::string diffScore(float score, float best, const std::string& type) const;

    // "#RRGGBB" or "RRGGBB" to a colour; any other length gives black.
    mv::Color3B CORE_HexToRGB(const std::string& text) const;

    // The device's two-letter language code.
    std::string language() const;

    // ---- screens ----
    // Sizes the node to the visible screen and lays its widgets out.
    void doUiLayout(mv::Node* node);
    mv::Node* createNode(const std::string& file);
    mv::Action* createTimeline(const std::string& file);

private:
    common_function() = default;
};
