#pragma once
// Larger text for every screen: each text of a screen is drawn larger by the player's text
// size, within the room it has where the layout put it: the plate, button or card under it
// (away from a pill's round ends), up to the pictures beside it on that plate, or the screen.
// A text that would leave its room at the larger size is drawn as large as fits, never smaller
// than at the normal size.

namespace mv {
class Node;
class Text;
struct Rect;
}  // namespace mv

namespace text_scale {

// Every text below `root` (the root included) drawn at `scale` (1: as the layout says).
void apply(mv::Node* root, float scale);

// The room of one text below `root`, in screen points: how wide and how tall its lines may be.
mv::Rect roomOf(mv::Text* text, mv::Node* root);

}  // namespace text_scale
