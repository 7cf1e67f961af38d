#pragma once
// The coin sound of the menu: a chime while the reward screen counts its coins up (at most
// one per `minGap` seconds, so a fast count rings rather than buzzes), and one when coins
// are spent in the shop. It watches the reward screen's count and the game data's coins, so
// neither needs to know about sounds.

#include "platform/core/Component.h"

class AudioClip;
class AudioSource;
class PointPlusUI;
struct GameData;

class CoinJingle : public Component {
public:
    // The reward screen whose count is followed; may be null.
    PointPlusUI* reward = nullptr;
    // The game data whose coins are watched for a purchase; may be null.
    GameData* data = nullptr;
    // Plays the chime. Required.
    AudioSource* source = nullptr;
    AudioClip* coinSound = nullptr;
    // Seconds between two chimes of a count, > 0.
    float minGap = 0.12f;

    void Start() override;
    void Update() override;

    int chimes() const { return m_chimes; }

private:
    void Chime();

    int m_shown = 0;
    int m_coins = 0;
    float m_since = 1e9f;
    int m_chimes = 0;
};
