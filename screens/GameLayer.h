// GameLayer: the game screen, the one screen of the game scene.
//
// Draws the table background and the title, holds the board (GameBoard) and offers the pause,
// help and music buttons. Handles the back key during play (the topmost tagged overlay, else the
// pause screen), asks the host to prepare an interstitial each time it enters the stage, and gives
// the pause and game-over screens the operations that resume or restart the board.
//
// Lifetime: a singleton that lives as long as one game scene. getInstance allocates it on first
// use, records it and then builds it; the singleton holds one reference (the scene a second).
// releaseInstance (called when the game scene is destroyed) releases the board singleton and
// drops the layer's reference, so the next game scene gets a fresh screen and board. While the
// layer is on the stage it is registered with GameData as a data-change listener. Main thread only.
#pragma once

#include "data/QBDataChangeListener.h"
#include "engine/EventListener.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

class GameBoard;

class GameLayer : public engine::Layer, public QBDataChangeListener {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static constexpr const char* kBackgroundFile = "res/bgs/game_bg.png";

    // The singleton, built on the first call.
    static GameLayer* getInstance();
    // The singleton if one exists, else null (never builds one).
    static GameLayer* currentInstance();
    // Releases the board (when placed) and the singleton's reference to the layer.
    static void releaseInstance();

    // Builds the screen: background, title, the three buttons and the board.
    bool init() override;
    // Registers with GameData, asks the host to load an interstitial, listens for the back key.
    void onEnter() override;
    // Unregisters from GameData.
    void onExit() override;

    // Pause button: button sound, a PauseLayer on the running scene, the board paused; nothing
    // when the board does not take a pause now (the game is over, or it is paused already).
    void onPause(engine::Ref* sender);
    // Help button: button sound, a HelpLayer on the running scene; the board keeps running.
    void onHelp(engine::Ref* sender);
    // Music switch (already advanced by the tap): state 1 music and effects off, state 0 both on;
    // stored at once; the background music follows.
    void onMusic(engine::Ref* sender);
    // The window lost the focus: the pause screen as onPause opens it, without the button sound,
    // when a game is in progress (the board takes a pause: not over, not paused already) and no
    // overlay is laid over the game. True when it opened the pause screen.
    bool pauseIfPlaying();
    // Resumes the paused board (its enter-stage handling).
    void resumeGame();
    // Restarts the board with the same seats.
    void restartGame();
    // QBDataChangeListener: nothing to do.
    void datachangeHandler() override;
    // Key release: the back key goes to the topmost tagged overlay, else pauses as onPause does.
    // The pause key opens the pause screen when nothing is laid over the game and continues
    // from it.
    void onKeyReleasedHandler(engine::KeyCode code, engine::Event* event);
    // The program is closing: stores the board's settled position as Home does, unless the game
    // is over. True when a game was stored.
    bool saveForQuit();

    // ---- Inspection (tests) ------------------------------------------------------------------
    GameBoard* getBoard() const { return board_; }
    engine::Sprite* getBackground() const { return background_; }
    engine::MenuItemSprite* getPauseItem() const { return pauseItem_; }
    engine::MenuItemSprite* getHelpItem() const { return helpItem_; }
    engine::MenuItemToggle* getMusicToggle() const { return musicToggle_; }

protected:
    GameLayer() = default;
    ~GameLayer() override = default;

private:
    // A PauseLayer on the running scene (the board is paused by its caller).
    void openPauseScreen();

    GameBoard* board_ = nullptr;  // the board singleton, a child of the background (not owned)
    // Children of the scene graph; plain pointers into it.
    engine::Sprite* background_ = nullptr;
    engine::MenuItemSprite* pauseItem_ = nullptr;
    engine::MenuItemSprite* helpItem_ = nullptr;
    engine::MenuItemToggle* musicToggle_ = nullptr;
    engine::EventListenerKeyboard* keyListener_ = nullptr;  // held by the event dispatcher
};
