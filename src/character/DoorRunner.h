#pragma once
// A bot brain that the door dash's doors teach. A solid door that such a bot runs into closes
// the way through it for every bot: it switches off the off-mesh link the bot's agent is
// crossing. The doors are a level mechanic and mechanics sit beside the bots, not above them,
// so a door cannot name the race bot: the bot answers through this small interface, found on a
// character like any component (GetComponentInParent<DoorRunner>()). The human player has no
// such brain, and its touches teach nobody.

class NavMeshAgent;

class DoorRunner {
public:
    // The agent the brain plans with (null before its start).
    virtual NavMeshAgent* DoorAgent() const = 0;

protected:
    // Never deleted through this interface; its owner is a component.
    ~DoorRunner() = default;
};
