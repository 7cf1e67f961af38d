/*
 * Keeps one on/off value, m_on, in step with the effects module, the two choice images and the
 * stored preference. Start only reads the preference; SetCameraShake applies a new choice first
 * and stores it last, so the choice still works without a store.
 */
#include "menus/ShakeSetting.h"

#include "menus/GameSettings.h"
#include "platform/render/Fx.h"
#include "platform/scene/Reflect.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Image.h"

WOBBLE_COMPONENT(ShakeSetting) {
    WOBBLE_FIELD(onChoice);
    WOBBLE_FIELD(offChoice);
    WOBBLE_FIELD(chosenColor);
    WOBBLE_FIELD(otherColor);
    WOBBLE_METHOD(SetCameraShake);
}

void ShakeSetting::Start() {
    m_on = !(GameSettings::HaveStore() && Prefs::GetInt(FxModule::kShakeOffPref) == 1);
    if (FxModule* fx = FxModule::Current()) fx->SetShakeEnabled(m_on);
    Show();
}

void ShakeSetting::SetCameraShake(int on) {
    m_on = on != 0;
    if (FxModule* fx = FxModule::Current()) fx->SetShakeEnabled(m_on);
    Show();
    if (!GameSettings::HaveStore()) return;
    const int off = m_on ? 0 : 1;
    // A missing key reads 0, so choosing "on" in a fresh store writes nothing.
    if (Prefs::GetInt(FxModule::kShakeOffPref) == off) return;
    Prefs::SetInt(FxModule::kShakeOffPref, off);
    // A failure is the store's to report, once a session.
    Prefs::Save();
}

void ShakeSetting::Show() {
    if (onChoice) onChoice->color = m_on ? chosenColor : otherColor;
    if (offChoice) offChoice->color = m_on ? otherColor : chosenColor;
}
