#pragma once
// The game's centre: it loads the data files, switches scenes, starts, ends and continues games
// and owns everything the player has: the record (scores, tokens, songs, tasks, gifts), the
// sounds and song notes, the languages and the tile colours. Screens and boards never read a
// data file themselves; they ask here. Callers receive deep copies of JSON values.
//
// The operations are split over several sources by subject: GameController.cpp (start-up, the
// catalogue and game control), GameRecord.cpp, GameSound.cpp, GameTokens.cpp, GameTasks.cpp,
// GameLanguage.cpp, GameColor.cpp, GameOwnSongs.cpp (the songs the player imports from MIDI
// files); LanguageNodes.cpp walks layout nodes for the texts.

#include "common/GameDefines.h"
#include "engine/base/Color.h"
#include "engine/base/Json.h"
#include "engine/base/Ref.h"
#include "songs/OwnSongStore.h"
#include "songs/SongBook.h"
#include "songs/SongImport.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace mv {
class Node;
class Scene;
}  // namespace mv

class PlayLayer;

class GameController : public mv::Ref {
public:
    using Value = mv::json::Value;
    using Document = mv::json::Document;

    static constexpr const char* kRecordFileName = "report_new.json";
    static constexpr const char* kRecordBackupSuffix = ".backup";
    // Posted when saving starts failing and when a save succeeds again.
    static constexpr const char* kSaveStateNotification = "POST_SAVE_STATE";
    // Days turn at 16:00 UTC: day index = (seconds since the epoch - kDayEpoch) / 86400.
    static constexpr long long kDayEpoch = 1467302400;

    static GameController* getInstance();
    // The instance if one exists, never creating it (for destructors and other late callers).
    static GameController* existingInstance();
    // Drops the instance so that the next getInstance() starts from nothing (tests only; the
    // game keeps its controller for the whole process).
    static void purgeInstance();

    ~GameController() override;
    virtual bool init();
    // What the game does once as it starts: reads the languages and the player record, sets up
    // the user, turns the record over to a new day when one has begun, then applies the chosen
    // language and music.
    void startUp();

    // ---- catalogue and game control ----
    // Look-ups copy into the caller's document, so the copies go when the caller is done with
    // them (copies kept in the catalogue's own memory would add up game after game).
    bool getGameData(const std::string& id, Document& out);
    bool getGameDataFrom(const std::string& id, Document& out, Value& list);
    bool getGroupWithType(const std::string& type, Document& out);
    bool getCurrentGroup(Document& out);
    std::string getRandomGame();
    void setGame(const std::string& id);
    void setGameMode(const std::string& type);
    std::string getGameId() const { return gameId; }
    std::string getType() const { return gameType; }
    void startGame(const std::string& id, bool again);
    void startAgain();
    mv::Scene* toScene(GAME_SCENE_TYPE type);
    void gameOver();
    // The record's part of the end of game `id` as one step: the last result, one token per
    // correct tap, the score and the count of games played, saved together.
    void recordGameEnd(const std::string& id, float score, int taps);
    // Leaves the game on the board unfinished (the pause dialog's restart and home): nothing is
    // recorded or paid, and the continues it used are forgotten. again: the same game starts
    // anew; otherwise the main page comes back.
    void leaveGame(bool again);
    void continueGame(int how);
    int canContinue() const { return continueFlags; }
    void fromGame(bool value) { fromGameFlag = value; }
    bool isFromGame() const { return fromGameFlag; }
    void setCurrentPlayLayer(PlayLayer* layer) { currentPlayLayer = layer; }
    PlayLayer* getCurrentPlayLayer() const { return currentPlayLayer; }
    void removeGameLayer() { currentPlayLayer = nullptr; }
    double getLastScore() const { return lastScore; }
    double getLastBestScore() const { return lastBestScore; }
    double getLastDailyBestScore() const { return lastDailyBestScore; }
    int getLastTapCount() const { return lastTapCount; }
    // The next main page opens on the result page of a run that scored this (a watched replay
    // goes back to its run's page); the bests stay those the page showed.
    void showResultOf(double score, int taps) {
        lastScore = score;
        lastTapCount = taps;
        fromGameFlag = true;
    }
    void setMainScenePage(int page) { mainScenePage = page; }
    int getMainScenePage() const { return mainScenePage; }
    void showAd() {}

    // ---- the player record ----
    void readReport();
    // True when the record reached the disk; a failure is logged and the previous file stays.
    // Inside an operation (RecordChange) the save waits for the operation's end and is true.
    bool saveReport();
    // Holds the saves of one operation that changes several values of the record (a gift, a
    // sign-in, the daily reset, a game's end, a purchase, a task reward, a continue), so that
    // the operation reaches the disk whole, in one save, when the outermost change ends.
    class RecordChange {
    public:
        explicit RecordChange(GameController* gc);
        ~RecordChange();
        RecordChange(const RecordChange&) = delete;
        RecordChange& operator=(const RecordChange&) = delete;

    private:
        GameController* gc_;
    };
    // False from a failed save of the record until a save succeeds again: the player's progress
    // is then kept in memory only.
    bool progressKept() const { return !saveFailing; }
    void initUser();
    void resetReport();
    void addReport(const std::string& id, float score);
    double getReport(const std::string& id);
    double getDailyReport(const std::string& id);
    // Texts of one report-card row; the outputs stay as they are when the game has no scores.
    void getReport(const std::string& id, std::string& modeName, std::string& valueName,
                   std::string& best, std::string& count, std::string& taps);
    void setUserData(const std::string& key, const Value& value);
    // A document so that a string result owns its text.
    Document getUserData(const std::string& key, DATA_TYPE type);
    // The day of the last daily reset, kept in the record ("reset_report").
    void setIsUserDailyReport(long long day);
    long long getUserDailyReport();
    // The day the daily rules stand on: today by the clock, but never a day before the last
    // daily reset. A clock put back does not take the game back a day, so nothing is paid again.
    long long gameDay();
    // Bytes held by the pools of the data-file documents (catalogue, songs, colours, texts):
    // they grow only when a file is loaded, never with look-ups.
    size_t dataPoolBytes() const;
    // The record as it is in memory (the driver shows it).
    const Value& getRecord() const { return report; }
    std::string getRecordPath() const;
    static long long dayIndexOf(long long epochSeconds);
    static long long today();

    // ---- sounds and songs ----
    void preLoadSounds();
    // Where a window's first picture matters (the player's own start), the sounds start
    // decoding only once that many frames are drawn, so their workers do not take the first
    // frames' time; 0 (the default): at once, as the game starts. Set before the first
    // getInstance().
    static void setSoundPreloadAfterFrames(int frames);
    void preLoadSoundsInTime();  // now, or after those frames
    void allFileNameForPath(const std::string& path, std::vector<std::string>& names);
    void playSoundEffect(const std::string& name, bool fullPath);
    void playSoundForClick();
    void playSountForError();
    // The cue tick before a mode's sudden event. It is an accessibility choice of its own, so it
    // sounds whatever the tap sound style (even "off").
    void playCueTick();
    void playPianoSount();
    // ---- a MIDI keyboard's keys (GameSound.cpp) ----
    // The piano keys (MIDI numbers) of one step of the song in play: its main note first, then
    // its chords; empty for a step the song does not have. Kept in place, so that a key press
    // allocates nothing.
    struct StepKeys {
        int keys[8] = {};
        size_t count = 0;
        const int* begin() const { return keys; }
        const int* end() const { return keys + count; }
        bool empty() const { return count == 0; }
        size_t size() const { return count; }
        int front() const { return keys[0]; }
    };
    StepKeys stepKeys(int index) const;
    // The next good tap sounds this key (0..127, at volume 0..1) in place of the step's main
    // note, the step's chords with it at the same volume, in every sound style but off (a
    // keyboard is an instrument), and moves on to the next step as the piano does. One tap only.
    void setKeyForNextNote(int key, float volume);
    // Whether the armed key was played since setKeyForNextNote; disarms it either way.
    bool takeKeyForNextNote();
    // One piano key at a volume, unless the sound is off; nothing for a key the piano lacks.
    void playKey(int key, float volume);
    // Chooses the next song (in the list's order or at random, as the player chose) and saves
    // its place in the record. Every game start does; a game moves on to the next song by itself
    // when a tap plays a song's last step, and keeps the new place in memory only, for the save
    // at the game's end (or when the game is left or the program goes to the background).
    void setMusic();
    // Saves the record if the song's place changed since the last save (see setMusic).
    void saveUnsavedPlace();
    // Has every song's notes read ahead (on a worker), so that moving on to the next song reads
    // nothing; waitForSongs waits until they are.
    void prepareSongs();
    void waitForSongs() { songBook.waitUntilReady(); }
    bool getCanUseMusic(Document& out);
    bool getMusicData(int index, Document& out);
    bool getMusicData(const std::string& id, Document& out);
    int getMusicCount();
    // Every step of a song, built-in or the player's own, as a note-file array; false when the
    // song does not exist or its notes cannot be read.
    bool getSongNotes(const std::string& id, Document& out);
    // Steps of the song the game in play sounds (0 before one is chosen).
    int songStepCount() const { return currentSong ? currentSong->entries() : 0; }

    // ---- the player's own songs (GameOwnSongs.cpp) ----
    // They follow the built-in songs in the catalogue ("own": true, a "title" instead of a
    // "tid", price 0), are always owned and chosen until the player says otherwise.
    // Imports a MIDI file; on success `song` says its id, title and step count. The same file
    // imported again is the same song. A failure stores nothing and is logged.
    songs::ImportProblem importSong(const std::string& path, songs::OwnSong& song);
    // Removes one of the player's own songs (its files and its place in the record).
    bool removeOwnSong(const std::string& id);
    bool isOwnSong(const std::string& id);
    // The catalogue number ("index") of a song, 0 when there is none.
    int songNumber(const std::string& id);
    // The name a song shows: its own title, or the text of its "tid".
    std::string songTitle(const Value& song);
    std::string getMusicId() const { return currentSong ? currentSong->id() : std::string(); }
    // The song whose step a tap played last in this game (the song in play until one has): the
    // song a game ended on, also when its last step was the game's last tap and the game has
    // moved on to the next song since.
    std::string getPlayedMusicId() const {
        return lastPlayedSong ? lastPlayedSong->id() : getMusicId();
    }
    int getNoteIndex() const { return noteIndex; }
    void setPlayMode(bool inOrder);
    bool getPlayMode();
    void setSoundType(int type);
    int getSoundType();
    void setPlayIndex(int position);
    int getPlayIndex();

    // ---- Practice (GamePractice.cpp) ----
    // A part of the song played round and round: the good taps play steps first..last, then
    // first again, never moving on to the next song. Set by the Practice board before its first
    // tap; a song chosen anew (every game start) plays from its first step with no part again.
    // A part outside the song, or one that ends before it begins, changes nothing (false).
    bool setStepLoop(int first, int last);
    void clearStepLoop();
    bool hasStepLoop() const { return loopLast > 0; }
    int getLoopFirst() const { return loopFirst; }
    int getLoopLast() const { return loopLast; }
    // The name of a song step's note ("C4", "D#5"): the main note of the step with that ID of
    // the song in play; "" for none.
    std::string stepNoteName(int step) const;
    // How a Practice game went, as its board tells at the end of the game; the record keeps the
    // best of each song and variant (fewest wrong taps, then the shortest time) of a song played
    // through ("practice_bests", docs/record-format.md).
    struct PracticeRun {
        std::string songId;
        std::string gameId;
        int steps = 0;
        int wrongTaps = 0;
        double seconds = 0;
        bool wholeSong = false;  // every step of the song played once, in order
    };
    void notePracticeRun(const PracticeRun& run) { pendingPractice = run; }
    // The run of the game that ended last, and the best its song and variant had before it
    // (found false when there was none). isNewPracticeBest: the run became the best.
    const PracticeRun& getLastPracticeRun() const { return lastPractice; }
    bool getLastPracticeBest(PracticeRun& out) const;
    bool isNewPracticeBest() const { return lastPracticeNewBest; }
    // The best kept for a song and a Practice game id; false when none is.
    bool getPracticeBest(const std::string& songId, const std::string& gameId, PracticeRun& out);
    // Whether run a is better than b: fewer wrong taps, then less time.
    static bool isBetterPracticeRun(const PracticeRun& a, const PracticeRun& b);

    // ---- tokens, songs bought, sign-in, free gift, review ----
    int getToken();
    void addToken(int amount);
    void addTokenForReward(int amount, bool showBox);
    bool haveBuy(const std::string& id);
    bool isSelectedMusic(const std::string& id);
    bool selectMusic(const std::string& id);
    // Pays the price and makes the song owned and chosen; false when the balance is short.
    // A song already owned is never paid for again (true, nothing changes).
    bool buyMusic(const std::string& id);
    bool canBuyMusic();
    int isSign(long long day);
    bool isSignToday();
    int tokenForDailyCheck(int dayNumber);
    // The calendar day number today's sign-in gets: yesterday's + 1 (at most 7), else 1.
    int signDayNumberForToday();
    // Signs `day` in and pays its calendar day, in one save; a day signed already, or one the
    // game has left behind (gameDay), pays nothing.
    void daySign(long long day, int dayNumber);
    // Stores the calendar day number of `day` without paying (a record put together by hand).
    void setSignMark(long long day, int dayNumber);
    bool hasFreeGift();
    void getFreeGift();
    // Seconds to the next gift; 0 when one is ready; -1 once the day's five gifts are taken.
    double timeToFreeGift();
    bool hasCommented();
    bool canComment();
    // The review buttons show only when the review is due and the host can open the game's
    // store page: a button that cannot be followed is not shown.
    bool canOfferReview();
    // Opens the store page, marks the review as done (its buttons go away) and pays for it.
    void comment();
    static constexpr int kReviewReward = 200;
    std::string getPushTid();
    std::string getGiftPushTid();
    void setCanPost(bool value);
    bool canPost();

    // ---- tasks ----
    void checkTask(int id, int amount);
    int getTaskStatus(int id);
    int getTaskProgress(int id);
    void getTaskReward(int id);
    bool hasNoFinishTask();
    bool hasNoRewardTask();

    // ---- languages ----
    void readLanguageData();
    void changeLanguage(int index);
    int getCurrentLanguage();
    std::string getTidForKey(const std::string& key);
    // Puts the text of `key` (or, with null, of the node's own text) into a button title, label
    // or text widget.
    void setTidForNode(mv::Node* node, const char* key);
    void updateLanguage(mv::Node* node);

    // ---- block colours ----
    mv::Color4F getColor(int theme, int slot);
    int getAllColorSize();
    int selectedColor();
    void setSelectedColor(int theme);
    bool isSelectedColor(int theme);
    mv::Color4F randomColor() { return mv::Color4F(0.f, 0.f, 0.f, 1.f); }

private:
    GameController();
    // Reads a data file through the search paths into `doc`; false when missing or unparsable.
    bool loadDataFile(const std::string& name, Document& doc);
    // readReport's first half: the record from its file, else the backup, else a fresh one.
    void loadRecordFiles();
    // Writes the record now (saveReport outside an operation, and the end of one).
    bool writeRecord();
    // Records written by older versions kept the day of the last reset, the sign-ins and the
    // reminder choice in the settings store: they are copied into the record once.
    void takeMarksFromSettings();
    Value& recordObject(const char* key);
    Value* taskEntry(int id);
    std::vector<const Value*> playableSongs();
    // The same without making a list: whether a catalogue entry is playable, how many are and the
    // one at a 1-based position among them (null for none).
    bool isPlayable(const Value& song) const;
    int playableCount() const;
    const Value* playableAt(int position) const;
    // setMusic's choice; true when it set the new place in the record (in memory only).
    bool chooseSong();
    // The song of a catalogue entry (none for null), from the songs read ahead or read now.
    void useSong(const Value* entry);
    // The song of the replay being played, when this version has it (false: none).
    bool useReplayedSong();
    songs::SongSource songSource(const Value& entry) const;
    // Moves on to the next song when a tap played the last step of the one in play.
    void moveOnToNextSong();
    // The catalogue again: the built-in songs, with the player's own songs after them.
    void loadOwnSongs();
    std::string ownSongFolder() const;
    void postNotification(const char* name);

    int currentLanguage = 0;
    int noteIndex = 1;
    int loopFirst = 0;
    int loopLast = 0;  // 0: no part of the song loops
    PracticeRun pendingPractice;
    PracticeRun lastPractice;
    PracticeRun lastPracticeBest;
    bool lastPracticeHadBest = false;
    bool lastPracticeNewBest = false;
    // The Practice run the board noted for game `id` becomes the last one; with keep, its best
    // goes into the record (inside recordGameEnd; a replay shown again keeps nothing).
    void takePracticeRun(const std::string& id, bool keep);
    void recordPracticeEnd(const std::string& id) { takePracticeRun(id, true); }
    Document gameModeData;
    Document musicData;
    // Music.json's songs alone; the catalogue adds the player's own songs to a copy of them.
    Document builtInSongs;
    bool builtInSongsKept = false;
    // Every song's notes, read once; the song in play and the song of the step played last.
    songs::SongBook songBook;
    bool songBookStale = true;  // the catalogue changed since the songs were read ahead
    std::shared_ptr<const songs::SongNotes> currentSong;
    std::shared_ptr<const songs::SongNotes> lastPlayedSong;
    // The song's place in the record changed and is not on disk yet.
    bool placeUnsaved = false;
    // A good tap while a key is armed: the key, the step's chords, the next step.
    void playArmedKey();
    // The key setKeyForNextNote armed (-1: none), its volume, and whether a tap played it.
    int keyForNextNote = -1;
    float keyVolume = 1.f;
    bool keyNotePlayed = false;
    Document colorData;
    Document languageData;
    Document report;
    std::string gameId;
    std::string gameType;
    PlayLayer* currentPlayLayer = nullptr;
    double lastScore = 0;
    double lastBestScore = 0;
    double lastDailyBestScore = 0;
    int lastTapCount = 0;
    bool fromGameFlag = false;
    int mainScenePage = 0;
    int continueFlags = 0;
    // Whether the record file on disk is known to be good, so that it may become the backup.
    bool recordFileGood = false;
    // Whether the first-start set-up filled the record in this start.
    bool recordStartedAfresh = false;
    // While true, saves leave the backup alone (the start-up saves of a record set up afresh).
    bool holdBackup = false;
    // Operations in progress (RecordChange) and whether one of them asked for a save.
    int changeDepth = 0;
    bool changePending = false;
    bool saveFailing = false;
};
