#pragma once
// A rectangular container: optionally filled with a colour or a vertical/angled gradient, and
// optionally touch-enabled. A touch-enabled panel that swallows keeps touches from whatever
// lies behind it (a dialog's backdrop); one that does not swallow reports touches and lets
// them through (a tile on a page that the page view must still be able to swipe).

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace mv {

enum class PanelBackground { None, Solid, Gradient };

class Panel : public Widget {
public:
    static Panel* create();
    const char* kindName() const override { return "Panel"; }

    void setBackGroundColorType(PanelBackground type) { background_ = type; }
    PanelBackground getBackGroundColorType() const { return background_; }
    void setBackGroundColor(const Color3B& color) { solid_ = color; }
    void setBackGroundColor(const Color3B& start, const Color3B& end) {
        gradientStart_ = start;
        gradientEnd_ = end;
    }
    const Color3B& getBackGroundColor() const { return solid_; }
    const Color3B& getBackGroundStartColor() const { return gradientStart_; }
    const Color3B& getBackGroundEndColor() const { return gradientEnd_; }
    // Start colour at the far end of the vector's tail: (0, -1) puts it at the top.
    void setBackGroundColorVector(const Vec2& v) { vector_ = v; }
    const Vec2& getBackGroundColorVector() const { return vector_; }
    void setBackGroundColorOpacity(uint8_t opacity) { bgOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Panel();
    bool init() override;

private:
    PanelBackground background_ = PanelBackground::None;
    Color3B solid_ = Color3B::WHITE;
    Color3B gradientStart_ = Color3B::WHITE;
    Color3B gradientEnd_ = Color3B::WHITE;
    Vec2 vector_{0.f, -1.f};
    uint8_t bgOpacity_ = 255;
};

}  // namespace mv
