#pragma once
// The start grid of a level: the spots the scene's characters stand on when it loads. With a
// StartGrid beside its GameManager, a level draws its start like a party game does, with the
// level's random generator: which bots are let in when the run's player count is below the
// scene's field (any of them, not the first ones in the file, who stand in the front rows),
// and which of the grid's spots the player starts on (any spot, not always the last one in
// the file, at the back). A bot that stood on the player's drawn spot takes the player's
// authored one, so every other bot keeps its own spot and its lane.
//
// A level without one (the football match, whose players stand in a formation) keeps the
// scene's own start: the first bots in the file are let in, the player stands where placed.

#include <vector>

#include "platform/core/Component.h"

class CameraControl;
class PlayerController;

class StartGrid : public Component {
public:
    // Let `letIn` of the bots of `players` (every character found, the player's included)
    // in, drawn at random, into `chosen` (in the order drawn); `letIn` < 0 lets every bot in
    // (a level decided by its mechanics keeps everyone). Then draws the player's spot among
    // every character's spot and puts the player there, turning `camera` (if any) behind the
    // player's new heading. Call it while the characters' objects are inactive or before
    // their own start.
    void Draw(const std::vector<PlayerController*>& players, PlayerController* player, int letIn,
              CameraControl* camera, std::vector<PlayerController*>& chosen);

    // The index in `players` of the spot the player was given by the last Draw, -1 before.
    int playerSpot() const { return m_playerSpot; }

private:
    int m_playerSpot = -1;
};
