// Types join the registry from engine creation, not from static initialisers: a process
// that has registered nothing learns every type the game's scenes name from the game's
// entry point alone, and a second engine registers nothing twice.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "app/GameEngine.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/SceneFiles.h"
#include "support/TempDir.h"
#include "support/TestTypes.h"

namespace {

// Every type a source file under src/ describes (WOBBLE_COMPONENT, WOBBLE_RECORD or
// WOBBLE_ENUM at the start of a line), with the file; a type that its folder's list forgot
// would be missing from a game that registers through the lists.
std::vector<std::pair<std::string, std::string>> DescribedTypes(const char* macro) {
    const std::filesystem::path src = std::filesystem::path(WOBBLE_ASSET_DIR).parent_path() / "src";
    const std::regex line("^" + std::string(macro) + "\\((\\w+)");
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        for (std::string text; std::getline(in, text);) {
            std::smatch m;
            if (std::regex_search(text, m, line))
                out.emplace_back(m[1].str(), entry.path().lexically_relative(src).string());
        }
    }
    return out;
}

PlatformOptions FreshOptions(const TempDir& data) {
    PlatformOptions o;
    o.dataDir = data.path();
    return o;
}

// Runs in a child process that started with an empty registry (see the test below); it is
// disabled so that the test program's own run, where every type is registered up front,
// leaves it out.
TEST(TypeRegistrationFromScratch, DISABLED_EngineCreationAloneRegistersEverySceneType) {
    ASSERT_NE(std::getenv(kUnregisteredStartEnv), nullptr) << "runs only in a fresh process";
    // Nothing registered itself on the way to main().
    EXPECT_TRUE(TypeRegistry::All().empty());
    EXPECT_EQ(EnumRegistry::Find(std::type_index(typeid(KeyCode))), nullptr);

    TempDir data;
    {
        // The platform's engine knows the platform's types (KeyCode among them), and no game
        // type.
        auto platformOnly = CreateEngine(FreshOptions(data));
        EXPECT_NE(TypeRegistry::Find("Rigidbody"), nullptr);
        EXPECT_NE(TypeRegistry::Find("RaycastHit"), nullptr);
        EXPECT_NE(EnumRegistry::Find(std::type_index(typeid(KeyCode))), nullptr);
        EXPECT_EQ(TypeRegistry::Find("PlayerController"), nullptr);
    }

    auto engine = CreateGameEngine(FreshOptions(data));
    const TypeInfo* pc = TypeRegistry::Find("PlayerController");
    ASSERT_NE(pc, nullptr);
    EXPECT_TRUE(pc->isComponent);
    EXPECT_NE(pc->FindField("Speed"), nullptr);
    EXPECT_NE(pc->FindMethod("HandleState"), nullptr);
    const size_t count = TypeRegistry::All().size();

    // A second engine of the same process adds nothing and keeps the tables it found.
    engine.reset();
    engine = CreateGameEngine(FreshOptions(data));
    EXPECT_EQ(TypeRegistry::All().size(), count);
    EXPECT_EQ(TypeRegistry::Find("PlayerController"), pc);

    // Every type the game's sources describe is in a folder's list.
    size_t described = 0;
    for (const char* macro : {"WOBBLE_COMPONENT", "WOBBLE_RECORD"})
        for (const auto& [name, file] : DescribedTypes(macro)) {
            ++described;
            EXPECT_NE(TypeRegistry::Find(name), nullptr) << name << " of " << file;
        }
    for (const auto& [name, file] : DescribedTypes("WOBBLE_ENUM")) {
        ++described;
        EXPECT_NE(EnumRegistry::FindNamed(name), nullptr) << name << " of " << file;
    }
    EXPECT_GT(described, 100u);

    // Every scene of the build list, with the templates and assets it names, loads.
    auto* files = dynamic_cast<SceneFiles*>(engine->sceneSource());
    ASSERT_NE(files, nullptr);
    ASSERT_FALSE(files->buildList().empty());
    for (size_t i = 0; i < files->buildList().size(); ++i) {
        SCOPED_TRACE(files->buildList()[i]);
        std::string error;
        EXPECT_TRUE(engine->LoadSceneNow(static_cast<int>(i), &error)) << error;
    }
}

TEST(TypeRegistration, AProcessThatRegisteredNothingLearnsEverySceneTypeFromEngineCreation) {
    TempDir out;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string log = (out.path() / "child.log").string();
    const std::string cmd = std::string("env ") + kUnregisteredStartEnv + "=1 '" + self +
                            "' --gtest_also_run_disabled_tests "
                            "--gtest_filter='TypeRegistrationFromScratch.*' > '" +
                            log + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
}

TEST(TypeRegistration, AComponentTypeIsFoundByNameAndByItsCppTypeAfterEngineCreation) {
    TempDir data;
    auto engine = CreateGameEngine(FreshOptions(data));
    for (const char* name :
         {"PlayerController", "GameManager", "MountainAi", "Rigidbody", "Collider", "Button"}) {
        SCOPED_TRACE(name);
        const TypeInfo* t = TypeRegistry::Find(name);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isComponent);
        EXPECT_EQ(TypeRegistry::Find(t->cppType), t);
    }
    // An abstract base has a table to be named by, and no factory.
    EXPECT_FALSE(TypeRegistry::Find("Collider")->createComponent);
    EXPECT_TRUE(TypeRegistry::Find("BoxCollider")->createComponent);
}

TEST(TypeRegistration, RunningEveryListAgainAddsNothing) {
    const size_t types = TypeRegistry::All().size();
    const EnumTable* keys = EnumRegistry::Find(std::type_index(typeid(KeyCode)));
    RegisterTestTypes();
    RegisterGameTypes();
    RegisterPlatformTypes();
    EXPECT_EQ(TypeRegistry::All().size(), types);
    EXPECT_EQ(EnumRegistry::Find(std::type_index(typeid(KeyCode))), keys);
}

}  // namespace
