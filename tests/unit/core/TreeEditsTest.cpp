// The tree edit count: every edit that changes what a search of a subtree for components
// finds moves it, so a kept search result (the autoplayed pilot's doors of a row) is never
// used after a door ended, was deactivated or moved away.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TreeEdits.h"
#include "platform/scene/Reflect.h"

namespace {

class TreeEditsMark : public Component {};

}  // namespace

WOBBLE_COMPONENT(TreeEditsMark) {}

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Tree {
    GameObject* row = nullptr;
    GameObject* door = nullptr;
    GameObject* other = nullptr;
    TreeEditsMark* mark = nullptr;
};

struct EditCase {
    const char* name;
    std::function<void(Engine&, Tree&)> edit;
};

TEST(TreeEditsTest, EveryEditThatChangesASubtreeSearchMovesTheCount) {
    const std::vector<EditCase> cases = {
        {"a door is deactivated", [](Engine&, Tree& t) { t.door->SetActive(false); }},
        {"its row is deactivated", [](Engine&, Tree& t) { t.row->SetActive(false); }},
        {"a door is destroyed",
         [](Engine& e, Tree& t) {
             e.Destroy(t.door);
             e.Frame(kDt);
         }},
        {"a door's component is destroyed",
         [](Engine& e, Tree& t) {
             e.Destroy(t.mark);
             e.Frame(kDt);
         }},
        {"a component is added", [](Engine&, Tree& t) { t.door->AddComponent<TreeEditsMark>(); }},
        {"an object joins the row", [](Engine& e, Tree& t) { e.CreateObject("New", t.row); }},
        {"a door moves to another parent",
         [](Engine&, Tree& t) { t.door->transform().SetParent(&t.other->transform(), true); }},
    };
    Log::SetEcho(false);
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Tree t;
        t.row = engine.CreateObject("Row");
        t.door = engine.CreateObject("Door", t.row);
        t.mark = t.door->AddComponent<TreeEditsMark>();
        t.other = engine.CreateObject("Other");
        engine.Frame(kDt);
        const uint64_t before = TreeEdits::Count();
        c.edit(engine, t);
        EXPECT_NE(TreeEdits::Count(), before);
    }
    Log::SetEcho(true);
}

}  // namespace
