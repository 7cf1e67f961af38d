/*
 * Compares the reward count and the coins with the values last seen, and chimes when the first
 * rises or the second falls. Both share m_since, so a purchase chime also delays the next count
 * chime.
 */
#include "menus/CoinJingle.h"

#include "data/GameData.h"
#include "menus/PointPlusUI.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(CoinJingle) {
    WOBBLE_FIELD(reward);
    WOBBLE_FIELD(data);
    WOBBLE_FIELD(source);
    WOBBLE_FIELD(coinSound);
    WOBBLE_FIELD(minGap);
}

void CoinJingle::Start() {
    if (reward) m_shown = reward->coin;
    if (data) m_coins = data->Coin;
}

void CoinJingle::Update() {
    m_since += Time::DeltaTime();
    if (reward) {
        // A count going up rings; a new count starting again from 0 does not.
        if (reward->coin < m_shown)
            m_shown = reward->coin;
        else if (reward->coin > m_shown && m_since >= minGap)
            Chime();
    }
    if (data) {
        if (data->Coin < m_coins) Chime();
        m_coins = data->Coin;
    }
}

void CoinJingle::Chime() {
    ++m_chimes;
    m_since = 0.0f;
    // Catches up in one step: a count going from 3 to 8 within the gap rings once.
    if (reward) m_shown = reward->coin;
    if (source) source->PlayOneShot(coinSound);
}
