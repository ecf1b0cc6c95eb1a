#pragma once
// The player's accessibility choices, kept in the settings store so they outlive a restart and
// apply the moment they change: every board reads them when it needs them.

namespace access_options {

// Calm motion: the flash of Flash dims the screen instead of blacking it out.
bool calmMotion();
void setCalmMotion(bool on);

// How dark the flash layer of Flash goes at its deepest (0..255), by the calm-motion choice.
constexpr int kFlashFullOpacity = 255;
constexpr int kFlashCalmOpacity = 110;
int flashOpacity();

// Colour cues: what is told apart by colour also carries a mark (a wrong tile a cross).
bool colourCues();
void setColourCues(bool on);

// How far Shaky's shake moves the board, as a part of its full height.
constexpr float kCalmShakeScale = 0.25f;
float shakeScale();

// How much of Candlelight's darkness the screen shows (the game still ends at full darkness).
constexpr float kCalmCandleShade = 0.6f;
float candleShade();

}  // namespace access_options
