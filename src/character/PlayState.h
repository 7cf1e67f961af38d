#pragma once
// Whether the loaded level is being played, as the character code may ask it. The level code
// sits above the character code, so the character code cannot ask the level manager itself:
// the level manager answers through this small interface and hands itself in while its
// scene is loaded. The on-screen controls follow play this way.

class PlayState {
public:
    // True while play is under way: from the end of the countdown until the level is decided.
    virtual bool Playing() const = 0;

    // The play state of the loaded level (null outside a level: nothing is being played).
    static const PlayState* Current() { return s_current; }
    // Called by a level manager when it wakes or is enabled; the latest one answers.
    static void Set(const PlayState* state) { s_current = state; }
    // Called by a level manager when it goes; a newer one that took over stays.
    static void Clear(const PlayState* state) {
        if (s_current == state) s_current = nullptr;
    }

protected:
    // Never deleted through this interface; its owner is a component.
    ~PlayState() = default;

private:
    static inline const PlayState* s_current = nullptr;
};
