// The one place the UI reads the input state.
#include "platform/input/Input.h"
#include "platform/ui/PointerSource.h"

namespace {

class InputPointerSource : public PointerSource {
public:
    // Replaces the contents of out with this frame's touches in input order, followed by at most
    // one mouse sample under id -1.
    void Read(std::vector<PointerSample>& out) override {
        out.clear();
        bool mouseListed = false;
        const int n = Input::touchCount();
        for (int i = 0; i < n; ++i) {
            const Touch t = Input::GetTouch(i);
            PointerSample s;
            s.pointerId = t.fingerId;
            s.position = t.position;
            switch (t.phase) {
                case TouchPhase::Began:
                    s.phase = PointerPhase::Began;
                    break;
                // Moving and resting fingers both become Held, so a reader has to compare
                // positions to detect movement.
                case TouchPhase::Moved:
                case TouchPhase::Stationary:
                    s.phase = PointerPhase::Held;
                    break;
                case TouchPhase::Ended:
                // A cancelled touch ends like a lifted one; the sample does not tell them apart.
                case TouchPhase::Canceled:
                    s.phase = PointerPhase::Ended;
                    break;
            }
            mouseListed = mouseListed || t.fingerId == -1;
            out.push_back(s);
        }
        // The input may already list the mouse as touch -1; it must not arrive twice.
        if (!Input::simulateTouchWithMouse() || mouseListed) return;
        PointerSample m;
        m.pointerId = -1;
        m.position = Input::mousePosition();
        // The press and release edges are tested before the held state, so a frame reporting both
        // an edge and a held button yields the edge.
        if (Input::GetMouseButtonDown(0)) {
            m.phase = PointerPhase::Began;
        } else if (Input::GetMouseButtonUp(0)) {
            m.phase = PointerPhase::Ended;
        } else if (Input::GetMouseButton(0)) {
            m.phase = PointerPhase::Held;
        } else {
            // With the button up the mouse adds no sample; its position is still available through
            // Hover.
            return;
        }
        out.push_back(m);
    }

    bool Hover(Vector2& at) override {
        at = Input::mousePosition();
        return true;
    }
};

}  // namespace

std::unique_ptr<PointerSource> MakeInputPointerSource() {
    return std::make_unique<InputPointerSource>();
}
