// QBDataChangeListener: an object that wants to hear when the game data changes.
//
// GameData keeps a strong reference to every registered listener, so an implementer must also
// derive from engine::Ref (directly or through an engine node):
//
//     class GameLayer : public engine::Node, public QBDataChangeListener { ... };
//
// GameData finds the reference count through that base. Main thread only.
#pragma once

class QBDataChangeListener {
public:
    // Called once when the listener is added and then on every GameData::dataChanged.
    virtual void datachangeHandler() = 0;

protected:
    QBDataChangeListener() = default;
    QBDataChangeListener(const QBDataChangeListener&) = default;
    QBDataChangeListener& operator=(const QBDataChangeListener&) = default;
    // Listeners are destroyed through their engine::Ref base, never through this interface.
    virtual ~QBDataChangeListener() = default;
};
