#pragma once
// What the tap-to-sound benchmarks share: a scratch writable folder over the shipped resources,
// the controller booted as at start-up with its notes preloaded, a fresh Limit game, and the
// tile a finger would take next.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

class BlockSprite;
class GameController;
class KeyfallContext;

namespace latency_rig {

// A new folder under the system's temporary one (name from the pattern, ending in XXXXXX) as the
// writable path, the shipped resources as the only search path, the log kept quiet.
std::string useScratchFolder(const std::string& pattern);
// The end of a benchmark: no scene, no renderer, no screens, no sound device, and the scratch
// folder gone.
void leaveScratchFolder(const std::string& dir);
// The start-up reads (texts, record, user), a reset record, the song and its preloaded notes;
// returns once the preload is done.
void bootWithNotes(GameController* gc);
// A new scene with a fresh game of limit_60 on it, after its first frame; its board.
KeyfallContext* freshGame();
// The current row's dark tile still to tap, or null.
BlockSprite* nextTile(const KeyfallContext* board);
// The next tile of the board, or, once the game is over or has no tile left to tap, the first of
// a fresh game, whose board then takes the place of `board`.
BlockSprite* nextTileOrFreshGame(KeyfallContext*& board);
// The next tile of a whole game: frames go by (up to a second) while the board brings the next
// row in; only a game that is over makes way for a fresh one. The game plays on across its songs.
BlockSprite* nextTileOfWholeGames(KeyfallContext*& board);
// A tile's centre in world coordinates, where a finger would press it.
mv::Vec2 tileCentre(const KeyfallContext* board, const BlockSprite* tile);
// Whether the mixed block holds any sound.
bool anySound(const std::vector<float>& block);

}  // namespace latency_rig
