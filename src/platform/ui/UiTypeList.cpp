// Every type described in platform/ui/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterUiTypes() {
    WOBBLE_REGISTER(Button);
    WOBBLE_REGISTER(Canvas);
    WOBBLE_REGISTER(Image);
    WOBBLE_REGISTER(RectTransform);
    WOBBLE_REGISTER(Scrollbar);
    WOBBLE_REGISTER(Slider);
    WOBBLE_REGISTER(Text);
    WOBBLE_REGISTER(TextAnchor);
    WOBBLE_REGISTER(TextSetter);
    WOBBLE_REGISTER(UiCall);
    WOBBLE_REGISTER(UiDirection);
    WOBBLE_REGISTER(SliderResponse);
    WOBBLE_REGISTER(UiGroup);
    WOBBLE_REGISTER(UiNavHint);
}
