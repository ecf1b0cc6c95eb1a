#pragma once
// The way a MIDI file becomes one of the player's songs on screen, whatever brought it in (a
// file dropped on the window or the page, the page's file picker, the phone host): the file is
// imported, the songs page opens at the new song with a message saying what came in, or a
// message says in the player's language why the file is no song. During a game nothing opens
// over the board; the import is logged and the song is there on the songs page afterwards.

#include <functional>
#include <string>

#include "songs/OwnSongStore.h"
#include "songs/SongImport.h"

namespace song_import {

// How the platform lets the player choose a file (the web page's file picker, the window's
// "drop a file here" hint); without one the songs page has no import row.
void setPicker(std::function<void()> pick);
bool hasPicker();
void pick();

// Imports the file and tells the player (see above); `song`, when given, says what came in.
songs::ImportProblem importAndShow(const std::string& path, songs::OwnSong* song = nullptr);

// The player's message for a failed import, in the current language.
std::string failureText(songs::ImportProblem problem);

}  // namespace song_import
