/*
 * Turns a JSON layout into a tree of nodes and a timeline. Reader checks values as it reads them;
 * most bad ones are logged and replaced by a default or left out, so one wrong entry does not lose
 * the screen. build makes a node, applies the shared properties and then recurses, so a parent has
 * its size before its children need it. Fill and percent rules stay on the nodes as LayoutHint
 * children for doLayoutPass to apply again after a resize. Timelines are cached by source name,
 * while nodes are built anew on each load.
 */
#include "engine/layout/LayoutLoader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/layout/NodePath.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace mv {

namespace {

using json::Value;

// What the layout pass needs to know about a node; kept as an invisible part of the node so
// that it lives and dies with it.
class LayoutHint : public Node {
public:
    static LayoutHint* create() { return createWith(new LayoutHint()); }
    const char* kindName() const override { return "LayoutHint"; }
    bool fill = false;
    bool hasPercent = false;
    Vec2 percent;

private:
    LayoutHint() = default;
};

// Gives null for a node without fill or percent rules, which callers take as "leave its size and
// position alone".
LayoutHint* hintOf(const Node* node) {
    for (Node* c : node->getChildren())
        if (auto* h = dynamic_cast<LayoutHint*>(c)) return h;
    return nullptr;
}

class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // Logs and nothing more: the caller decides whether to fall back to a default or skip the
    // item.
    void problem(const std::string& what) { log("layout %s: %s", source_.c_str(), what.c_str()); }

    float number(const Value& o, const char* key, float def, const std::string& where) {
        const Value& v = json::getMember(o, key);
        // A missing key is normal and gives the default silently. A key written as null passes
        // this test and is reported below as not a number.
        if (v.IsNull() && !json::hasMember(o, key)) return def;
        if (!v.IsNumber()) {
            problem(where + ": \"" + key + "\" is not a number");
            return def;
        }
        double d = v.GetDouble();
        // Infinity and NaN must go before the clamp, since NaN would pass through it unchanged.
        if (!std::isfinite(d)) return def;
        // Far beyond any screen, and safe to turn into an int or a float.
        return static_cast<float>(std::clamp(d, -1e8, 1e8));
    }

    bool flag(const Value& o, const char* key, bool def, const std::string& where) {
        // As with numbers, absence is silent and a wrong type is logged; both give the default.
        if (!json::hasMember(o, key)) return def;
        const Value& v = json::getMember(o, key);
        if (!v.IsBool()) {
            problem(where + ": \"" + key + "\" is not true or false");
            return def;
        }
        return v.GetBool();
    }

    std::string text(const Value& o, const char* key, const std::string& def,
                     const std::string& where) {
        if (!json::hasMember(o, key)) return def;
        const Value& v = json::getMember(o, key);
        if (!v.IsString()) {
            problem(where + ": \"" + key + "\" is not a string");
            return def;
        }
        // Passing the length keeps text that contains an escaped zero character whole.
        return std::string(v.GetString(), v.GetStringLength());
    }

    // [x, y]; a single number gives (n, n) when allowSingle.
    bool pair(const Value& o, const char* key, Vec2& out, const std::string& where,
              bool allowSingle = false) {
        // False means absent or malformed, and out is then untouched. Callers can therefore preset
        // a default and ignore the result, as the gradient vector does.
        if (!json::hasMember(o, key)) return false;
        const Value& v = json::getMember(o, key);
        // With allowSingle, "scale": 2 reads as (2, 2). Without it, a lone number is reported as
        // malformed.
        if (allowSingle && v.IsNumber() && std::isfinite(v.GetDouble())) {
            float f = static_cast<float>(std::clamp(v.GetDouble(), -1e8, 1e8));
            out = Vec2(f, f);
            return true;
        }
        auto clamped = [](const Value& n) {
            return static_cast<float>(std::clamp(n.GetDouble(), -1e8, 1e8));
        };
        if (v.IsArray() && v.Size() == 2 && v[0].IsNumber() && v[1].IsNumber() &&
            std::isfinite(v[0].GetDouble()) && std::isfinite(v[1].GetDouble())) {
            out = Vec2(clamped(v[0]), clamped(v[1]));
            return true;
        }
        problem(where + ": \"" + key + "\" is not a pair of numbers");
        return false;
    }

    // "slice": [left, top, right, bottom], the picture's caps in its pixels (nine-slice).
    void slice(const Value& o, ImageView* v, const std::string& where) {
        const Value& a = json::getMember(o, "slice");
        bool ok = a.IsArray() && a.Size() == 4;
        // The ok test in the loop condition stops at the first bad entry and also keeps a[i] from
        // being read when the value is not an array of four.
        for (unsigned i = 0; ok && i < 4; ++i)
            ok = a[i].IsNumber() && std::isfinite(a[i].GetDouble()) && a[i].GetDouble() >= 0;
        if (!ok) {
            problem(where +
                    ": \"slice\" is not four numbers [left, top, right, bottom] of 0 or more");
            return;
        }
        // Just an upper limit is needed, as negative numbers were refused above.
        auto f = [&](unsigned i) { return static_cast<float>(std::min(a[i].GetDouble(), 1e8)); };
        v->setCapInsets(f(0), f(1), f(2), f(3));
    }

    bool color(const Value& o, const char* key, Color3B& out, const std::string& where) {
        if (!json::hasMember(o, key)) return false;
        const Value& v = json::getMember(o, key);
        // A fourth number is accepted but not used; opacity has its own key.
        if (v.IsArray() && (v.Size() == 3 || v.Size() == 4) && v[0].IsNumber() && v[1].IsNumber() &&
            v[2].IsNumber()) {
            auto ch = [](const Value& n) {
                // Out-of-range channels are pulled in rather than refused: 300 becomes 255, -5
                // becomes 0, 127.5 rounds to 128, and a non-finite value counts as 0.
                double d = n.GetDouble();
                if (!std::isfinite(d)) d = 0;
                return static_cast<uint8_t>(std::lround(std::clamp(d, 0.0, 255.0)));
            };
            out = Color3B(ch(v[0]), ch(v[1]), ch(v[2]));
            return true;
        }
        problem(where + ": \"" + key + "\" is not a colour [r, g, b]");
        return false;
    }

    uint8_t byte(const Value& o, const char* key, uint8_t def, const std::string& where) {
        // Goes through number() for the type check and the default, then rounds and limits to
        // 0..255, so 254.6 gives 255 and 400 gives 255.
        float f = number(o, key, def, where);
        return static_cast<uint8_t>(std::clamp(std::lround(f), 0L, 255L));
    }

    Node* build(const Value& desc, Node* parent, int depth);
    std::shared_ptr<TimelineData> timeline(const Value& desc, Node* root);

private:
    Node* makeKind(const std::string& kind, const Value& d, const std::string& where);
    void applyCommon(Node* node, const Value& d, const std::string& where, Node* parent);

    std::string source_;
};

TextHAlign hAlignOf(const std::string& s) {
    if (s == "left") return TextHAlign::Left;
    if (s == "right") return TextHAlign::Right;
    return TextHAlign::Center;
}

TextVAlign vAlignOf(const std::string& s) {
    if (s == "top") return TextVAlign::Top;
    if (s == "bottom") return TextVAlign::Bottom;
    return TextVAlign::Center;
}

// Creates the node for one kind and reads the keys that belong to that kind; applyCommon handles
// the shared ones afterwards. A null result makes build leave out the node together with its
// children.
Node* Reader::makeKind(const std::string& kind, const Value& d, const std::string& where) {
    if (kind == "node") return Node::create();
    if (kind == "sprite") {
        std::string frame = text(d, "frame", "", where);
        std::string file = text(d, "file", "", where);
        Sprite* s = nullptr;
        // A frame name takes precedence. If it is given but not in the cache, the file key is not
        // tried in its place.
        if (!frame.empty()) {
            if (SpriteFrameCache::getInstance()->hasSpriteFrame(frame))
                s = Sprite::createWithSpriteFrameName(frame);
            else
                problem(where + ": no sprite frame " + frame);
        } else if (!file.empty()) {
            s = Sprite::create(file);
            if (!s) problem(where + ": no image " + file);
        }
        // A missing picture still yields an empty sprite, so its name, position and children
        // survive.
        return s ? s : Sprite::create();
    }
    if (kind == "image") {
        std::string frame = text(d, "frame", "", where);
        std::string file = text(d, "file", "", where);
        // The frame key wins over the file key here too; with neither, an empty file name is
        // passed on.
        ImageView* v = frame.empty() ? ImageView::create(file, TextureType::File)
                                     : ImageView::create(frame, TextureType::Frame);
        if (v) {
            v->setTouchEnabled(flag(d, "touch", false, where));
            if (json::hasMember(d, "slice")) slice(d, v, where);
        }
        return v;
    }
    if (kind == "text") {
        Text* t = Text::create(text(d, "text", "", where),
                               text(d, "font", Label::defaultFontFile(), where),
                               number(d, "font_size", 30, where));
        if (!t) return nullptr;
        Color3B c(255, 255, 255);
        // The result can be ignored: c stays white when the key is missing or malformed.
        color(d, "text_color", c, where);
        t->setTextColor(Color4B(c, 255));
        t->setTextHorizontalAlignment(hAlignOf(text(d, "align", "center", where)));
        t->setTextVerticalAlignment(vAlignOf(text(d, "valign", "center", where)));
        Vec2 area;
        // Without a usable "area", the text keeps the area size it was created with.
        if (pair(d, "area", area, where)) t->setTextAreaSize(Size(area.x, area.y));
        t->setTouchEnabled(flag(d, "touch", false, where));
        return t;
    }
    if (kind == "button") {
        std::string tex = text(d, "texture", "frame", where);
        // Just the exact word "file" selects files; any other value, misspelled ones included,
        // means sprite frames. The choice covers all three button pictures.
        TextureType type = tex == "file" ? TextureType::File : TextureType::Frame;
        Button* b = Button::create(text(d, "normal", "", where), text(d, "pressed", "", where),
                                   text(d, "disabled", "", where), type);
        if (!b) return nullptr;
        std::string font = text(d, "title_font", "", where);
        // An empty name leaves the button's own title font in place.
        if (!font.empty()) b->setTitleFontName(font);
        b->setTitleFontSize(number(d, "title_size", 30, where));
        Color3B tc(255, 255, 255);
        color(d, "title_color", tc, where);
        b->setTitleColor(tc);
        b->setTitleText(text(d, "title", "", where));
        b->setPressedActionEnabled(flag(d, "zoom", true, where));
        b->setEnabled(flag(d, "enabled", true, where));
        return b;
    }
    if (kind == "panel" || kind == "page_view") {
        // A page view is handled as a Panel for its background. Its touch and swallow settings are
        // not read from the file and stay as PageView made them.
        Panel* p = kind == "panel" ? Panel::create() : PageView::create();
        if (!p) return nullptr;
        std::string bg = text(d, "background", "none", where);
        if (bg == "color")
            p->setBackGroundColorType(PanelBackground::Solid);
        else if (bg == "gradient")
            p->setBackGroundColorType(PanelBackground::Gradient);
        else if (bg != "none")
            problem(where + ": unknown background \"" + bg + "\"");
        Color3B c(255, 255, 255);
        if (color(d, "bg_color", c, where)) p->setBackGroundColor(c);
        Color3B gs(255, 255, 255), ge(255, 255, 255);
        color(d, "gradient_start", gs, where);
        color(d, "gradient_end", ge, where);
        // This overload takes the two gradient ends and is called for every background type, with
        // white for an end that was not given.
        p->setBackGroundColor(gs, ge);
        Vec2 gv(0, -1);
        pair(d, "gradient_vector", gv, where);
        p->setBackGroundColorVector(gv);
        p->setBackGroundColorOpacity(byte(d, "bg_opacity", 255, where));
        if (kind == "panel") {
            p->setTouchEnabled(flag(d, "touch", false, where));
            p->setSwallowTouches(flag(d, "swallow", true, where));
        }
        return p;
    }
    if (kind == "loading_bar") {
        std::string frame = text(d, "frame", "", where);
        std::string file = text(d, "file", "", where);
        LoadingBar* b = frame.empty() ? LoadingBar::create(file, TextureType::File)
                                      : LoadingBar::create(frame, TextureType::Frame);
        if (!b) return nullptr;
        // Any word other than "right" gives the left direction, without a message.
        b->setDirection(text(d, "direction", "left", where) == "right" ? LoadingBarDirection::Right
                                                                       : LoadingBarDirection::Left);
        b->setPercent(number(d, "percent", 100, where));
        return b;
    }
    if (kind == "particle") {
        std::string file = text(d, "file", "", where);
        ParticleSystem* ps = file.empty() ? nullptr : ParticleSystem::create(file);
        if (!ps) {
            // Without its file the node still exists, so the screen finds what it looks up.
            problem(where + ": no particle file " + file);
            return Node::create();
        }
        // The system is created first and then stopped, so a screen can find the node and start it
        // later.
        if (!flag(d, "autostart", true, where)) ps->stopSystem();
        return ps;
    }
    problem(where + ": unknown kind \"" + kind + "\"");
    return nullptr;
}

// Applies the keys that every kind shares. It must run before the node's children are built,
// because their fill and percent rules read this node's content size.
void Reader::applyCommon(Node* node, const Value& d, const std::string& where, Node* parent) {
    node->setName(text(d, "name", "", where));
    node->setTag(static_cast<int>(number(d, "tag", -1, where)));
    Vec2 v;
    if (pair(d, "anchor", v, where)) node->setAnchorPoint(v);
    // A sprite's size key is checked but not applied. For other nodes a negative side becomes 0,
    // so [-20, 50] gives 0 by 50.
    if (pair(d, "size", v, where) && dynamic_cast<Sprite*>(node) == nullptr)
        node->setContentSize(Size(std::max(0.f, v.x), std::max(0.f, v.y)));
    if (pair(d, "position", v, where)) node->setPosition(v);
    if (pair(d, "scale", v, where, true)) node->setScale(v.x, v.y);
    // Rotation, visibility and opacity are set even when their keys are absent, so the defaults
    // here replace whatever makeKind left. Anchor, size, position, scale and colour change just
    // when given.
    node->setRotation(number(d, "rotation", 0, where));
    node->setVisible(flag(d, "visible", true, where));
    node->setOpacity(byte(d, "opacity", 255, where));
    Color3B c;
    if (color(d, "color", c, where)) node->setColor(c);
    const bool fill = flag(d, "fill", false, where);
    Vec2 pct;
    const bool hasPct = pair(d, "percent_position", pct, where);
    // The hint is added just to nodes that need one, so others carry no extra child.
    if (fill || hasPct) {
        LayoutHint* h = LayoutHint::create();
        if (h) {
            h->fill = fill;
            h->hasPercent = hasPct;
            h->percent = pct;
            h->setVisible(false);
            markWidgetPart(h);
            // The very low z keeps the hint below ordinary children. It becomes a real child, so
            // code that counts or walks the children will meet it.
            node->addChild(h, -100000);
        }
        // Applied once now, after "size" and "position", so these rules override both. In a 640 by
        // 960 parent, a percent_position of [0.5, 0.25] gives (320, 240). The root has no parent
        // and its hint has no effect here.
        if (parent) {
            const Size& ps = parent->getContentSize();
            if (fill) node->setContentSize(ps);
            if (hasPct) node->setPosition(ps.width * pct.x, ps.height * pct.y);
        }
    }
}

// Builds one node and everything under it, but does not attach it: the caller does that. Null
// means the node was refused and the reason, where Reader found one, is logged.
Node* Reader::build(const Value& d, Node* parent, int depth) {
    std::string name = json::getString(d, "name");
    std::string where = "node \"" + name + "\"";
    if (!d.IsObject()) {
        problem("a node is not an object");
        return nullptr;
    }
    // Bounds the recursion, so a deeply nested file cannot exhaust the stack. The root is depth 0,
    // and nodes at depth 64 are still built.
    if (depth > 64) {
        problem(where + ": nested too deeply");
        return nullptr;
    }
    std::string kind = text(d, "kind", "", where);
    if (kind.empty()) {
        problem(where + ": no kind");
        return nullptr;
    }
    Node* node = makeKind(kind, d, where);
    if (!node) return nullptr;
    applyCommon(node, d, where, parent);
    // A node without the key is an ordinary leaf; just a value of the wrong type is reported, and
    // the node itself is kept.
    if (json::hasMember(d, "children") && !json::getMember(d, "children").IsArray())
        problem(where + ": \"children\" is not an array");
    auto* pages = dynamic_cast<PageView*>(node);
    for (const Value& cd : json::getArray(d, "children").GetArray()) {
        // Children are built against the node they belong to, so fills know their parent.
        Node* holder = pages ? pages->getInnerContainer() : node;
        Node* child = build(cd, holder, depth + 1);
        // One refused child does not affect its siblings.
        if (!child) continue;
        // The parent reads the child's z, since it is needed at the moment of attaching. A z on
        // the root is therefore not read.
        int z = static_cast<int>(number(cd, "z", 0, "node \"" + child->getName() + "\""));
        if (pages) {
            pages->addPage(child);
            // addPage takes no z, so it is set once the page is attached.
            child->setLocalZOrder(z);
        } else {
            node->addChild(child, z);
        }
    }
    // Waits until all pages are in, since an index chosen earlier would refer to pages not yet
    // added.
    if (pages) {
        int page = static_cast<int>(number(d, "page", 0, where));
        pages->setCurrentPageIndex(page);
    }
    return node;
}

// Reads the timeline into plain data, checking track targets against the tree just built. The
// result is not null: a missing or malformed section gives data without tracks, animations or
// events.
std::shared_ptr<TimelineData> Reader::timeline(const Value& t, Node* root) {
    auto data = std::make_shared<TimelineData>();
    if (!t.IsObject()) {
        // A layout without a timeline is normal, so null passes silently.
        if (!t.IsNull()) problem("\"timeline\" is not an object");
        return data;
    }
    data->fps = number(t, "fps", 60, "timeline");
    // A rate of 0 or less could not drive playback, so it is reported and replaced by the default
    // of 60.
    if (data->fps <= 0) {
        problem("timeline: fps must be above 0");
        data->fps = 60;
    }
    for (const Value& a : json::getArray(t, "animations").GetArray()) {
        AnimationInfo info;
        info.name = text(a, "name", "", "animation");
        info.from = static_cast<int>(number(a, "from", 0, "animation \"" + info.name + "\""));
        info.to = static_cast<int>(number(a, "to", 0, "animation \"" + info.name + "\""));
        // from equal to to is allowed and gives a one-frame animation. A nameless entry is
        // dropped, as it could not be asked for.
        if (info.name.empty() || info.to < info.from) {
            problem("animation \"" + info.name + "\": needs a name and from <= to");
            continue;
        }
        data->animations.push_back(info);
    }
    for (const Value& tr : json::getArray(t, "tracks").GetArray()) {
        TimelineTrack track;
        track.node = text(tr, "node", "", "track");
        std::string where = "track on \"" + track.node + "\"";
        std::string prop = text(tr, "property", "", where);
        if (prop == "position")
            track.property = TrackProperty::Position;
        else if (prop == "scale")
            track.property = TrackProperty::Scale;
        else if (prop == "rotation")
            track.property = TrackProperty::Rotation;
        else if (prop == "opacity")
            track.property = TrackProperty::Opacity;
        else if (prop == "visible")
            track.property = TrackProperty::Visible;
        else {
            problem(where + ": unknown property \"" + prop + "\"");
            continue;
        }
        // The root may be named directly or by an empty string; any other target must be found
        // below it. If the root could not be built, there is nothing to check against and the
        // track is kept.
        if (root && !track.node.empty() && track.node != root->getName() &&
            !findNodeByPath(root, track.node)) {
            problem(where + ": no such node");
            continue;
        }
        for (const Value& k : json::getArray(tr, "keys").GetArray()) {
            Keyframe key;
            key.frame = static_cast<int>(number(k, "frame", 0, where));
            const Value& v = json::getMember(k, "value");
            bool ok = true;
            switch (track.property) {
                case TrackProperty::Position: {
                    Vec2 p;
                    // A failed pair logs its own message, and the one below adds which frame the
                    // key was on.
                    ok = pair(k, "value", p, where);
                    key.x = p.x;
                    key.y = p.y;
                    break;
                }
                case TrackProperty::Scale: {
                    Vec2 p;
                    // Scale alone accepts a single number for both axes, matching the node's
                    // "scale" key.
                    ok = pair(k, "value", p, where, true);
                    key.x = p.x;
                    key.y = p.y;
                    break;
                }
                case TrackProperty::Rotation:
                case TrackProperty::Opacity:
                    ok = v.IsNumber() && std::isfinite(v.GetDouble());
                    // Opacity is limited just to the general number range here, not to 0..255.
                    if (ok) key.x = static_cast<float>(std::clamp(v.GetDouble(), -1e8, 1e8));
                    break;
                case TrackProperty::Visible:
                    ok = v.IsBool();
                    // Visibility is stored as 1 or 0 in x, so that all properties share one
                    // Keyframe shape.
                    if (ok) key.x = v.GetBool() ? 1.f : 0.f;
                    break;
            }
            if (!ok) {
                problem(where + ": a key at frame " + std::to_string(key.frame) +
                        " has a bad value");
                // Just this key is lost; the rest of the track is still read.
                continue;
            }
            std::string ease = text(k, "ease", "linear", where);
            if (ease == "in")
                key.ease = KeyEase::In;
            else if (ease == "out")
                key.ease = KeyEase::Out;
            else if (ease == "in_out")
                key.ease = KeyEase::InOut;
            else if (ease == "step")
                key.ease = KeyEase::Step;
            else if (ease != "linear")
                problem(where + ": unknown ease \"" + ease + "\"");
            track.keys.push_back(key);
        }
        // Stability matters for the step below: equal frames must keep their file order. Keys at
        // frames 10 (A), 0 and 10 (B) sort to 0, A, B, and B then replaces A.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
        // One key per frame: the later one in the file wins.
        std::vector<Keyframe> unique;
        for (const Keyframe& k : track.keys) {
            if (!unique.empty() && unique.back().frame == k.frame)
                unique.back() = k;
            else
                unique.push_back(k);
        }
        track.keys = std::move(unique);
        // A track whose keys were all refused is left out, so each stored track has at least one
        // key.
        if (track.keys.empty()) continue;
        data->tracks.push_back(std::move(track));
    }
    for (const Value& e : json::getArray(t, "events").GetArray()) {
        EventFrame ev;
        ev.frame = static_cast<int>(number(e, "frame", 0, "event"));
        ev.event = text(e, "event", "", "event");
        data->events.push_back(ev);
    }
    // Unlike keys, several events on one frame are all kept, in the order the file lists them.
    std::stable_sort(data->events.begin(), data->events.end(),
                     [](const EventFrame& a, const EventFrame& b) { return a.frame < b.frame; });
    return data;
}

// Maps a source name to its parsed timeline. The data is const because every Timeline made for
// that source shares it. The map is not destroyed at exit.
std::map<std::string, std::shared_ptr<const TimelineData>>& timelineCache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<const TimelineData>>();
    return *cache;
}

}  // namespace

// Parses the text, builds the tree, then fetches or reads the timeline. A failure leaves the root
// null, but a Timeline is created on every path.
LoadedLayout LayoutLoader::loadFromString(const std::string& text, const std::string& source) {
    LoadedLayout out;
    Reader reader(source);
    json::Document doc;
    // Tested before parsing, so an oversized text costs no parsing work.
    if (text.size() > kMaxFileBytes) {
        reader.problem("file too large");
    } else if (!json::parse(doc, text, kMaxFileBytes) || !doc.IsObject()) {
        reader.problem("not a JSON object");
    } else if (!json::getMember(doc, "root").IsObject()) {
        reader.problem("no \"root\" node");
    } else {
        out.root = reader.build(json::getMember(doc, "root"), nullptr, 0);
    }
    std::shared_ptr<const TimelineData> data;
    auto& cache = timelineCache();
    auto it = cache.find(source);
    // On a hit the timeline in this text is not read. Different text under the same source name
    // gets the first one's timeline until clearCache is called; an empty source bypasses the
    // cache.
    if (it != cache.end() && !source.empty()) {
        data = it->second;
    } else {
        std::shared_ptr<TimelineData> fresh =
            doc.IsObject() ? reader.timeline(json::getMember(doc, "timeline"), out.root)
                           : std::make_shared<TimelineData>();
        data = fresh;
        // Cached just when the tree was built, because without a root the track targets went
        // unchecked. A failed load is thus read afresh the next time.
        if (!source.empty() && out.root) cache[source] = data;
    }
    out.timeline = Timeline::create(data, source);
    return out;
}

LoadedLayout LayoutLoader::load(const std::string& file) {
    std::string text;
    if (!FileUtils::getInstance().getContents(file, text, kMaxFileBytes)) {
        log("layout %s: cannot read the file", file.c_str());
        LoadedLayout out;
        // Created without data but under the file's name, so the result has the same shape as a
        // successful load with a null root.
        out.timeline = Timeline::create(nullptr, file);
        return out;
    }
    return loadFromString(text, file);
}

Node* LayoutLoader::createNode(const std::string& file) {
    // A full load: besides building the nodes, it puts the file's timeline in the cache, so a
    // later createTimeline need not read the file.
    return load(file).root;
}

Timeline* LayoutLoader::createTimeline(const std::string& file) {
    auto& cache = timelineCache();
    auto it = cache.find(file);
    // A hit gives a new Timeline over the shared data without touching the file.
    if (it != cache.end()) return Timeline::create(it->second, file);
    // On a miss the whole layout is built, because track targets are checked against its nodes;
    // just the timeline is handed on.
    return load(file).timeline;
}

void LayoutLoader::clearCache() {
    // The next load of each file parses its timeline again. Call this when layout files change
    // while the game runs.
    timelineCache().clear();
}

// Applies the stored fill and percent rules to everything below node. The size of node itself is
// taken as given, so set it first; a hint on node itself is not applied.
void doLayoutPass(Node* node) {
    if (!node) return;
    const Size& size = node->getContentSize();
    // Works on a copy, so the loop stays valid if resizing a child changes the child list.
    std::vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        if (LayoutHint* h = hintOf(child)) {
            // The child is sized before the recursion below, so nested fills see the new size.
            // With a parent of 800 by 600, a fill child becomes 800 by 600, and a percent of (0.5,
            // 1) places a child at (400, 600).
            if (h->fill) child->setContentSize(size);
            if (h->hasPercent)
                child->setPosition(size.width * h->percent.x, size.height * h->percent.y);
        }
        // Children without a hint are entered too, as rules further down depend on their sizes.
        doLayoutPass(child);
    }
}

// Gives a screen's root the visible size and passes that on to all nodes that depend on it. Call
// it again when the visible size changes.
void fitToScreen(Node* node) {
    if (!node) return;
    node->setContentSize(Director::getInstance()->getVisibleSize());
    doLayoutPass(node);
    // The screen's own background (its colour, gradient or dimming) is drawn by the node or by
    // the nodes below it that fill it: all of them cover the whole view.
    std::vector<Node*> fills{node};
    while (!fills.empty()) {
        // Descends through fill children alone. A filling node inside a fixed-size panel covers
        // just that panel, so it is not marked.
        Node* n = fills.back();
        fills.pop_back();
        n->setFillsView(true);
        for (Node* child : n->getChildren()) {
            const LayoutHint* h = hintOf(child);
            if (h && h->fill) fills.push_back(child);
        }
    }
}

}  // namespace mv
