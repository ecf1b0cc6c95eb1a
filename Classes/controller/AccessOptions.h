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

// Colour-safe tiles: dark tiles in blues and black, a wrong tile in orange and Color mode's
// colours from a set colour-blind eyes tell apart, in place of the chosen theme (which is kept
// for when the choice is turned off).
bool colourSafe();
void setColourSafe(bool on);

// Cue ticks: a short tick sounds just before a mode's sudden event (a shake, a turn, a flash, a
// jump of speed, a changing row, new target colours), for a player who may not see it coming.
bool cueTicks();
void setCueTicks(bool on);

// How far Shaky's shake moves the board, as a part of its full height.
constexpr float kCalmShakeScale = 0.25f;
float shakeScale();

// How much of Candlelight's darkness the screen shows (the game still ends at full darkness).
constexpr float kCalmCandleShade = 0.6f;
float candleShade();

// Hands and text: where the controls sit and how large the words are.

// Left-handed: the in-game HUD is mirrored, the pause button at the top right and the mode's
// counters swapped side for side. The lane keys keep their columns.
bool leftHanded();
void setLeftHanded(bool on);

// One thumb: every button of the menus lies in the lower half of the screen.
bool oneThumb();
void setOneThumb(bool on);

// Large text: every text of every screen is drawn this much larger (and made to fit its room).
constexpr float kLargeTextScale = 1.25f;
bool largeText();
void setLargeText(bool on);
float textScale();

// What calm motion is while the player has never chosen it: a host that knows the player's wish
// (a browser asked for reduced motion) sets it at start. The player's own choice always wins.
void setCalmMotionDefault(bool on);

}  // namespace access_options
