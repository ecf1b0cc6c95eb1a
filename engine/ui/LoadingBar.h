#pragma once
// A bar that shows a percentage by showing that part of its picture.

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace mv {

class Sprite;

enum class LoadingBarDirection { Left, Right };

class LoadingBar : public Widget {
public:
    static LoadingBar* create(const std::string& name = "", TextureType type = TextureType::Frame,
                              float percent = 100);
    const char* kindName() const override { return "LoadingBar"; }

    void loadTexture(const std::string& name, TextureType type = TextureType::Frame);
    const std::string& getTextureName() const { return textureName_; }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    // Left: fills from the left edge; Right: from the right edge.
    void setDirection(LoadingBarDirection d);
    LoadingBarDirection getDirection() const { return direction_; }
    Sprite* getPicture() const { return picture_; }

protected:
    LoadingBar() = default;
    bool init() override;

private:
    void refresh();
    Sprite* picture_ = nullptr;
    std::string textureName_;
    Rect fullRect_;
    bool rotated_ = false;
    float percent_ = 100;
    LoadingBarDirection direction_ = LoadingBarDirection::Left;
};

}  // namespace mv
