#include "menus/DevKeysSetting.h"

#include "level/DevKeys.h"
#include "menus/GameSettings.h"
#include "platform/scene/Reflect.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

WOBBLE_COMPONENT(DevKeysSetting) {
    WOBBLE_FIELD(choice);
    WOBBLE_FIELD(label);
    WOBBLE_FIELD(onColor);
    WOBBLE_FIELD(offColor);
    WOBBLE_METHOD(ToggleDevKeys);
}

void DevKeysSetting::Start() {
    m_on = GameSettings::HaveStore() && Prefs::GetInt(DevKeys::kSetting) == 1;
    Show();
}

void DevKeysSetting::ToggleDevKeys() {
    m_on = !m_on;
    Show();
    if (!GameSettings::HaveStore()) return;
    // Off is stored as 0 rather than removed, so the choice shows in the store either way.
    Prefs::SetInt(DevKeys::kSetting, m_on ? 1 : 0);
    // A failure is the store's to report, once a session.
    Prefs::Save();
}

void DevKeysSetting::Show() {
    if (choice) choice->color = m_on ? onColor : offColor;
    if (label) label->SetText(m_on ? "DEV KEYS ON" : "DEV KEYS OFF");
}
