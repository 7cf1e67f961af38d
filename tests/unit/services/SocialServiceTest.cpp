/*
 * Checks that the social service finishes initialising on a later frame, runs each waiting
 * callback once and counts activations from then on. A SceneHarness comes first, as the tests
 * fetch the service after it and use its frames to complete the work.
 */
#include <gtest/gtest.h>

#include "platform/services/Social.h"
#include "support/SceneHarness.h"

TEST(SocialService, InitialisationCompletesOnALaterFrameNeverInsideTheCall) {
    SceneHarness h;
    SocialService* social = Social::Current();
    ASSERT_NE(social, nullptr);
    int done = 0;
    social->Initialize([&] { ++done; });
    EXPECT_FALSE(social->IsInitialized());
    EXPECT_EQ(done, 0) << "the callback never runs inside Initialize";
    h.Frames(1);
    EXPECT_TRUE(social->IsInitialized());
    EXPECT_EQ(done, 1);
    h.Frames(3);
    EXPECT_EQ(done, 1) << "each callback runs once";
}

TEST(SocialService, ActivationsCountOnlyOnceTheServiceIsInitialised) {
    SceneHarness h;
    SocialService* social = Social::Current();
    social->ActivateApp();
    EXPECT_EQ(social->activations(), 0) << "dropped: not initialised yet";
    // Two requests wait for the same frame. Each callback activates once, giving 2; the early call
    // above is not replayed, or the count would be 3.
    social->Initialize([social] { social->ActivateApp(); });
    social->Initialize([social] { social->ActivateApp(); });
    h.Frames(1);
    EXPECT_EQ(social->activations(), 2) << "both waiting callbacks ran";
    EXPECT_EQ(social->initializeCalls(), 2);
}
