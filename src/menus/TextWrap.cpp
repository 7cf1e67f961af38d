#include "menus/TextWrap.h"

#include "platform/ui/Text.h"
#include "platform/ui/TextFit.h"

void SetWrappedText(Text& label, std::string_view text) {
    // As many lines as the words need, at the label's own size.
    FitText(label, text,
            {.maxFontSize = label.fontSize, .minFontSize = label.fontSize, .maxLines = 48});
}
