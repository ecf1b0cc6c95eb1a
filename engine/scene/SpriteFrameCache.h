#pragma once
// The named sprite frames of every atlas loaded (see docs/atlas-format.md).

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace mv {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Reads an atlas property list (path through the search paths) and its texture, and adds
    // its frames. False (and a log line) when the list or its texture cannot be read; frames
    // that are malformed or outside the image are skipped and logged. A frame that names a
    // sheet of its own (art only some screens show) is known at once, but its sheet is opened
    // only when one of its frames is first asked for; a frame outside its sheet is then
    // skipped and logged.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    // Same, from the text of a property list; textureDir is where its texture name is looked up.
    bool addSpriteFramesWithData(const std::string& plistText, const std::string& textureDir);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (and a log line) when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeAllSpriteFrames();
    size_t size() const { return frames_.size() + deferred_.size(); }

private:
    // A frame whose sheet is not open yet: the sheet's path and the frame's place in it.
    struct Deferred {
        std::string sheet;
        Rect rect;
        bool rotated = false;
    };
    // The frame of a deferred entry, its sheet opened (null when it cannot be used).
    SpriteFrame* openDeferred(const std::string& name) const;

    mutable std::map<std::string, RefPtr<SpriteFrame>> frames_;
    mutable std::map<std::string, Deferred> deferred_;
};

}  // namespace mv
