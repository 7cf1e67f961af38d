#pragma once
// What a character shows and sounds like beyond its own actions, for the player's eyes and
// ears only: a puff of dust when it lands hard, stars and a flash when it is knocked down
// (and, for the player's own character, a camera shake and, on a hard hit, a moment of
// hit-stop), and the bots' footsteps, heard from where they are.
//
// Everything here is presentation: effects go through Fx (no scene objects, no draw from the
// game's random generator), and the bots' footsteps pick their clips by a counter of their
// own, so nothing a headless run measures or hashes changes with it. It reads the character's
// controller and ragdoll and writes neither.

#include "platform/core/Component.h"

class AudioSource;
class PlayerController;
class RagdollSystem;

class CharacterJuice : public Component {
public:
    // Falling speed at touch-down above which a landing raises dust, units/s, >= 0.
    float landingSpeed = 4.0f;
    // Impact speed from which the player's knock-down is a hard hit (hit-stop, a bigger
    // shake), units/s.
    float hardHitSpeed = 20.0f;
    // The player's camera shake on a knock-down: world units at a hard hit (a soft one gets
    // a third), and seconds it takes to die away.
    float shakeAmplitude = 0.3f;
    float shakeSeconds = 0.4f;
    // Seconds of hit-stop on the player's hard hit, >= 0.
    float hitStopSeconds = 0.07f;
    // Bots walk audibly: their footsteps and action sounds are heard from where they are,
    // quieter with distance (their sources become spatial, up to maxHearing units).
    bool botSteps = true;
    // A bot's footsteps' volume beside the camera, 0..1.
    float botStepVolume = 0.6f;
    float maxHearing = 28.0f;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Presentation events seen so far, for tests.
    int landings() const { return m_landings; }
    int knockdowns() const { return m_knockdowns; }
    int botFootsteps() const { return m_botSteps; }

private:
    void Land();
    void KnockedDown();
    void BotFootstep();

    PlayerController* m_pc = nullptr;
    RagdollSystem* m_rag = nullptr;
    AudioSource* m_steps = nullptr;
    int m_lastState = 0;
    bool m_wasRagdoll = false;
    // Lowest vertical speed since leaving the ground, units/s.
    float m_fallSpeed = 0.0f;
    // The ragdoll's latest impact speed, units/s.
    float m_impact = 0.0f;
    float m_stepCycle = 0.0f;
    float m_nextStep = 0.0f;
    unsigned m_stepPick = 0;
    unsigned m_stepCount = 0;
    int m_landings = 0;
    int m_knockdowns = 0;
    int m_botSteps = 0;
};
