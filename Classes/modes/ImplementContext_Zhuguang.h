#pragma once
// Candlelight: misses do not end the game, they put out the light. Every wrong tap and every
// dark tile let through darkens the board by a tenth; a candle in the upper right corner burns
// lower and its flame shrinks as the darkness grows. The tenth miss, in any mix, leaves the
// board dark and ends the game for good (no continue). The score is the number of correct taps.
//
// Inside the board the darkness covers the tiles, and the candle and its flame are drawn above
// it; the in-game screen is not part of the board and stays lit.

#include "board/MoveContext.h"

namespace mv {
class ColorLayer;
class ParticleSystem;
class Sprite;
}  // namespace mv

class ImplementContext_Zhuguang : public MoveContext {
public:
    static constexpr float kDarknessStep = 25.5f;  // a tenth of full darkness
    static constexpr float kFullDarkness = 255.f;
    static constexpr float kFlameStartSize = 600.f;  // until play starts
    static constexpr float kFlameSize = 500.f;       // at full light, while playing
    // Node names, for tests and the driver.
    static constexpr const char* kDarkLayerName = "candle_dark_layer";
    static constexpr const char* kFlameName = "candle_flame";
    static constexpr const char* kCandleName = "candle";

    static ImplementContext_Zhuguang* create(const std::string& gameId);

    // Builds the darkness, the flame and the candle.
    bool init(const std::string& gameId) override;
    // The board's tap; a light tile darkens the board.
    void tap(BlockSprite* tile) override;
    // A wrong tile darkens the board instead of ending the game at once.
    GAME_RESULT wrongTileResult() const override { return GAME_RESULT_NONE; }
    // The score, then the flame's size and the candle's picture from the light that is left.
    void checkUI() override;
    // A missed tile darkens the board; the board scrolls on.
    void drag() override;

    float getDarkness() const { return darkness; }
    mv::ColorLayer* getDarkLayer() const { return darkLayer; }
    mv::ParticleSystem* getFlame() const { return flame; }
    mv::Sprite* getCandle() const { return candle; }
    // The candle picture for the light left (1 full .. 0 dark).
    static const char* candleFrameFor(float light);

    const char* kindName() const override { return "ImplementContext_Zhuguang"; }

protected:
    ImplementContext_Zhuguang() = default;
    friend class KeyfallContext;

private:
    void darken();
    void showDarkness();

    float darkness = 0.f;
    mv::ColorLayer* darkLayer = nullptr;  // children of the board
    mv::ParticleSystem* flame = nullptr;
    mv::Sprite* candle = nullptr;
    const char* candleFrame = nullptr;  // the picture shown, one of candleFrameFor's
};

void registerBoard_ImplementContext_Zhuguang();
