/*
 * Drives the game by text commands: one line comes in, one JSON answer goes out, with "ok" true
 * and the command's fields or "ok" false and an error. Driver::run reads the lines, Driver::handle
 * splits each into words and opens the answer, and a Command made for that one line finds the
 * handler that fills it. A handler that fails returns a Failure, and the answer begun so far is
 * dropped for a new one. Game time moves on through the session, so a caller sends input, then
 * asks for frames, then reads the result. What lasts between lines lives in the session, the
 * engine and the game's shared objects, not in Command.
 */
#include "Driver.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "ReplayPlayer.h"
#include "Session.h"
#include "WindowHost.h"
#include "board/BoardView.h"
#include "board/MidiKeys.h"
#include "board/ReplayWatch.h"
#include "collection/SongImportFlow.h"
#include "controller/AccessOptions.h"
#include "controller/GameController.h"
#include "controller/GameReplay.h"
#include "controller/MidiOptions.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/event/MidiInput.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/platform/Capture.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/ScreenKeys.h"
#include "framework/UIManage.h"
#include "screens/SceneName.h"

namespace desktop {
namespace {

// Every string of an answer goes out as valid UTF-8, whatever bytes the command held.
using Writer = mv::json::Writer;
using Args = std::vector<std::string>;

// A command reports a failure by returning it; nothing is thrown.
struct Failure {
    // Becomes the "error" text of the answer, so it should tell the caller what was wrong or how
    // the command is used.
    std::string message;
};

// An error names what it could not use by at most its first bytes: a command line may be
// megabytes long. Cut where a character starts, so the echo is no broken character.
constexpr size_t kEchoBytes = 80;
std::string echo(const std::string& text) {
    if (text.size() <= kEchoBytes) return text;
    // The byte at the cut is the first one left out. If a three-byte character fills bytes 78 to
    // 80, the cut moves from 80 back to 78 and the whole character goes. Text made of continuation
    // bytes alone stops at 0 and leaves just the ellipsis.
    size_t cut = kEchoBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "\xE2\x80\xA6";  // …
}

// Takes the text only if all of it is one decimal number, and leaves `out` untouched otherwise.
// "12x" fails because the parse stops at the x, and a number too big for the type fails through
// errno.
bool toLong(const std::string& text, long long& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool toFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // strtof also reads "inf" and "nan"; neither may reach the game as a coordinate or an inset.
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Whole values go out as integers, so 3.0 is written as 3 and 2.5 stays 2.5.
void writeNumber(Writer& w, double v) {
    if (!std::isfinite(v)) v = 0;  // JSON has no NaN; the protocol never sends one
    // The bound lies just below 2^53 (9007199254740992), up to which a double holds every whole
    // number exactly. It also keeps the cast within the range of int64_t.
    if (v == std::floor(v) && std::fabs(v) < 9.0e15) {
        w.Int64(static_cast<int64_t>(v));
    } else {
        w.Double(v);
    }
}

void writeRect(Writer& w, const mv::Rect& r) {
    w.StartArray();
    writeNumber(w, r.origin.x);
    writeNumber(w, r.origin.y);
    writeNumber(w, r.size.width);
    writeNumber(w, r.size.height);
    w.EndArray();
}

// The channels are written as decimals even when whole, unlike the numbers of a rectangle: a full
// channel is 1.0, not 1.
void writeColor(Writer& w, const mv::Color4F& c) {
    w.StartArray();
    w.Double(c.r);
    w.Double(c.g);
    w.Double(c.b);
    w.Double(c.a);
    w.EndArray();
}

// The node's content rectangle on screen, after every transform.
mv::Rect worldRect(const mv::Node* node) {
    const mv::Size size = node->getContentSize();
    // All four corners are needed because a turned or mirrored node swaps them. A node of 100 by
    // 50 turned a quarter gives a box of 50 by 100. The middle of the box is still the middle of
    // the node, which tap-node relies on.
    const mv::Vec2 corners[4] = {node->convertToWorldSpace(mv::Vec2(0, 0)),
                                 node->convertToWorldSpace(mv::Vec2(size.width, 0)),
                                 node->convertToWorldSpace(mv::Vec2(0, size.height)),
                                 node->convertToWorldSpace(mv::Vec2(size.width, size.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const mv::Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return mv::Rect(minX, minY, maxX - minX, maxY - minY);
}

// The picture a node shows: a sprite's frame name or the image file it was made from; the picture
// given to an image widget; a button's normal picture. Empty for every other node.
std::string pictureName(const mv::Node* node) {
    if (auto* sprite = dynamic_cast<const mv::Sprite*>(node)) {
        // The frame name goes first; the texture is asked only when the sprite has none.
        if (!sprite->getSpriteFrameName().empty()) return sprite->getSpriteFrameName();
        mv::Texture* texture = sprite->getTexture();
        if (!texture) return "";
        // An image file is named as the game asks for it, below the data folder.
        const std::string& path = texture->getName();
        // The last "/Resources/" counts, in case a folder further up has the same name; 11 is the
        // length of that text. "/x/Resources/img/a.png" becomes "img/a.png", and a path without it
        // is given whole.
        const size_t data = path.rfind("/Resources/");
        return data == std::string::npos ? path : path.substr(data + 11);
    }
    if (auto* image = dynamic_cast<const mv::ImageView*>(node)) return image->getTextureName();
    if (auto* button = dynamic_cast<const mv::Button*>(node)) return button->getNormalTextureName();
    return "";
}

// One hidden parent hides the node. Only the visible flags are asked: a node outside the screen or
// with opacity 0 still counts as visible here.
bool visibleOnScreen(const mv::Node* node) {
    for (const mv::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// The driver's own keyboards (`midi plug`): a MIDI system that has just the ones plugged in.
struct DriverKeyboards : mv::MidiBackend {
    explicit DriverKeyboards(mv::MidiInput& input) : input(input) {}
    ~DriverKeyboards() override;
    // Reports the keyboards plugged so far, whatever device is asked for. Those plugged while the
    // input was not listening become known to it here.
    bool start(const std::string&) override {
        input.setDevices(devices);
        return true;
    }
    // Nothing is open that would need closing, and the list is kept, so the next start reports the
    // same keyboards.
    void stop() override {}
    mv::MidiInput& input;
    std::vector<mv::MidiDevice> devices;
};
// Returns the pointer by reference, so that plugKeyboard can set it and the destructor can clear
// it.
DriverKeyboards*& driverKeyboards() {
    static DriverKeyboards* installed = nullptr;  // owned by the MIDI input
    return installed;
}
// The input decides when its backend goes. Clearing the pointer makes the next `midi plug` install
// a new backend instead of using a destroyed one.
DriverKeyboards::~DriverKeyboards() {
    driverKeyboards() = nullptr;
}

// Runs one command line. The writer it gets already stands inside the open answer object, so a
// handler writes just keys and values and must close each array or object it opens. It may fail
// after writing some fields, because the caller then drops the whole buffer.
class Command {
public:
    Command(Session& session, Writer& w) : session_(session), w_(w) {}

    // Writes the fields of a successful answer after "ok": true; returns a failure otherwise.
    std::optional<Failure> run(const std::string& name, const Args& a) {
        using Handler = std::optional<Failure> (Command::*)(const Args&);
        // Built once, at the first command, and shared by later ones. The names are matched
        // exactly; a new command needs its line here besides its handler.
        static const std::map<std::string, Handler> handlers = {
            {"frames", &Command::frames},
            {"tap", &Command::tap},
            {"down", &Command::down},
            {"move", &Command::move},
            {"up", &Command::up},
            {"cancel", &Command::cancel},
            {"multi", &Command::multi},
            {"start", &Command::start},
            {"clock", &Command::clock},
            {"state", &Command::state},
            {"board", &Command::board},
            {"node", &Command::node},
            {"tap-node", &Command::tapNode},
            {"record", &Command::record},
            {"settings", &Command::settings},
            {"access", &Command::access},
            {"log", &Command::log},
            {"sounds", &Command::sounds},
            {"audio", &Command::audio},
            {"screenshot", &Command::screenshot},
            {"view", &Command::view},
            {"resize", &Command::resize},
            {"insets", &Command::insets},
            {"click", &Command::click},
            {"bot", &Command::bot},
            {"key", &Command::key},
            {"midi", &Command::midi},
            {"focus", &Command::focus},
            {"import", &Command::importSong},
            {"song", &Command::song},
            {"drop", &Command::drop},
            {"replays", &Command::replays},
            {"replay", &Command::replayOne},
            {"quit", &Command::quit},
        };
        auto it = handlers.find(name);
        if (it == handlers.end()) return Failure{"unknown command '" + echo(name) + "'"};
        return (this->*(it->second))(a);
    }

    // Copied into the Driver once the answer is complete; that ends the reading loop.
    bool quit_ = false;

private:
    void intField(const char* key, int value) {
        w_.Key(key);
        w_.Int(value);
    }
    void int64Field(const char* key, int64_t value) {
        w_.Key(key);
        w_.Int64(value);
    }
    void boolField(const char* key, bool value) {
        w_.Key(key);
        w_.Bool(value);
    }
    void textField(const char* key, const std::string& value) {
        w_.Key(key);
        // The length is passed along, so a zero byte inside the text does not end it early.
        w_.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    void numberField(const char* key, double value) {
        w_.Key(key);
        writeNumber(w_, value);
    }

    // Gives back "no failure", so a handler can end with it in one return. The number tells the
    // caller at which frame the input was handed over.
    std::optional<Failure> frameField() {
        int64Field("frame", session_.frameCount());
        return std::nullopt;
    }

    static std::optional<Failure> point(const Args& a, size_t at, float& x, float& y) {
        // The length is tested first, which keeps both reads inside the list. On a failure x may
        // already be set, so callers return at once.
        if (a.size() <= at + 1 || !toFloat(a[at], x) || !toFloat(a[at + 1], y)) {
            return Failure{"expected design points X Y"};
        }
        return std::nullopt;
    }

    void touch(mv::TouchPhase phase, std::vector<mv::TouchPoint> points) {
        mv::TouchInput input;
        input.phase = phase;
        input.points = std::move(points);
        session_.touch(input);
    }

    std::optional<Failure> frames(const Args& a) {
        long long n = 0;
        // The count is limited because all the frames run before the answer is written, and no
        // other command is read meanwhile. Zero is allowed and just reports the frame number.
        if (a.size() != 1 || !toLong(a[0], n) || n < 0 || n > 10000000) {
            return Failure{"usage: frames N (N from 0)"};
        }
        for (long long i = 0; i < n; ++i) session_.frame();
        return frameField();
    }

    std::optional<Failure> tap(const Args& a) {
        float x, y;
        if (a.size() != 2) return Failure{"usage: tap X Y"};
        if (auto f = point(a, 0, x, y)) return f;
        // Both phases are handed over in the same command with no call for a frame between them.
        // For a finger that rests, use down, frames and up.
        touch(mv::TouchPhase::Began, {{0, x, y}});
        touch(mv::TouchPhase::Ended, {{0, x, y}});
        return frameField();
    }

    // The common part of down, move and up. The ID names the finger, so a drag is three commands
    // with the same ID. Which fingers are down is not tracked here.
    std::optional<Failure> phase(const Args& a, mv::TouchPhase phase, const char* usage) {
        long long id = 0;
        float x, y;
        if (a.size() != 3 || !toLong(a[0], id) || id < 0 || id > 1000) return Failure{usage};
        if (auto f = point(a, 1, x, y)) return f;
        touch(phase, {{static_cast<int>(id), x, y}});
        return frameField();
    }
    std::optional<Failure> down(const Args& a) {
        return phase(a, mv::TouchPhase::Began, "usage: down ID X Y");
    }
    std::optional<Failure> move(const Args& a) {
        return phase(a, mv::TouchPhase::Moved, "usage: move ID X Y");
    }
    std::optional<Failure> up(const Args& a) {
        return phase(a, mv::TouchPhase::Ended, "usage: up ID X Y");
    }
    std::optional<Failure> cancel(const Args& a) {
        long long id = 0;
        if (a.size() != 1 || !toLong(a[0], id) || id < 0 || id > 1000)
            return Failure{"usage: cancel ID"};
        // A cancelled touch has no place of its own in the command, so zeros fill the point.
        touch(mv::TouchPhase::Cancelled, {{static_cast<int>(id), 0.f, 0.f}});
        return frameField();
    }

    std::optional<Failure> multi(const Args& a) {
        if (a.empty() || a.size() % 2 != 0) return Failure{"usage: multi X1 Y1 X2 Y2 ..."};
        std::vector<mv::TouchPoint> points;
        for (size_t i = 0; i < a.size(); i += 2) {
            float x, y;
            // The points are all read before the first touch is sent, so a bad number in the last
            // pair leaves the game untouched.
            if (auto f = point(a, i, x, y)) return f;
            // Fingers are numbered by pair: four numbers give the IDs 0 and 1, and all of them go
            // down in one event before all go up in another.
            points.push_back({static_cast<int>(i / 2), x, y});
        }
        touch(mv::TouchPhase::Began, points);
        touch(mv::TouchPhase::Ended, points);
        return frameField();
    }

    std::optional<Failure> start(const Args& a) {
        if (a.size() != 1) return Failure{"usage: start GAME_ID"};
        GameController* gc = GameController::getInstance();
        mv::json::Document entry;
        gc->getGameData(a[0], entry);
        // The entry must carry the very id asked for. The test stands before startGame, so an
        // unknown id does not disturb the game that is running.
        if (mv::json::getString(entry, "id") != a[0]) {
            return Failure{"no game with id '" + echo(a[0]) + "'"};
        }
        gc->startGame(a[0], false);
        return frameField();
    }

    std::optional<Failure> clock(const Args& a) {
        long long v = 0;
        // Without words nothing is changed and the answer just tells the time. After set or
        // advance, the same field shows the new time.
        if (a.empty()) {
        } else if (a.size() == 2 && a[0] == "set" && toLong(a[1], v)) {
            mv::Clock::set(v);
        } else if (a.size() == 2 && a[0] == "advance" && toLong(a[1], v)) {
            mv::Clock::advance(v);
        } else {
            return Failure{"usage: clock | clock set EPOCH | clock advance SECONDS"};
        }
        int64Field("now", mv::Clock::now());
        return std::nullopt;
    }

    std::optional<Failure> state(const Args& a) {
        if (!a.empty()) return Failure{"usage: state"};
        GameController* gc = GameController::getInstance();
        w_.Key("scene");
        w_.String(runningSceneName());
        textField("gameId", gc->getGameId());
        textField("gameType", gc->getType());
        w_.Key("screens");
        w_.StartArray();
        // Only the keys of the map go out: the screens by their numbers.
        for (const auto& entry : UIManage::getInstance()->getUIMap()) w_.Int(entry.first);
        w_.EndArray();
        intField("tokens", gc->getToken());
        textField("musicId", gc->getMusicId());
        intField("noteIndex", gc->getNoteIndex());
        w_.Key("language");
        int lang = gc->getCurrentLanguage();
        // A language number outside the three codes gives an empty text instead of a read past the
        // table.
        w_.String(lang >= 0 && lang < 3 ? languageCodes[lang] : "");
        watchFields();
        return std::nullopt;
    }

    // Whether a replay is being watched (the result page's Watch), and at twice its pace.
    void watchFields() {
        boolField("watching", replay_watch::watching());
        boolField("fast", replay_watch::fast());
    }

    std::optional<Failure> board(const Args& a) {
        if (!a.empty()) return Failure{"usage: board"};
        // One snapshot serves the whole answer, so its fields all belong to the same moment.
        BoardView b = describeBoard();
        // Without a board each of these keys is still written, as null, so a caller finds the same
        // keys either way. A field added further down needs its name in this list too.
        static const char* const kFields[] = {
            "state",  "result",       "score",         "scoreText", "tapCount",
            "timer",  "timeInterval", "currentRow",    "bottomRow", "grid",
            "tile",   "layer",        "boardRotation", "speed",     "rowsPassed",
            "paused", "counting",     "endReason",     "ghost",     "tiles"};
        if (!b.present) {
            for (const char* f : kFields) {
                w_.Key(f);
                w_.Null();
            }
            return std::nullopt;
        }
        intField("state", b.state);
        intField("result", b.result);
        numberField("score", b.score);
        textField("scoreText", b.scoreText);
        intField("tapCount", b.tapCount);
        numberField("timer", b.timer);
        numberField("timeInterval", b.timeInterval);
        intField("currentRow", b.currentRow);
        intField("bottomRow", b.bottomRow);
        w_.Key("grid");
        w_.StartArray();
        writeNumber(w_, b.grid.width);
        writeNumber(w_, b.grid.height);
        w_.EndArray();
        w_.Key("tile");
        w_.StartArray();
        writeNumber(w_, b.tile.width);
        writeNumber(w_, b.tile.height);
        w_.EndArray();
        w_.Key("layer");
        w_.StartObject();
        // The field helpers write into whichever object is open, so these three land inside
        // "layer".
        numberField("x", b.layerX);
        numberField("y", b.layerY);
        numberField("rotation", b.layerRotation);
        w_.EndObject();
        numberField("boardRotation", b.boardRotation);
        w_.Key("speed");
        // Null tells a board that has no speed from one whose speed is 0; rowsPassed follows the
        // same flag.
        if (b.hasSpeed) {
            writeNumber(w_, b.speed);
        } else {
            w_.Null();
        }
        w_.Key("rowsPassed");
        if (b.hasSpeed) {
            w_.Int(b.rowsPassed);
        } else {
            w_.Null();
        }
        boolField("paused", b.paused);
        boolField("counting", b.counting);
        textField("endReason", b.endReason);
        w_.Key("ghost");
        if (b.hasGhost) {
            w_.StartObject();
            intField("taps", b.ghostTaps);
            intField("rowsAhead", b.ghostRowsAhead);
            numberField("y", b.ghostY);
            intField("pinned", b.ghostPinned);
            w_.EndObject();
        } else {
            w_.Null();
        }
        w_.Key("tiles");
        w_.StartArray();
        for (const TileView& t : b.tiles) {
            w_.StartObject();
            intField("column", t.column);
            intField("row", t.row);
            boolField("dark", t.dark);
            boolField("tapped", t.tapped);
            boolField("error", t.error);
            intField("needed", t.needed);
            intField("received", t.received);
            boolField("drag", t.drag);
            w_.Key("color");
            writeColor(w_, t.color);
            w_.Key("rect");
            writeRect(w_, t.rect);
            textField("image", t.image);
            textField("note", t.note);
            textField("mark", t.mark);
            w_.EndObject();
        }
        w_.EndArray();
        return std::nullopt;
    }

    // Puts a path or name back together after the line was split into words. The gaps themselves
    // are lost: two spaces in a row, or a tab, come back as one space.
    static std::string joined(const Args& a) {
        std::string path;
        for (size_t i = 0; i < a.size(); ++i) path += (i ? " " : "") + a[i];
        return path;
    }

    std::optional<Failure> node(const Args& a) {
        if (a.empty()) return Failure{"usage: node PATH"};
        const std::string path = joined(a);
        mv::Node* n = mv::findNodeByPath(nullptr, path);
        if (!n) return Failure{"no node at '" + echo(path) + "'"};
        textField("kind", mv::nodeKind(n));
        textField("name", n->getName());
        intField("tag", n->getTag());
        boolField("visible", visibleOnScreen(n));
        w_.Key("text");
        std::string text;
        // A node without text gives null, while a text that is empty gives "", so the two can be
        // told apart.
        if (mv::readNodeText(n, text)) {
            w_.String(text.c_str());
        } else {
            w_.Null();
        }
        w_.Key("rect");
        writeRect(w_, worldRect(n));
        // This is the node's own opacity, from 0 to 255. The one inside "color" has the parents'
        // share mixed in and runs from 0 to 1, so 51 is written there as 0.2.
        intField("opacity", n->getOpacity());
        // The colour it is drawn in: its tint mixed down from its parents, with its opacity.
        w_.Key("color");
        writeColor(w_, mv::Color4F(n->getDisplayedColor(), n->getDisplayedOpacity() / 255.f));
        w_.Key("image");
        const std::string image = pictureName(n);
        if (image.empty()) {
            w_.Null();
        } else {
            w_.String(image.c_str());
        }
        w_.Key("children");
        w_.StartArray();
        for (const std::string& child : mv::childNames(n)) w_.String(child.c_str());
        w_.EndArray();
        // A text widget's size as drawn (the asked size, larger with large text).
        if (auto* textWidget = dynamic_cast<const mv::Text*>(n)) {
            w_.Key("fontSize");
            w_.Double(textWidget->getShownFontSize());
        }
        return std::nullopt;
    }

    std::optional<Failure> tapNode(const Args& a) {
        if (a.empty()) return Failure{"usage: tap-node PATH"};
        const std::string path = joined(a);
        mv::Node* n = mv::findNodeByPath(nullptr, path);
        if (!n) return Failure{"no node at '" + echo(path) + "'"};
        const mv::Rect r = worldRect(n);
        // Aims at the middle of the node's box and sends an ordinary touch there. Neither the
        // node's visibility nor its place on the screen is tested, so the answer does not say that
        // this node took the tap.
        const float x = r.getMidX(), y = r.getMidY();
        touch(mv::TouchPhase::Began, {{0, x, y}});
        touch(mv::TouchPhase::Ended, {{0, x, y}});
        return frameField();
    }

    // Writes a JSON text that is already valid as one value of the answer.
    void rawValue(const std::string& json) {
        // An empty text is no JSON value and would leave the key without one, so null is written.
        if (json.empty()) {
            w_.Null();
        } else {
            // The writer copies the text without checking it, so it must be exactly one complete
            // value; anything else would spoil the whole answer.
            w_.RawValue(json.c_str(), json.size(), rapidjson::kObjectType);
        }
    }

    std::optional<Failure> record(const Args& a) {
        if (!a.empty()) return Failure{"usage: record"};
        w_.Key("record");
        rawValue(mv::json::toCompactString(GameController::getInstance()->getRecord()));
        return std::nullopt;
    }

    std::optional<Failure> settings(const Args& a) {
        if (!a.empty()) return Failure{"usage: settings"};
        w_.Key("settings");
        rawValue(mv::SettingsStore::getInstance().allValuesJson());
        return std::nullopt;
    }

    // The accessibility choices as the game applies them now (a host's default included).
    std::optional<Failure> access(const Args& a) {
        if (!a.empty()) return Failure{"usage: access"};
        boolField("calmMotion", access_options::calmMotion());
        boolField("leftHanded", access_options::leftHanded());
        boolField("oneThumb", access_options::oneThumb());
        w_.Key("textScale");
        w_.Double(access_options::textScale());
        return std::nullopt;
    }

    std::optional<Failure> log(const Args& a) {
        if (!a.empty()) return Failure{"usage: log"};
        w_.Key("lines");
        w_.StartArray();
        for (const std::string& line : mv::takeLogLines()) w_.String(line.c_str());
        w_.EndArray();
        return std::nullopt;
    }

    std::optional<Failure> sounds(const Args& a) {
        if (!a.empty()) return Failure{"usage: sounds"};
        mv::HeadlessAudioDevice* device = session_.recordingAudio();
        // Without the recording device there is no list to give, so this is a failure and not an
        // empty array, which would read as silence.
        if (!device) return Failure{"sounds are played, not recorded, in this mode"};
        w_.Key("sounds");
        w_.StartArray();
        for (const mv::SoundStart& s : device->takeStarts()) {
            w_.StartObject();
            textField("player", s.player);
            textField("path", s.path);
            int64Field("frame", s.frame);
            w_.EndObject();
        }
        w_.EndArray();
        return std::nullopt;
    }

    std::optional<Failure> audio(const Args& a) {
        if (!a.empty()) return Failure{"usage: audio"};
        const mv::AudioOutputInfo info = mv::AudioSystem::shared().device().outputInfo();
        textField("output", info.kind);
        intField("block", info.blockFrames);
        for (auto [name, seconds] : {std::pair{"baseLatency", info.baseLatency},
                                     std::pair{"outputLatency", info.outputLatency}}) {
            w_.Key(name);
            // A negative latency goes out as null, so nobody takes it for a measured time; 0 is
            // written as a number.
            if (seconds < 0) {
                w_.Null();
            } else {
                writeNumber(w_, seconds);
            }
        }
        return std::nullopt;
    }

    // The common answer of view, resize and insets, so that a change is answered with the geometry
    // it led to. Its "frame" is the size of the frame, while frameField uses the same key for the
    // frame number: a handler may call one of them, not both.
    void viewFields() {
        const mv::Director* director = mv::Director::getInstance();
        w_.Key("frame");
        w_.StartArray();
        writeNumber(w_, director->getFrameSize().width);
        writeNumber(w_, director->getFrameSize().height);
        w_.EndArray();
        numberField("scale", director->getViewFit().scale);
        w_.Key("view");
        writeRect(w_, director->getViewRect());
        w_.Key("safe");
        writeRect(w_, director->getSafeRect());
    }

    std::optional<Failure> view(const Args& a) {
        if (!a.empty()) return Failure{"usage: view"};
        viewFields();
        return std::nullopt;
    }

    std::optional<Failure> resize(const Args& a) {
        long long width = 0, height = 0;
        if (a.size() != 2 || !toLong(a[0], width) || !toLong(a[1], height) || width < 100 ||
            height < 100 || width > 8192 || height > 8192)
            return Failure{"usage: resize WIDTH HEIGHT (100 to 8192 points)"};
        // With a window the size is asked of the window, which may refuse it; the fields below
        // then tell what the Director holds.
        if (session_.hasWindow()) {
            if (!session_.window()->resize(static_cast<int>(width), static_cast<int>(height)))
                return Failure{"the window did not take that size"};
        } else {
            // Headless, the frame is what a window of that size would draw.
            mv::Director::getInstance()->setFrameSize(
                mv::Size(static_cast<float>(width), static_cast<float>(height)));
        }
        viewFields();
        return std::nullopt;
    }

    std::optional<Failure> insets(const Args& a) {
        float v[4];
        if (a.size() != 4) return Failure{"usage: insets TOP RIGHT BOTTOM LEFT"};
        for (int i = 0; i < 4; ++i) {
            // Written as "not inside the range", so a value that compares false with everything
            // would be refused as well. All four numbers are read before any is applied.
            if (!toFloat(a[size_t(i)], v[i]) || !(v[i] >= 0 && v[i] <= 8192))
                return Failure{"usage: insets TOP RIGHT BOTTOM LEFT (pixels, 0 to 8192)"};
        }
        mv::Director::getInstance()->setSafeAreaInsets({v[0], v[1], v[2], v[3]});
        viewFields();
        return std::nullopt;
    }

    std::optional<Failure> click(const Args& a) {
        float x, y;
        if (a.size() != 2 || !toFloat(a[0], x) || !toFloat(a[1], y))
            return Failure{"usage: click X Y (window points, origin top-left)"};
        // The conversion is needed in both modes: headless it is where the touch goes, and with a
        // window it still tells the caller which design point was meant.
        const mv::Vec2 at = mv::Director::getInstance()->convertFrameToDesign(mv::Vec2(x, y));
        if (session_.hasWindow()) {
            // The window gets the point as it was given, in its own coordinates, not the converted
            // one.
            if (!session_.window()->click(x, y)) return Failure{"the click could not be sent"};
        } else {
            touch(mv::TouchPhase::Began, {{0, at.x, at.y}});
            touch(mv::TouchPhase::Ended, {{0, at.x, at.y}});
        }
        w_.Key("at");
        w_.StartArray();
        writeNumber(w_, at.x);
        writeNumber(w_, at.y);
        w_.EndArray();
        return frameField();
    }

    std::optional<Failure> screenshot(const Args& a) {
        if (a.size() != 1) return Failure{"usage: screenshot FILE"};
        if (!session_.hasWindow()) return Failure{"screenshot needs --window"};
        mv::capture::saveNextFrame(a[0]);
        textField("file", a[0]);
        return std::nullopt;
    }

    // The kept replays, newest first.
    std::optional<Failure> replays(const Args& a) {
        if (!a.empty()) return Failure{"usage: replays"};
        w_.Key("replays");
        w_.StartArray();
        for (const replay::Replay& r : replay::stored()) {
            w_.StartObject();
            intField("id", r.id);
            textField("gameId", r.gameId);
            numberField("score", r.result.score);
            intField("tapCount", r.result.tapCount);
            int64Field("date", r.clock);
            w_.EndObject();
        }
        w_.EndArray();
        return std::nullopt;
    }

    // Plays a kept replay on the board (at the game's pace in the window) and answers how it
    // ended; the record stays as it was.
    std::optional<Failure> replayOne(const Args& a) {
        long long id = 0;
        // At most nine digits, so the number fits the int it is cast to below.
        if (a.size() != 1 || !toLong(a[0], id) || id < 1 || id > 999999999) {
            return Failure{"usage: replay ID (an id from replays)"};
        }
        replay::Replay r;
        std::string error;
        if (!replay::load(static_cast<int>(id), r, error)) {
            return Failure{"replay " + std::to_string(id) + ": " + error};
        }
        // The last argument asks for the game's pace, which is wanted only when there is a window
        // to watch.
        ReplayOutcome outcome = playReplay(session_, r, session_.hasWindow());
        boolField("finished", outcome.finished);
        // A replay that ends differently is still a successful command: the caller must look at
        // these fields and not just at "ok".
        boolField("matches", outcome.matches);
        textField("problem", outcome.problem);
        textField("line", outcome.line);
        return frameField();
    }

    std::optional<Failure> bot(const Args& a) {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return Failure{"usage: bot on|off"};
        session_.setBot(a[0] == "on");
        // Reads the setting back from the session instead of repeating the word that was sent.
        boolField("bot", session_.bot());
        return std::nullopt;
    }

    // The menu keys as the keyboard and the phone press them: Escape and the back key go back
    // (on the board: pause), Enter confirms.
    std::optional<Failure> key(const Args& a) {
        if (a.size() != 1 || (a[0] != "escape" && a[0] != "back" && a[0] != "enter")) {
            return Failure{"usage: key escape|back|enter"};
        }
        // Escape and back take the same way. A press that nothing took is no failure; it is
        // answered with false.
        const bool pressed =
            a[0] == "enter" ? screen_keys::pressConfirm() : screen_keys::pressBack();
        boolField("pressed", pressed);
        return frameField();
    }

    // Keys of a MIDI keyboard, handed to the engine's MIDI input as a plugged keyboard's are
    // (whether or not the MIDI setting listens to a real one) and delivered at once: `midi on
    // NOTE VEL [NOTE VEL ...]` (keys struck together), `midi off NOTE [NOTE ...]`; `midi` alone
    // tells what the input listens to and the keyboards it found.
    std::optional<Failure> midi(const Args& a) {
        mv::MidiInput& input = mv::MidiInput::getInstance();
        if (a.empty()) {
            boolField("listening", input.isListening());
            textField("device", input.chosenDevice());
            boolField("anyKey", midi_options::anyKey());
            textField("problem", input.problem());
            w_.Key("devices");
            w_.StartArray();
            for (const mv::MidiDevice& d : input.devices()) {
                w_.StartObject();
                textField("id", d.id);
                textField("name", d.name);
                w_.EndObject();
            }
            w_.EndArray();
            return std::nullopt;
        }
        if (a[0] == "plug" || a[0] == "unplug") return plugKeyboard(a);
        const bool on = a[0] == "on";
        // A struck key needs a note and a velocity, a released one just its note. This is also how
        // far the loop below moves at a time.
        const size_t step = on ? 2 : 1;
        const char* usage = "usage: midi on NOTE VEL [NOTE VEL ...] | midi off NOTE [NOTE ...]";
        // The first word is "on" or "off", and the rest must fill whole groups. "on 60 100 64 90"
        // has four words after it, two pairs; "on 60" is too short.
        if ((!on && a[0] != "off") || a.size() < 1 + step || (a.size() - 1) % step != 0) {
            return Failure{usage};
        }
        std::vector<mv::MidiNote> notes;
        for (size_t i = 1; i < a.size(); i += step) {
            long long note = 0, velocity = 0;
            // Every number is checked before the first note is posted, so a mistake near the end
            // sends nothing.
            if (!toLong(a[i], note) || note < 0 || note > 127) return Failure{usage};
            if (on && (!toLong(a[i + 1], velocity) || velocity < 0 || velocity > 127)) {
                return Failure{usage};
            }
            notes.push_back({on, static_cast<int>(note), static_cast<int>(velocity)});
        }
        // All notes are posted first and delivered once, so that keys struck together arrive
        // together and not one by one.
        for (const mv::MidiNote& n : notes) input.post(n);
        input.deliver();
        textField("press", on ? midi_keys::pressName(midi_keys::lastPress()) : "none");
        return frameField();
    }

    // `midi plug ID NAME...` / `midi unplug ID`: keyboards of the driver's own, in place of the
    // platform's MIDI system from the first plug on, so a run shows the same keyboards on every
    // machine (the settings page, its keyboard row, hot-plug).
    std::optional<Failure> plugKeyboard(const Args& a) {
        const bool plug = a[0] == "plug";
        // A name may hold spaces, so plug takes three words or more; unplug takes exactly the ID.
        if ((plug && a.size() < 3) || (!plug && a.size() != 2)) {
            return Failure{"usage: midi plug ID NAME | midi unplug ID"};
        }
        DriverKeyboards*& keyboards = driverKeyboards();
        mv::MidiInput& input = mv::MidiInput::getInstance();
        if (!keyboards) {
            auto own = std::make_unique<DriverKeyboards>(input);
            // The plain pointer is taken before the ownership moves to the input, because `own` is
            // empty afterwards.
            keyboards = own.get();
            input.setBackend(std::move(own));
        }
        auto& list = keyboards->devices;
        const auto at = std::find_if(list.begin(), list.end(),
                                     [&](const mv::MidiDevice& d) { return d.id == a[1]; });
        if (plug) {
            const std::string name = joined(Args(a.begin() + 2, a.end()));
            if (at == list.end()) {
                list.push_back({a[1], name});
            } else {
                // An ID that is already plugged in is renamed, so the list holds each ID once.
                at->name = name;
            }
        } else {
            if (at == list.end()) return Failure{"no keyboard '" + echo(a[1]) + "' is plugged in"};
            list.erase(at);
            // A keyboard that is gone sends no more key releases, so the held keys are let go
            // here.
            input.releaseHeld();
        }
        // An input that is not listening is not told now; it gets the list when it starts the
        // backend.
        if (input.isListening()) input.setDevices(list);
        midi_options::apply();
        // Delivered before the answer is written, so the "listening" field comes after the change
        // and not before it.
        input.deliver();
        boolField("listening", input.isListening());
        return frameField();
    }

    // The window loses or gets back the focus, as a phone's app goes to the background and
    // comes back: frames stop while it is away.
    std::optional<Failure> focus(const Args& a) {
        if (a.size() != 1 || (a[0] != "lost" && a[0] != "gained")) {
            return Failure{"usage: focus lost|gained"};
        }
        session_.setBackground(a[0] == "lost");
        return frameField();
    }

    std::optional<Failure> importSong(const Args& a) {
        // A path may hold spaces: the words are joined again.
        if (a.empty()) return Failure{"usage: import PATH"};
        songs::OwnSong song;
        const songs::ImportProblem problem =
            GameController::getInstance()->importSong(joined(a), song);
        // Here a file that cannot be imported makes the command fail. The drop command reports the
        // same problem inside a successful answer.
        if (problem != songs::ImportProblem::None) return Failure{songs::problemText(problem)};
        textField("musicId", song.id);
        textField("title", song.title);
        intField("steps", song.steps);
        return std::nullopt;
    }

    // A file dropped on the window: imported, and the player is shown what came of it.
    std::optional<Failure> drop(const Args& a) {
        if (a.empty()) return Failure{"usage: drop PATH"};
        songs::OwnSong song;
        // This takes the way of a file dropped by the player, who is shown the outcome. A refused
        // file is therefore a normal result, and "problem" is null only when the import worked.
        const songs::ImportProblem problem = song_import::importAndShow(joined(a), &song);
        textField("musicId", song.id);
        w_.Key("problem");
        if (problem == songs::ImportProblem::None) {
            w_.Null();
        } else {
            w_.String(songs::problemText(problem));
        }
        return frameField();
    }

    std::optional<Failure> song(const Args& a) {
        if (a.size() != 1) return Failure{"usage: song MUSIC_ID"};
        mv::json::Document notes;
        if (!GameController::getInstance()->getSongNotes(a[0], notes)) {
            return Failure{"no song with id '" + echo(a[0]) + "'"};
        }
        w_.Key("steps");
        w_.StartArray();
        for (const mv::json::Value& step : notes.GetArray()) {
            w_.StartArray();
            // The melody note comes first and its chords follow in the order of their numbers, so
            // the first entry is the note to tap.
            for (const char* key :
                 {"Tone", "Chord_1", "Chord_2", "Chord_3", "Chord_4", "Chord_5"}) {
                const std::string note = mv::json::getString(step, key);
                // Unused chord places are left out, whether empty or holding the word "null". A
                // step with C4 and one chord note E3 becomes ["C4", "E3"].
                if (note.empty() || note == "null") continue;
                w_.String(note.c_str(), static_cast<rapidjson::SizeType>(note.size()));
            }
            w_.EndArray();
        }
        w_.EndArray();
        return std::nullopt;
    }

    std::optional<Failure> quit(const Args& a) {
        // Only marks the end: the answer to this command is still written before the loop stops.
        quit_ = true;
        return std::nullopt;
    }

    // Both are borrowed for one command; the writer belongs to the function that makes the Command
    // and must outlive it.
    Session& session_;
    Writer& w_;
};

// Builds a complete answer in a buffer of its own, so nothing a failed handler has written can
// show up in it.
std::string failure(const std::string& message) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("ok");
    w.Bool(false);
    w.Key("error");
    w.String(message);
    w.EndObject();
    return buf.GetString();
}

}  // namespace

std::string Driver::handle(const std::string& line) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    // A line that is empty or just blanks gets an answer too, so a caller that counts one answer
    // per line stays in step.
    if (name.empty()) return failure("empty command");
    Args args;
    for (std::string word; words >> word;) args.push_back(word);

    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("ok");
    // Success is written before the command has run, because the handlers add their fields behind
    // it. This holds only because a failure drops this buffer altogether.
    w.Bool(true);
    Command command(session_, w);
    std::optional<Failure> failed = command.run(name, args);
    // Leaves before the object is closed and before quit_ is copied, so a command that failed
    // cannot end the loop.
    if (failed) return failure(failed->message);
    w.EndObject();
    quit_ = command.quit_;
    return buf.GetString();
}

// Answers the lines in order until quit, the stop flag or the end of the input; each of the three
// gives 0. `stop` may be null when there is no flag to watch.
int Driver::run(std::istream& in, std::ostream& out, const volatile std::sig_atomic_t* stop) {
    std::string line;
    // The two flags are tested before getline, so no further line is taken from the input after
    // quit. The stop flag is looked at between commands: one that is running finishes first and is
    // answered.
    while (!quit_ && !(stop && *stop) && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out << handle(line) << '\n';
        // Without the flush an answer could wait in the buffer while the caller waits for it
        // before sending the next line, and both would stand still.
        out.flush();
    }
    return 0;
}

}  // namespace desktop
