#include "menus/SelectorDisplay.h"

#include <string>

#include "level/LevelSequence.h"
#include "menus/LevelSelector.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

WOBBLE_COMPONENT(SelectorDisplay) {
    WOBBLE_FIELD(selector);
    WOBBLE_FIELD(countBar);
    WOBBLE_FIELD(round);
}

void SelectorDisplay::Start() {
    // The selector appends the coming level only at its stop, so the run's length now is the
    // number of rounds already played.
    const LevelSequence* run = LevelSequence::manager;
    if (!round || !run) return;
    round->SetText("ROUND " + std::to_string(run->seq.size() + 1) + " OF " +
                   std::to_string(run->RowPlay));
}

void SelectorDisplay::Update() {
    if (!selector || !countBar) return;
    const int total = selector->TotalPlayer;
    countBar->fillAmount =
        total > 0 ? static_cast<float>(selector->Find) / static_cast<float>(total) : 1.0f;
}
