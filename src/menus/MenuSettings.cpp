/*
 * Restores the saved volumes and control mode when the panel starts, and writes each later change
 * back. Start pushes the slider values to the mixer and lights the chosen mode; after that, slider
 * and choice events arrive at the three public handlers, which share Save. Without a store the
 * panel still responds, starting from the sliders' scene values and keyboard mode.
 */
#include "menus/MenuSettings.h"

#include <cmath>
#include <string>

#include "character/InputManager.h"
#include "menus/GameSettings.h"
#include "menus/SetAudioLevels.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

WOBBLE_COMPONENT(MenuSettings) {
    WOBBLE_FIELD(musicSlider);
    WOBBLE_FIELD(sfxSlider);
    WOBBLE_FIELD(audio);
    WOBBLE_FIELD(keyboardChoice);
    WOBBLE_FIELD(touchChoice);
    WOBBLE_FIELD(chosenColor);
    WOBBLE_FIELD(otherColor);
    WOBBLE_METHOD(SaveMusicLevel);
    WOBBLE_METHOD(SaveSfxLevel);
    WOBBLE_METHOD(SetControlMode);
}

namespace {
constexpr int kKeyboard = static_cast<int>(ControlMode::KeyBoard);
constexpr int kTouch = static_cast<int>(ControlMode::touch);

// The slider's saved value, or its scene value when none was saved.
float Restore(Slider* slider, std::string_view key, bool haveStore) {
    if (!slider) return 0.0f;
    // HasKey is asked because 0 is a real level, full volume: taking a missing key as 0 would
    // override the scene's level.
    if (haveStore && Prefs::HasKey(key)) slider->value = static_cast<float>(Prefs::GetInt(key));
    slider->SetValue(slider->value);  // clamps a saved value from an older range
    return slider->value;
}
}  // namespace

void MenuSettings::Start() {
    const bool haveStore = GameSettings::HaveStore();
    // Setting a slider tells its listeners only of a change, so the mixer is set here too.
    const float music = Restore(musicSlider, GameSettings::kMusicVolume, haveStore);
    const float sfx = Restore(sfxSlider, GameSettings::kEffectsVolume, haveStore);
    if (audio) {
        // Restore returns 0 for a missing slider, so the mixer is left alone there instead of
        // going to full volume.
        if (musicSlider) audio->SetMusicLevel(music);
        if (sfxSlider) audio->SetSfxLevel(sfx);
    }
    const int saved = haveStore ? Prefs::GetInt(GameSettings::kControlMode) : 0;
    // Anything but a saved touch means keyboard. The fallback is not written back, so a mode never
    // chosen stays 0 in the store.
    m_mode = saved == kTouch ? kTouch : kKeyboard;
    ShowMode();
}

void MenuSettings::SaveMusicLevel(float dB) {
    // Rounded, not cut: -12.6 is saved as -13, where a plain cast would give -12.
    Save(GameSettings::kMusicVolume, static_cast<int>(std::lround(dB)));
}

void MenuSettings::SaveSfxLevel(float dB) {
    Save(GameSettings::kEffectsVolume, static_cast<int>(std::lround(dB)));
}

void MenuSettings::SetControlMode(int mode) {
    if (mode != kKeyboard && mode != kTouch) {
        Log::Warn(gameObject().Path() + ": MenuSettings: control mode " + std::to_string(mode) +
                  " is neither 1 (keyboard) nor 2 (touch)");
        return;
    }
    m_mode = mode;
    ShowMode();
    Save(GameSettings::kControlMode, mode);
}

void MenuSettings::Save(std::string_view key, int value) {
    if (!GameSettings::HaveStore()) return;
    // A drag can send many values that round to the same dB, and the repeats skip the write.
    // HasKey lets a first 0 through, since an unset key reads 0 too.
    if (Prefs::HasKey(key) && Prefs::GetInt(key) == value) return;
    Prefs::SetInt(key, value);
    // A failure is the store's to report, once a session.
    Prefs::Save();
}

void MenuSettings::ShowMode() {
    if (keyboardChoice) keyboardChoice->color = m_mode == kKeyboard ? chosenColor : otherColor;
    if (touchChoice) touchChoice->color = m_mode == kTouch ? chosenColor : otherColor;
}
