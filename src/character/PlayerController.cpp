#include "character/PlayerController.h"

#include <cmath>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Template.h"

WOBBLE_ENUM(PlayerState, {{"Grounded", PlayerState::Grounded},
                          {"Ragdoll", PlayerState::Ragdoll},
                          {"Falling", PlayerState::Falling},
                          {"Jumping", PlayerState::Jumping},
                          {"Diving", PlayerState::Diving}});

// Key fields in scene data name their key ("Space", "F").
WOBBLE_ENUM(KeyCode, {{"None", KeyCode::None},
                      {"Space", KeyCode::Space},
                      {"Return", KeyCode::Return},
                      {"Escape", KeyCode::Escape},
                      {"Backspace", KeyCode::Backspace},
                      {"Tab", KeyCode::Tab},
                      {"LeftShift", KeyCode::LeftShift},
                      {"RightShift", KeyCode::RightShift},
                      {"LeftControl", KeyCode::LeftControl},
                      {"RightControl", KeyCode::RightControl},
                      {"LeftAlt", KeyCode::LeftAlt},
                      {"UpArrow", KeyCode::UpArrow},
                      {"DownArrow", KeyCode::DownArrow},
                      {"LeftArrow", KeyCode::LeftArrow},
                      {"RightArrow", KeyCode::RightArrow},
                      {"A", KeyCode::A},
                      {"B", KeyCode::B},
                      {"C", KeyCode::C},
                      {"D", KeyCode::D},
                      {"E", KeyCode::E},
                      {"F", KeyCode::F},
                      {"G", KeyCode::G},
                      {"H", KeyCode::H},
                      {"I", KeyCode::I},
                      {"J", KeyCode::J},
                      {"K", KeyCode::K},
                      {"L", KeyCode::L},
                      {"M", KeyCode::M},
                      {"N", KeyCode::N},
                      {"O", KeyCode::O},
                      {"P", KeyCode::P},
                      {"Q", KeyCode::Q},
                      {"R", KeyCode::R},
                      {"S", KeyCode::S},
                      {"T", KeyCode::T},
                      {"U", KeyCode::U},
                      {"V", KeyCode::V},
                      {"W", KeyCode::W},
                      {"X", KeyCode::X},
                      {"Y", KeyCode::Y},
                      {"Z", KeyCode::Z},
                      {"Alpha0", KeyCode::Alpha0},
                      {"Alpha1", KeyCode::Alpha1},
                      {"Alpha2", KeyCode::Alpha2},
                      {"Alpha3", KeyCode::Alpha3},
                      {"Alpha4", KeyCode::Alpha4},
                      {"Alpha5", KeyCode::Alpha5},
                      {"Alpha6", KeyCode::Alpha6},
                      {"Alpha7", KeyCode::Alpha7},
                      {"Alpha8", KeyCode::Alpha8},
                      {"Alpha9", KeyCode::Alpha9},
                      {"F1", KeyCode::F1},
                      {"F2", KeyCode::F2},
                      {"F3", KeyCode::F3},
                      {"F4", KeyCode::F4},
                      {"F5", KeyCode::F5},
                      {"F6", KeyCode::F6},
                      {"F7", KeyCode::F7},
                      {"F8", KeyCode::F8},
                      {"F9", KeyCode::F9},
                      {"F10", KeyCode::F10},
                      {"F11", KeyCode::F11},
                      {"F12", KeyCode::F12},
                      {"Mouse0", KeyCode::Mouse0},
                      {"Mouse1", KeyCode::Mouse1},
                      {"Mouse2", KeyCode::Mouse2},
                      {"JoystickButton0", KeyCode::JoystickButton0},
                      {"JoystickButton1", KeyCode::JoystickButton1},
                      {"JoystickButton2", KeyCode::JoystickButton2},
                      {"JoystickButton3", KeyCode::JoystickButton3},
                      {"JoystickStart", KeyCode::JoystickStart},
                      {"JoystickBack", KeyCode::JoystickBack},
                      {"JoystickLeftShoulder", KeyCode::JoystickLeftShoulder},
                      {"JoystickRightShoulder", KeyCode::JoystickRightShoulder}});

WOBBLE_RECORD(RaycastHit) {
    t.Field("point", &RaycastHit::point);
    t.Field("normal", &RaycastHit::normal);
    t.Field("distance", &RaycastHit::distance);
    t.Field("collider", &RaycastHit::collider);
    t.Field("rigidbody", &RaycastHit::rigidbody);
    t.Field("gameObject", &RaycastHit::gameObject);
}

WOBBLE_COMPONENT(PlayerController) {
    t.Field("m_state", &PlayerController::m_state);
    t.Field("AI", &PlayerController::AI);
    t.Field("cam", &PlayerController::cam);
    t.Field("Speed", &PlayerController::Speed);
    t.Field("DiveSpeed", &PlayerController::DiveSpeed);
    t.Field("jumpSpeed", &PlayerController::jumpSpeed);
    t.Field("gravity", &PlayerController::gravity);
    t.Field("airControl", &PlayerController::airControl);
    t.Field("turnSpeed", &PlayerController::turnSpeed);
    t.Field("JumpParticle", &PlayerController::JumpParticle);
    t.Field("Horizontal", &PlayerController::Horizontal);
    t.Field("Vertical", &PlayerController::Vertical);
    t.Field("JumpKey", &PlayerController::JumpKey);
    t.Field("Grabkey", &PlayerController::Grabkey);
    t.Field("DiveKey", &PlayerController::DiveKey);
    t.Field("mask", &PlayerController::mask);
    t.Field("JumpSound", &PlayerController::JumpSound);
    t.Field("FallingSound", &PlayerController::FallingSound);
    t.Field("HitSound", &PlayerController::HitSound);
    t.Field("DiveSound", &PlayerController::DiveSound);
    t.Field("data", &PlayerController::data);
    t.Field("skin", &PlayerController::skin);
    t.Field("jumpCounter", &PlayerController::jumpCounter);
    t.Field("InputH", &PlayerController::InputH);
    t.Field("InputV", &PlayerController::InputV);
    t.Field("m_Rigid", &PlayerController::m_Rigid);
    t.Field("IsGrounded", &PlayerController::IsGrounded);
    t.Field("m_anim", &PlayerController::m_anim);
    t.Field("currentYRotation", &PlayerController::currentYRotation);
    t.Field("RecentMoveVelocity", &PlayerController::RecentMoveVelocity);
    t.Field("JumpInput", &PlayerController::JumpInput);
    t.Field("DiveInput", &PlayerController::DiveInput);
    t.Field("GrabInput", &PlayerController::GrabInput);
    t.Field("InDive", &PlayerController::InDive);
    t.Field("InJump", &PlayerController::InJump);
    t.Field("CanGrab", &PlayerController::CanGrab);
    t.Field("IsGrabing", &PlayerController::IsGrabing);
    t.Field("CanDive", &PlayerController::CanDive);
    t.Field("m_FootstepSounds", &PlayerController::m_FootstepSounds);
    t.Field("m_StepInterval", &PlayerController::m_StepInterval);
    t.Field("divewait", &PlayerController::divewait);
    t.Field("DiveCounter", &PlayerController::DiveCounter);
    t.Field("hit", &PlayerController::hit);
    t.Field("GroundDistance", &PlayerController::GroundDistance);
    t.Field("momentum", &PlayerController::momentum);
    t.Field("source", &PlayerController::source);
    t.Field("MoveDirection", &PlayerController::MoveDirection);
    t.Field("GrabForce", &PlayerController::GrabForce);
    t.Field("GrabPlayer", &PlayerController::GrabPlayer);
    t.Field("GrabPoint", &PlayerController::GrabPoint);
    t.Field("HaveSkin", &PlayerController::HaveSkin);
    t.Field("CanInput", &PlayerController::CanInput);
    t.Field("SlopeCurve", &PlayerController::SlopeCurve);
    t.Field("angles", &PlayerController::angles);
    t.Field("radius", &PlayerController::radius);
    t.Field("m_StepCycle", &PlayerController::m_StepCycle);
    t.Field("m_NextStep", &PlayerController::m_NextStep);
    // Operations whose arguments a by-name call can carry (AIControl, HitPlayer, Rotation,
    // YouGrabed and ThrowPlayer take vectors or transforms and are called from code).
    t.Method("HandleState", &PlayerController::HandleState);
    t.Method("CheckGround", &PlayerController::CheckGround);
    t.Method("SlopeMultiplier", &PlayerController::SlopeMultiplier);
    t.Method("HandleAction", &PlayerController::HandleAction);
    t.Method("ActiveInput", &PlayerController::ActiveInput);
    t.Method("ProgressStepCycle", &PlayerController::ProgressStepCycle);
    t.Method("InputHandle", &PlayerController::InputHandle);
}

namespace {
// Every awake character of the character's engine, so one that goes can be forgotten by the
// characters whose grab probe last found it: a release never reaches a character that no
// longer exists.
std::vector<PlayerController*>& AwakeCharacters(const PlayerController& character) {
    return character.gameObject().engine()->Live<PlayerController>();
}
}  // namespace

PlayerController::PlayerController() {
    // Full speed on flat ground, half at 45 degrees, none from 90 on; downhill angles never
    // reach the curve (the slope angle is unsigned), the first key only shapes the blend.
    SlopeCurve.keys = {
        {-90.0f, 1.5f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f, 0.0f}};
}

void PlayerController::Awake() {
    AwakeCharacters(*this).push_back(this);
}

void PlayerController::OnDestroy() {
    std::vector<PlayerController*>& live = AwakeCharacters(*this);
    std::erase(live, this);
    for (PlayerController* other : live)
        if (other->GrabPlayer == this) other->GrabPlayer = nullptr;
}

void PlayerController::Start() {
    currentYRotation = Math::Heading(transform().rotation());
    m_Rigid = GetComponent<Rigidbody>();
    m_anim = GetComponent<Animator>();
    source = GetComponent<AudioSource>();
    skin = GetComponentInChildren<SkinnedMeshRenderer>(true);
    // The first physics step comes before the first frame's ground test; without a test of
    // its own it would see no ground and drop every character into Falling at level start.
    CheckGround();
    if (HaveSkin || !data || !skin) return;
    const int count = static_cast<int>(data->skins.size());
    const int index = AI ? Random::Range(0, count) : data->selectedskin;
    if (index < 0 || index >= count) {
        Log::Print(gameObject().Path() + ": PlayerController: skin " + std::to_string(index) +
                   " is outside the game data's " + std::to_string(count) + " skins");
        return;
    }
    skin->SetMaterial(data->skins[static_cast<size_t>(index)].mat);
}

void PlayerController::Update() {
    InputHandle();
    CheckGround();
    UpdateAnimator();
    Grab();
}

void PlayerController::FixedUpdate() {
    if (m_state == PlayerState::Ragdoll) {
        currentYRotation = Math::Heading(transform().rotation());
        momentum = Vector3(0.0f);
        return;
    }
    HandleState();
}

void PlayerController::LateUpdate() {
    if (!InDive && m_state != PlayerState::Ragdoll && !IsGrabing)
        transform().SetRotation(Rotation(transform().forward()));
    ProgressStepCycle();
}

void PlayerController::AIControl(const Vector3& move, bool jump, bool dive) {
    MoveDirection = move;
    JumpInput = jump;
    DiveInput = dive;
}

void PlayerController::HandleState() {
    if (!CanInput) MoveDirection = Vector3(0.0f);
    HandleAction();
    switch (m_state) {
        case PlayerState::Grounded:
            GroundedBody();
            break;
        case PlayerState::Falling:
            FallingBody();
            break;
        case PlayerState::Jumping:
            JumpingBody();
            break;
        case PlayerState::Diving:
            DivingBody();
            break;
        case PlayerState::Ragdoll:
            break;
    }
}

void PlayerController::CheckGround() {
    GroundDistance = m_state == PlayerState::Grounded ? 1.5f : 0.95f;
    const Transform& tr = transform();
    const Vector3 up = tr.up();
    // A miss leaves `hit` as it was: the slope and the jump foothold read the last ground hit.
    IsGrounded = Physics::SphereCast(tr.position() + up, radius, -up, hit, GroundDistance, mask,
                                     QueryTriggerInteraction::Ignore);
}

float PlayerController::SlopeMultiplier() {
    angles = Math::Angle(hit.normal, Math::kUp);
    return SlopeCurve.Evaluate(angles);
}

Quaternion PlayerController::Rotation(const Vector3& fwd) {
    if (Math::Magnitude(MoveDirection) < 0.001f) return Math::Euler(0.0f, currentYRotation, 0.0f);
    float a = Math::Angle(fwd, MoveDirection);
    if (glm::dot(glm::cross(fwd, MoveDirection), transform().up()) < 0.0f) a = -a;
    float step =
        std::min(std::fabs(a) / 90.0f, 1.0f) * Math::Sign(a) * Time::DeltaTime() * turnSpeed;
    if ((a < 0.0f && step < a) || (a > 0.0f && step > a)) step = a;
    currentYRotation += step;
    if (currentYRotation > 360.0f)
        currentYRotation -= 360.0f;
    else if (currentYRotation < -360.0f)
        currentYRotation += 360.0f;
    return Math::Euler(0.0f, currentYRotation, 0.0f);
}

void PlayerController::GroundedBody() {
    const float dt = Time::FixedDeltaTime();
    const Vector3 d = dt * MoveDirection * Speed * (GrabInput ? 0.5f : 1.0f);
    const float f = SlopeMultiplier();
    if (m_Rigid) m_Rigid->MovePosition(transform().position() + d * f);
    momentum = d;
    if (!IsGrounded) {
        m_state = PlayerState::Falling;
        PlaySound(FallingSound);
    }
    if (InDive) PlaySound(HitSound);
    InJump = false;
    divewait = Math::MoveTowards(divewait, 0.0f, dt);
    if (divewait == 0.0f) CanDive = true;
    InDive = false;
}

void PlayerController::FallingBody() {
    const float g = gravity * (InDive ? 1.5f : 1.0f);
    momentum = Vector3(0.0f, -g, 0.0f);
    if (m_Rigid) m_Rigid->AddForce(Vector3(0.0f, -g, 0.0f), ForceMode::Force);
    if (IsGrounded) m_state = PlayerState::Grounded;
}
