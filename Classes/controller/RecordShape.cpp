/*
 * Walks a parsed player record and rewrites in place the known values whose JSON type is wrong.
 * Constant tables pair member names with kinds; one function converts a single value and tells
 * whether it had to, and the functions for objects and tables add those answers up into the
 * returned count. A container is shaped before its members are visited, because the walk needs an
 * object. Absent keys stay absent.
 */
#include "controller/RecordShape.h"

#include <initializer_list>

namespace {

enum class Kind { Bool, Int, Int64, Number, Object };

struct Field {
    const char* key;
    Kind kind;
};

// Members of one entry of "game_musics", "game_scores" and "game_task".
constexpr Field kSongFields[] = {{"selected", Kind::Bool}, {"owned", Kind::Bool}};
constexpr Field kScoreFields[] = {{"daily_report", Kind::Number},
                                  {"report", Kind::Number},
                                  {"count", Kind::Int},
                                  {"tap_count", Kind::Int}};
constexpr Field kTaskFields[] = {{"progress", Kind::Int}, {"state", Kind::Int}, {"id", Kind::Int}};
// Practice's bests, per "<song id>/<game id>".
constexpr Field kPracticeFields[] = {
    {"steps", Kind::Int}, {"wrong_taps", Kind::Int}, {"seconds", Kind::Number}};
constexpr Field kGiftFields[] = {{"reward_index", Kind::Int}, {"reward_time", Kind::Int64}};
constexpr Field kTopFields[] = {
    {"play_mode", Kind::Bool},     {"play_index", Kind::Int},         {"sound_type", Kind::Int},
    {"game_token", Kind::Int},     {"block_theme", Kind::Int},        {"has_comment", Kind::Bool},
    {"game_language", Kind::Int},  {"first_login_time", Kind::Int64}, {"is_used", Kind::Bool},
    {"reset_report", Kind::Int64}, {"can_post", Kind::Bool},
};

// One value into its kind, as the accessors read it; true when it had to change.
bool shape(mv::json::Value& v, Kind kind) {
    switch (kind) {
        case Kind::Bool:
            if (v.IsBool()) return false;
            // Nothing is converted here: a 1 or the text "true" becomes false as well.
            v.SetBool(false);
            return true;
        case Kind::Int:
            if (v.IsInt()) return false;
            // The old value is read before SetInt overwrites it, as the argument is evaluated
            // first; the two number cases below rely on the same order.
            v.SetInt(mv::json::getInt(v));
            return true;
        case Kind::Int64:
            if (v.IsInt64()) return false;
            v.SetInt64(mv::json::getInt64(v));
            return true;
        case Kind::Number:
            if (v.IsNumber()) return false;
            v.SetDouble(mv::json::getDouble(v));
            return true;
        case Kind::Object:
            if (v.IsObject()) return false;
            // The old content is dropped and an object without members takes its place, so callers
            // can go on to walk it.
            v.SetObject();
            return true;
    }
    return false;
}

template <size_t N>
int shapeFields(mv::json::Value& object, const Field (&fields)[N]) {
    int changed = 0;
    for (const Field& f : fields) {
        // The bool from shape adds 0 or 1 to the count.
        if (mv::json::Value* v = mv::json::findMember(object, f.key)) changed += shape(*v, f.kind);
    }
    return changed;
}

// An object of entries, each an object with the given members.
template <size_t N>
int shapeTable(mv::json::Value& record, const char* key, const Field (&fields)[N]) {
    mv::json::Value* table = mv::json::findMember(record, key);
    if (table == nullptr) return 0;
    int changed = shape(*table, Kind::Object);
    for (auto it = table->MemberBegin(); it != table->MemberEnd(); ++it) {
        // The entry must be an object before shapeFields looks members up in it. An entry that was
        // the number 5 becomes an empty object and counts once, since none of its fields are
        // found.
        changed += shape(it->value, Kind::Object);
        changed += shapeFields(it->value, fields);
    }
    return changed;
}

}  // namespace

int normaliseRecord(mv::json::Value& record) {
    if (!record.IsObject()) {
        // With no object at the top there is nothing to keep, so the whole replacement counts as
        // one change.
        record.SetObject();
        return 1;
    }
    int changed = shapeFields(record, kTopFields);
    changed += shapeTable(record, "game_musics", kSongFields);
    changed += shapeTable(record, "game_scores", kScoreFields);
    changed += shapeTable(record, "game_task", kTaskFields);
    changed += shapeTable(record, "practice_bests", kPracticeFields);
    // Sign-ins: per day index the calendar day number signed.
    if (mv::json::Value* days = mv::json::findMember(record, "sign_days")) {
        changed += shape(*days, Kind::Object);
        for (auto it = days->MemberBegin(); it != days->MemberEnd(); ++it) {
            changed += shape(it->value, Kind::Int);
        }
    }
    if (mv::json::Value* gift = mv::json::findMember(record, "free_reward")) {
        changed += shape(*gift, Kind::Object);
        changed += shapeFields(*gift, kGiftFields);
    }
    return changed;
}
