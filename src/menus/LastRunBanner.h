#pragma once
// Tells the player how the last run went when the main menu opens after it. The result
// carrier brings the outcome back from the levels; this banner takes it, once, and awards
// nothing (coins and crowns come with the reward screen).

#include <string>

#include "platform/core/Component.h"

class GameObject;
class Text;

class LastRunBanner : public Component {
public:
    // The banner shown when a run has just ended. Required.
    GameObject* panel = nullptr;
    Text* title = nullptr;
    Text* message = nullptr;
    std::string winTitle = "You won the run!";
    std::string winMessage = "";
    std::string loseTitle = "Knocked out!";
    std::string loseMessage = "";

    void Start() override;
    // Bound to the banner's close control.
    void Close();

    // Whether the last Start found a finished run, and how it ended.
    bool shown() const { return m_shown; }
    bool won() const { return m_won; }

private:
    bool m_shown = false;
    bool m_won = false;
};
