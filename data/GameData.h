// GameData: the settings and the saved incomplete game, kept between launches.
//
// Holds seven settings (music, sound effects, notice, guided, aeroplane style, launch faces and
// whether an incomplete game exists), the four saved-game records indexed by GAME_COLOR, and
// the list of objects that want to hear when the data changes. Values live in memory; saveData,
// saveGameData and clearGameData write them to the key-value settings store, readData reads
// them back when the object is created.
//
// Lifetime: one reference-counted instance for the process, made by the first getInstance and
// destroyed only by releaseInstance (which drops the references to all listeners). Main thread
// only; no locks.
#pragma once

#include <array>
#include <vector>

#include "data/GameTypes.h"
#include "data/QBDataChangeListener.h"
#include "engine/Ref.h"

namespace engine {
class SettingsStore;
}

class GameData : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // The singleton; the first call creates it with the built-in defaults and runs readData.
    static GameData* getInstance();
    // Destroys the singleton; the next getInstance builds a new one from the store.
    static void releaseInstance();
    // Makes every GameData use `store` instead of the process-wide settings store (tests);
    // nullptr returns to the process-wide store. The store must outlive its use.
    static void setStore(engine::SettingsStore* store);

    // Writes the seven settings (music, effects, notice, guided, incomplete-game flag, launch
    // faces, aeroplane style) as encoded texts, then flushes the store.
    virtual void saveData();
    // Reads the settings and the saved game; on the first launch writes the defaults instead.
    virtual void readData();
    // Calls datachangeHandler on every listener, in the order they were added.
    virtual void dataChanged();

    // Settings: the setters change memory only; nothing is stored until saveData.
    virtual bool getMusicOn() const;
    virtual void setMusicOn(bool on);
    virtual bool getEffectOn() const;
    virtual void setEffectOn(bool on);
    virtual bool getNoticeOn() const;
    virtual void setNoticeOn(bool on);
    // True once the help screen has been seen and closed.
    virtual bool getGuided() const;
    virtual void setGuided(bool guided);
    // Aeroplane picture set, 0..3.
    virtual PlaneStyle getPlaneStyle() const;
    virtual void setPlaneStyle(PlaneStyle style);
    // Which die faces launch an aeroplane, 0..3.
    virtual FlyNumber getFlyNumber() const;
    virtual void setFlyNumber(FlyNumber number);
    virtual bool getHaveInCompleteGame() const;
    virtual void setHaveInCompleteGame(bool have);

    // Reads the stored saved-game block over the records (see readGameData in GameData.cpp for
    // how a short, long or out-of-range block is treated).
    void readGameData();
    // Stores a snapshot: sets the incomplete-game flag, copies up to four records (element i
    // over record i), writes the block and calls saveData.
    void saveGameData(const std::vector<PlayerGameState>& states);
    // Forgets the incomplete game: flag false, every aeroplane in its hangar, no current colour;
    // seat types are kept. Writes the block and calls saveData.
    void clearGameData();

    // Seat type of colour `color` (0..3).
    void setPlayerTypeOnBoard(int color, PlayerType type);
    PlayerType getPlayerTypeOnBoard(int color) const;
    // Copy of aeroplane `plane` (0..3) of colour `color` (0..3).
    PlaneState getPlaneStateOfPlayer(int color, int plane) const;
    // The first colour whose record has the turn; 0 when none has.
    int getGamePlayerIndex() const;
    // Whether interstitial views may be shown: always true.
    bool isShowInstView() const;

    // Calls the listener's datachangeHandler once, then appends it and holds a reference. The
    // listener must derive from engine::Ref. Added twice, it is held twice.
    void addAListener(QBDataChangeListener* listener);
    // Removes the first entry that is `listener` and drops its reference; unknown: ignored.
    void removeAListener(QBDataChangeListener* listener);

    // Storage keys (part of the stored format; never change them).
    static constexpr const char* kKeySavedOnce = "isHavaSaveFileXml_slot";
    static constexpr const char* kKeyMusicOn = "dasjlksdjlskj";
    static constexpr const char* kKeyEffectOn = "dflkjldfmujilnl";
    static constexpr const char* kKeyNoticeOn = "dsa90oj3lk4jdsf";
    static constexpr const char* kKeyGuided = "23u98uedrioiueouio";
    static constexpr const char* kKeyHaveInCompleteGame = "w09upo23k798up09ouije";
    static constexpr const char* kKeyFlyNumber = "230uihjlposduj";
    static constexpr const char* kKeyPlaneStyle = "4pflkdnlslkniu";
    static constexpr const char* kKeySavedGame = "340uohlnjfdklo";

protected:
    GameData();
    ~GameData() override;

private:
    // A registered listener and the reference that keeps it alive.
    struct ListenerEntry {
        engine::RefPtr<engine::Ref> keepAlive;
        QBDataChangeListener* listener;
    };

    engine::SettingsStore& store() const;
    bool readFlag(const char* key) const;
    int readSmallNumber(const char* key, const char* what) const;
    void writeGameBlock();

    bool musicOn_ = true;
    bool effectOn_ = true;
    bool noticeOn_ = true;
    bool guided_ = false;
    PlaneStyle planeStyle_ = 0;
    FlyNumber flyNumber_ = 0;
    bool haveInCompleteGame_ = false;
    std::array<PlayerGameState, kColorCount> records_;
    std::vector<ListenerEntry> listeners_;
};
