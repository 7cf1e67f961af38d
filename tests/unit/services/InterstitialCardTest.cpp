#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Ads.h"
#include "platform/services/InterstitialCard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "support/SceneHarness.h"

namespace {

struct CardRig {
    SceneHarness h;
    CardRig() {
        AddUiModules(h.engine());
        // The UI modules are added before the scene is loaded into the engine.
        EXPECT_TRUE(h.Load("services/Glue.json"));
    }
};

}  // namespace

TEST(InterstitialCard, CountsDownBeforeItsCloseControlWorksThenCloses) {
    CardRig r;
    InterstitialCard* card = InterstitialCard::Open(r.h.engine(), "interstitial");
    r.h.Frames(1);
    EXPECT_FALSE(card->closeButton->interactable);
    EXPECT_NE(card->countdown->text.find('5'), std::string::npos) << card->countdown->text;
    // Both ways of closing are tried early, the direct call and the click, and neither may get
    // through.
    card->Close();
    card->closeButton->Click();
    r.h.Frames(1);
    EXPECT_NE(r.h.Find("InterstitialCard"), nullptr) << "not before the countdown is over";
    r.h.Seconds(card->closeAfter);
    EXPECT_TRUE(card->closeButton->interactable);
    card->closeButton->Click();
    r.h.Frames(1);
    EXPECT_EQ(r.h.Find("InterstitialCard"), nullptr);
}

TEST(InterstitialCard, StaysOverASceneThatLoadsBehindIt) {
    CardRig r;
    InterstitialCard::Open(r.h.engine(), "interstitial");
    r.h.Frames(1);
    // Loading a scene again would remove an ordinary scene object; the card has to outlive it.
    ASSERT_TRUE(r.h.Load("services/Glue.json"));
    r.h.Frames(1);
    EXPECT_NE(r.h.Find("InterstitialCard"), nullptr);
}

TEST(InterstitialCard, HeadlessAShownAdCompletesAtOnceWithoutACard) {
    CardRig r;
    Ads::Reset();
    Ads::MakeReady(Ads::kInterstitial, false);
    Ads::Show(Ads::kInterstitial);
    r.h.Frames(1);
    EXPECT_EQ(Ads::Shown(Ads::kInterstitial), 1);
    EXPECT_EQ(r.h.Find("InterstitialCard"), nullptr) << "no window: nothing to put up";
    Ads::Reset();
}

TEST(InterstitialCard, NothingClosesItBeforeItsCountdownHasEvenStarted) {
    CardRig r;
    InterstitialCard* card = InterstitialCard::Open(r.h.engine(), "interstitial");
    EXPECT_FALSE(card->closable()) << "made this frame: its countdown starts with its first frame";
    card->Close();
    r.h.Frames(1);
    EXPECT_NE(r.h.Find("InterstitialCard"), nullptr);
    ASSERT_EQ(InterstitialCard::Showing(r.h.engine()).size(), 1u);
    EXPECT_EQ(InterstitialCard::Showing(r.h.engine())[0], card);
}
