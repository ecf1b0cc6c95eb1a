#pragma once
// Practice: learning a song. Two boards, by the catalogue "value":
// - Wait (0), on Classic's board: the board stands still until the next dark tile is tapped,
//   then moves one row.
// - Slow (50, 75, 100: per cent of Arcade's start speed), on the scrolling board, which never
//   speeds up: a dark tile that reaches the bottom of the screen untapped stops the board until
//   it is tapped.
// On both a light tile tapped blinks and sounds the error, is counted as a wrong tap, and ends
// nothing. The game is won once every step of the song is played; the score is the time taken,
// as Classic's. Each dark tile may show the name of the note it plays (a setting kept in the
// settings store), and while the board waits for its first tap a strip of the song's steps
// picks a part to play round and round instead (PracticeCourse, PracticeStrip), until the
// player stops it with the stop button (the game ends with its steps, wrong taps and time on
// the result page, and no best).

#include "board/MoveContext.h"
#include "modes/ImplementContext_Classic.h"
#include "modes/PracticeCourse.h"

class ImplementContext_Practice : public ImplementContext_Classic {
public:
    static ImplementContext_Practice* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    void readyGame() override;
    void startGame() override;
    using GameContext::gameOver;
    void gameOver(GAME_RESULT result) override;
    // As Classic's, but a finished song shows no "complete" hint.
    void update(float dt) override;
    void tap(BlockSprite* tile) override;
    // Classic's time, and the progress through the song or the round of a looped part.
    void checkUI() override;
    // A wrong tap never ends a practice game.
    GAME_RESULT wrongTileResult() const override { return GAME_RESULT_NONE; }

    int getWrongTaps() const { return course.getWrongTaps(); }
    const PracticeCourse& getCourse() const { return course; }

    const char* kindName() const override { return "ImplementContext_Practice"; }

protected:
    ImplementContext_Practice() = default;
    friend class KeyfallContext;

private:
    // The part to play changed on the strip: the rows above the start tile are laid out again.
    void courseChanged();
    // The stop button of a looped part: the game ends (GAME_RESULT_END) and its result shows.
    void stopLoop();

    PracticeCourse course;
};

class ImplementContext_PracticeSlow : public MoveContext {
public:
    static ImplementContext_PracticeSlow* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    void readyGame() override;
    void startGame() override;
    using GameContext::gameOver;
    void gameOver(GAME_RESULT result) override;
    void update(float dt) override;
    using KeyfallContext::resetRow;
    // Dark rows until the song's last step, then light ones.
    void resetRow(TileList& row) override;
    void tap(BlockSprite* tile) override;
    GAME_RESULT wrongTileResult() const override { return GAME_RESULT_NONE; }
    // The board moves at its one speed, and not at all while a dark tile waits at the bottom.
    void checkMove() override;
    // A dark tile that reaches the bottom of the screen untapped stops the board.
    void checkDrag() override;
    void checkUI() override;
    float getScore() const override;
    std::string getScoreStr() const override;

    bool isStopped() const { return stopped; }
    int getWrongTaps() const { return course.getWrongTaps(); }
    const PracticeCourse& getCourse() const { return course; }

    const char* kindName() const override { return "ImplementContext_PracticeSlow"; }

protected:
    ImplementContext_PracticeSlow() = default;
    friend class KeyfallContext;

private:
    void courseChanged();
    void stopLoop();

    PracticeCourse course;
    int rowsMade = 0;  // rows resetRow laid down (the start row not counted)
    bool stopped = false;
};

void registerBoard_ImplementContext_Practice();
