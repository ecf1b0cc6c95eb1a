#pragma once
// Registers the board of every mode the game ships with the board factory. Safe to call more
// than once; the factory calls it before its first look-up.

void registerBuiltinBoards();
