#pragma once
// Plays a run unattended, for headless runs, balancing and benchmarks:
// - autoplay: each level's player character is handed to an AutoPilot, and in a scene without
//   a level (the main menu, the level selector) the control that starts a run is pressed
//   after a second, until a run has been played and the game is back in the main menu;
//   back there it visits the skin shop, buys the cheapest skin it can afford that is not
//   owned yet and selects it (the shop saves it), so the next run wears it; an ad card a
//   window shows is closed as soon as its countdown lets it;
// - noQuota: a race's quota and the player's arrival decide nothing, so the race runs until
//   every character has finished (or is out) or the run's time is up.
//
// It is an engine module rather than a component because it follows the whole run through
// every scene load, and an object of its own would become part of the game's state (the
// objects and state hash a report gives). It acts after each frame's Update, on the first
// frame a level's manager is seen, so the level's first Update runs as the level made it.

#include <vector>

#include "platform/core/Engine.h"

class Button;
class GameObject;
class GameManager;

class AutoplayDriver : public EngineModule {
public:
    struct Options {
        bool noQuota = false;
        bool autoplay = false;
    };
    AutoplayDriver(Engine& engine, Options options);

    void OnLateUpdate(float dt) override;
    void OnSceneUnloading() override;

    // A run was played, the game is back in the main menu (build index 0), the menu took the
    // run's result and, under autoplay, the shop has been visited.
    bool runOver() const;
    // The same, before the shop visit: the menu as the run's end left it.
    bool BackInMenuAfterRun() const;
    // Forgets the run that is over, so the driver starts another from the menu it is in (a
    // soak plays runs back to back this way).
    void StartNextRun();
    // The skin index the player's character wore in the last level taken over (its mesh's
    // material against the game data's skins), -1 before any level or when none matches.
    int playerSkin() const { return m_playerSkin; }

    // The engine's driver, or null.
    static AutoplayDriver* Of(const Engine& engine);

private:
    void BeginLevel(GameManager& gm);
    void PressStart(float dt);
    // After a run, in the menu: opens the shop, then buys and selects on the next frame.
    void VisitShop(float dt);

    Engine& m_engine;
    Options m_options;
    // The level taken over last (null after a scene load), and whether any level was.
    const GameManager* m_level = nullptr;
    bool m_playedALevel = false;
    // Menus: game seconds in the current scene, and whether its control was pressed.
    double m_menuSeconds = 0.0;
    bool m_pressed = false;
    // Kept between frames: a menu without the control is searched every frame.
    std::vector<Button*> m_buttons;
    // The shop visit after a run: the shop's panel (opened, not yet bought from), the skin
    // to buy, and whether the visit is over.
    GameObject* m_shop = nullptr;
    int m_shopSkin = -1;
    bool m_shopDone = false;
    int m_playerSkin = -1;
};

// Adds the driver to an engine (after the game's modules, so it acts after each frame's
// Update).
AutoplayDriver* AddAutoplayDriver(Engine& engine, AutoplayDriver::Options options);
