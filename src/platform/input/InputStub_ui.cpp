// TEMPORARY, UI branch only: the input API answered as "no device, nothing pressed, no
// pointers", so the UI branch links before the input module is merged. Delete this file
// when src/platform/input gets its real implementation.
#include "platform/input/Input.h"

namespace Input {
namespace {
bool g_simulateTouch = true;
}
float GetAxisRaw(std::string_view) {
    return 0.0f;
}
float GetAxis(std::string_view) {
    return 0.0f;
}
bool GetKey(KeyCode) {
    return false;
}
bool GetKeyDown(KeyCode) {
    return false;
}
bool GetKeyUp(KeyCode) {
    return false;
}
bool GetMouseButton(int) {
    return false;
}
bool GetMouseButtonDown(int) {
    return false;
}
bool GetMouseButtonUp(int) {
    return false;
}
Vector2 mousePosition() {
    return Vector2(-1.0f);
}
int touchCount() {
    return 0;
}
Touch GetTouch(int) {
    return Touch{};
}
bool simulateTouchWithMouse() {
    return g_simulateTouch;
}
void SetSimulateTouchWithMouse(bool on) {
    g_simulateTouch = on;
}
}  // namespace Input
