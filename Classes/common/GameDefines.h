#pragma once
// Types and tables that every part of the game shares: screen ids, scene and board states, game
// results, dialog kinds, settings value kinds, sound styles, the menu order of the mode types and
// the interface languages. Plain data only, so any file of the game may include it.

// Screen ids. A screen's registry key is id * 100 + instance index.
enum GAME_UI {
    GAME_UI_MAIN = 1,
    GAME_UI_GAME = 2,
    GAME_UI_REPORT_CARD = 3,
    GAME_UI_LANGUAGE = 4,
    GAME_UI_THEME = 5,
    GAME_UI_REWARD_GET = 6,
    GAME_UI_OVER_DIALOG = 7,
    GAME_UI_DIALOG = 8,
    GAME_UI_DAY_SIGN = 9,
    GAME_UI_REWARD = 10,
    GAME_UI_TASK = 11,
    GAME_UI_STAGE_SELECT = 12,
    GAME_UI_SONGS = 13,
    GAME_UI_RESULT = 14,
    GAME_UI_SETTING = 15,
    GAME_UI_SCENE_MAIN = 16,
    GAME_UI_PAUSE = 17,
    GAME_UI_ACCESS = 18,
    GAME_UI_MIDI = 19,
};

enum GAME_SCENE_TYPE {
    SCENE_TYPE_MAIN = 0,
    SCENE_TYPE_PLAY = 1,
};

// State of a board.
enum GAME_STATE {
    GAME_STATE_NONE = 0,
    GAME_STATE_PAUSE = 1,
    GAME_STATE_OVER = 2,
    GAME_STATE_PLAYING = 3,
    GAME_STATE_READY = 4,
};

// How a game ended. A failure may still be continued; an end may not.
enum GAME_RESULT {
    GAME_RESULT_INVALID = -1,
    GAME_RESULT_NONE = 0,
    GAME_RESULT_SUCCESS = 1,
    GAME_RESULT_FAIL = 2,
    GAME_RESULT_END = 3,
};

// Kind of message dialog; also its instance index in the screen registry.
enum DIALOG_TYPE {
    DIALOG_TYPE_TOKEN = 2,
    DIALOG_TYPE_ALERT = 4,
};

// How a settings-store value is read back.
enum DATA_TYPE {
    DATA_TYPE_INT = -1,
    DATA_TYPE_STRING = 0,
    DATA_TYPE_DOUBLE = 1,
    DATA_TYPE_BOOL = 2,
};

// The player's sound style.
enum SOUND_TYPE {
    SOUND_TYPE_PIANO = 0,
    SOUND_TYPE_DEFAULT = 1,
    SOUND_TYPE_TYPEWRITER = 2,
    SOUND_TYPE_OFF = 3,
};

// The mode types in menu order; the same strings are the "mode" values of the catalogue and pick
// the board class of a game.
inline constexpr int modeTypeCount = 22;
inline constexpr const char* modeTypeList[modeTypeCount] = {
    "Classic",   "Arcade",      "Limit",     "Variable_speed", "Rush",  "Flash",
    "Racing",    "Bomb",        "Bilayer",   "Shaky",          "Shift", "Color",
    "Heartbeat", "Candlelight", "Overthrow", "Reverse",        "Twins", "Many_key",
    "Relay",     "Cloudy",      "Variation", "Practice",
};

// Interface languages; the index is what the record keeps as "game_language".
inline constexpr int languageCount = 3;
inline constexpr const char* languageCodes[languageCount] = {"en", "zh", "jp"};
inline constexpr const char* languageNames[languageCount] = {"English", "中文", "日本语"};

// Notification names.
inline constexpr const char* POST_UPDATE_TOKEN = "POST_UPDATE_TOKEN";
inline constexpr const char* POST_UPDATE_DOT = "POST_UPDATE_DOT";
inline constexpr const char* POST_START_BTN = "POST_START_BTN";
inline constexpr const char* POST_SHOW_SCENE = "POST_SHOW_SCENE";
inline constexpr const char* POST_SHOW_AD_FOR_BACK = "POST_SHOW_AD_FOR_BACK";
inline constexpr const char* POST_SHAKY_TASK = "POST_SHAKY_TASK";
