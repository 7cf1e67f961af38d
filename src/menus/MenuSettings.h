#pragma once
// The settings panel of the main menu: music and effects volume and the control mode, kept
// in the preferences store so they hold from one start of the game to the next. The volume
// sliders drive the mixer through SetAudioLevels; this component restores them when the menu
// opens and saves every change.

#include <string_view>
#include "platform/core/Component.h"

#include "platform/core/Math.h"

class Image;
class SetAudioLevels;
class Slider;

class MenuSettings : public Component {
public:
    // Volume sliders, dB (the mixer's unit); their scene value is the level before any save.
    Slider* musicSlider = nullptr;
    Slider* sfxSlider = nullptr;
    // The mixer control the sliders feed. Required.
    SetAudioLevels* audio = nullptr;
    // The two control-mode choices; the chosen one is lit.
    Image* keyboardChoice = nullptr;
    Image* touchChoice = nullptr;
    // Looks of the chosen and the other choice, (r, g, b, a) each 0..1.
    Vector4 chosenColor{1.0f, 0.62f, 0.16f, 1.0f};
    Vector4 otherColor{0.86f, 0.84f, 0.92f, 1.0f};

    void Start() override;

    // Bound to the sliders' value events (dB).
    void SaveMusicLevel(float dB);
    void SaveSfxLevel(float dB);
    // Bound to the choices: 1 keyboard, 2 touch.
    void SetControlMode(int mode);

    // The control mode now in force: the saved one, keyboard when none was chosen.
    int controlMode() const { return m_mode; }

private:
    void Save(std::string_view key, int value);
    void ShowMode();

    int m_mode = 1;
};
