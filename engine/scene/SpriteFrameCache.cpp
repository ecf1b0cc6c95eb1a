/*
 * Loads atlas property lists into a map from names to frames. A frame on the list's main texture
 * is checked and built at once, while one naming its own sheet is stored as a path and rectangle,
 * and lookup opens that sheet on first request. A name sits in at most one of the two maps: each
 * path that adds it to one erases it from the other. Lookup relies on this, since it searches the
 * finished frames first, and so does size(), which adds both counts. Lookup is const yet may move
 * an entry between the maps, which are mutable for that reason.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <charconv>
#include <cmath>
#include <string>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/TextureCache.h"

namespace mv {
namespace {

// Property lists are small; a cap keeps a damaged or hostile file from eating memory.
constexpr size_t kMaxPlistBytes = 8u * 1024u * 1024u;

// The value element that follows <key>name</key> inside a <dict>.
pugi::xml_node dictValue(pugi::xml_node dict, const char* name) {
    // The first matching key wins. A missing key, or one with nothing after it, yields an empty
    // node, on which pugixml calls are harmless, so lookups can be nested without checks between
    // them.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::string(k.text().get()) == name) return k.next_sibling();
    }
    return pugi::xml_node();
}

// A number from <integer> or <real>; false for anything else (or not finite).
bool readNumber(pugi::xml_node v, double& out) {
    if (!v) return false;
    std::string kind = v.name();
    if (kind != "integer" && kind != "real") return false;
    // from_chars: the same on every machine, whatever the locale's decimal mark.
    std::string text = v.text().get();
    // Surrounding whitespace is dropped because from_chars does not skip it; the leading plus sign
    // goes below for the same reason.
    size_t b = text.find_first_not_of(" \t\r\n");
    size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    if (*first == '+') ++first;
    double d = 0;
    auto [ptr, ec] = std::from_chars(first, last, d);
    // Requiring ptr to reach the end refuses text such as "12px", which from_chars would read as
    // 12. out is written only on success.
    if (ec != std::errc() || ptr != last || !std::isfinite(d)) return false;
    out = d;
    return true;
}

// A file name beside the property list: not empty, no folder above it, not absolute.
bool isPlainName(const std::string& file) {
    // Any ".." is refused, even inside a name like "a..b.png"; a subfolder such as "ui/a.png"
    // passes.
    return !file.empty() && file.find("..") == std::string::npos && file[0] != '/';
}

std::string parentDir(const std::string& path) {
    // The slash is kept so a file name can be appended directly: "art/ui.plist" gives "art/", and
    // a bare name gives an empty string.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Created on the first call and never deleted, so its destructor does not run at program exit.
SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    FileUtils& files = FileUtils::getInstance();
    std::string full = files.fullPathForFilename(plistPath);
    std::string text;
    if (full.empty() || !files.getContents(full, text, kMaxPlistBytes)) {
        log("SpriteFrameCache: cannot read %s", plistPath.c_str());
        return false;
    }
    // The directory comes from the resolved path, so the texture is looked for beside the list
    // that was actually found.
    return addSpriteFramesWithData(text, parentDir(full));
}

bool SpriteFrameCache::addSpriteFramesWithData(const std::string& plistText,
                                               const std::string& textureDir) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(plistText.data(), plistText.size());
    if (!parsed) {
        log("SpriteFrameCache: property list does not parse: %s", parsed.description());
        return false;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames = dictValue(root, "frames");
    pugi::xml_node texName = dictValue(dictValue(root, "metadata"), "texture");
    // Failed lookups arrive here as empty nodes with an empty name, so this one test covers
    // missing entries and wrong types.
    if (!root || std::string(frames.name()) != "dict" || std::string(texName.name()) != "string") {
        log("SpriteFrameCache: property list has no frames or no texture");
        return false;
    }
    std::string textureFile = texName.text().get();
    if (!isPlainName(textureFile)) {
        log("SpriteFrameCache: texture name '%s' refused", textureFile.c_str());
        return false;
    }
    // The main texture must load even if every frame names its own sheet; otherwise no frame is
    // added.
    Texture* texture = TextureCache::getInstance()->addImage(textureDir + textureFile);
    if (!texture) {
        log("SpriteFrameCache: texture %s cannot be read", textureFile.c_str());
        return false;
    }
    const double imgW = texture->getPixelsWide(), imgH = texture->getPixelsHigh();

    // A bad frame is skipped without failing the list, and an earlier frame of the same name then
    // stays in place. The result is true even if every frame was skipped.
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        std::string name = k.text().get();
        pugi::xml_node d = k.next_sibling();
        // Left unset on purpose of the test below: the values are used only after all four reads
        // succeed.
        double x, y, w, h;
        if (std::string(d.name()) != "dict" || !readNumber(dictValue(d, "x"), x) ||
            !readNumber(dictValue(d, "y"), y) || !readNumber(dictValue(d, "w"), w) ||
            !readNumber(dictValue(d, "h"), h)) {
            log("SpriteFrameCache: frame '%s' skipped: missing x, y, w or h", name.c_str());
            continue;
        }
        pugi::xml_node r = dictValue(d, "rotated");
        // A property list writes a boolean as an element named true or false, so the name is
        // compared, not the text.
        bool rotated = r && std::string(r.name()) == "true";
        pugi::xml_node sheet = dictValue(d, "sheet");
        if (sheet) {
            const std::string sheetFile = sheet.text().get();
            // The sheet's size is unknown until it is opened, so only the lower bounds are checked
            // here; openDeferred checks the far edges.
            if (std::string(sheet.name()) != "string" || !isPlainName(sheetFile) || name.empty() ||
                w <= 0 || h <= 0 || x < 0 || y < 0) {
                log("SpriteFrameCache: frame '%s' skipped: its sheet or size is unusable",
                    name.c_str());
                continue;
            }
            // A finished frame left under this name would be found first and hide the new entry.
            frames_.erase(name);
            deferred_[name] = {textureDir + sheetFile, Rect(float(x), float(y), float(w), float(h)),
                               rotated};
            continue;
        }
        // A rotated frame occupies h x w pixels of the image.
        double spanW = rotated ? h : w, spanH = rotated ? w : h;
        // A rotated frame with w 30 and h 50 at x 100 reaches 150, so an image 140 wide refuses it
        // although the upright width would fit.
        if (name.empty() || w <= 0 || h <= 0 || x < 0 || y < 0 || x + spanW > imgW ||
            y + spanH > imgH) {
            log("SpriteFrameCache: frame '%s' skipped: size or place outside the image",
                name.c_str());
            continue;
        }
        deferred_.erase(name);
        frames_[name] =
            SpriteFrame::create(texture, Rect(float(x), float(y), float(w), float(h)), rotated);
    }
    return true;
}

SpriteFrame* SpriteFrameCache::openDeferred(const std::string& name) const {
    auto it = deferred_.find(name);
    if (it == deferred_.end()) return nullptr;
    // Copied, because the erase on the next line destroys the entry.
    const Deferred d = it->second;
    // Erased before the sheet is tried, so a sheet that fails is not reopened for this name: later
    // lookups report no such frame, and hasSpriteFrame turns false.
    deferred_.erase(it);
    // The cache keeps the sheet once opened: every frame of it finds the same texture.
    Texture* texture = TextureCache::getInstance()->addImage(d.sheet);
    if (!texture) {
        log("SpriteFrameCache: frame '%s' skipped: its sheet cannot be read", name.c_str());
        return nullptr;
    }
    const float spanW = d.rotated ? d.rect.size.height : d.rect.size.width;
    const float spanH = d.rotated ? d.rect.size.width : d.rect.size.height;
    // The same far-edge test as for frames on the main texture, now that the sheet's size is
    // known.
    if (d.rect.getMinX() + spanW > float(texture->getPixelsWide()) ||
        d.rect.getMinY() + spanH > float(texture->getPixelsHigh())) {
        log("SpriteFrameCache: frame '%s' skipped: size or place outside its sheet", name.c_str());
        return nullptr;
    }
    RefPtr<SpriteFrame>& frame = frames_[name];
    frame = SpriteFrame::create(texture, d.rect, d.rotated);
    return frame.get();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Drops a waiting entry of the same name, which the new frame replaces.
    deferred_.erase(name);
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    // The first request opens the sheet; later ones find the finished frame above.
    if (deferred_.count(name)) return openDeferred(name);
    log("SpriteFrameCache: no frame '%s'", name.c_str());
    return nullptr;
}

// Does not open a deferred sheet, so true does not promise a frame: the lookup can still return
// null if the sheet proves unusable.
bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return frames_.count(name) != 0 || deferred_.count(name) != 0;
}
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
    deferred_.erase(name);
}
void SpriteFrameCache::removeAllSpriteFrames() {
    frames_.clear();
    deferred_.clear();
}

}  // namespace mv
