#pragma once
// The game's sounds, made by our own synthesis at run time: no sound files ship. Each clip
// comes out the same, sample for sample, every time it is made.
//
// Effects: "jump", "falling", "hit", "dive", "footstep1".."footstep4", "countdown_tick",
// "countdown_go", "countdown" (the whole 3-2-1-go), "ui_click", "coin", "win", "lose", "bounce",
// "splash", "qualify" (the player made it through a race), "eliminated" (the player is out). Music,
// seamless loops: "music_menu", "music_level".

#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace SoundBank {

// The synthesis's version: raise it with every change that makes any clip come out
// differently, so the clips saved on players' machines (SoundCache) are made again.
inline constexpr int kVersion = 2;

const std::vector<std::string_view>& Names();
bool Knows(std::string_view name);
// A fresh clip of that name, or null for a name the bank does not know.
std::unique_ptr<AudioClip> Make(std::string_view name);
// A clip's channels and frames, known without making it (a run that plays nothing makes no
// sound, yet every clip's length stays right). False for a name the bank does not know.
bool Shape(std::string_view name, int& channels, int& frames);

}  // namespace SoundBank
