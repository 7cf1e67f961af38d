// The pictures the game generates: every name the game data, the materials and the UI ask
// for exists, and each is a real picture rather than a blank square.

#include "platform/render/TextureLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

// The texture generator is checked from two directions: against a fixed list of names, and against
// the names that the JSON assets really use. Colours counts distinct RGBA values to tell a pattern
// from a flat square, and CollectTextures walks parsed JSON to gather names into a set. Generate
// fills a PixelImage of four bytes per pixel, and refuses unknown names without touching it.
std::set<uint32_t> Colours(const PixelImage& img) {
    std::set<uint32_t> c;
    // Writing i + 3 on the left avoids subtracting from an unsigned size, which would wrap around
    // on an empty image.
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
        c.insert(static_cast<uint32_t>(img.rgba[i]) | img.rgba[i + 1] << 8 | img.rgba[i + 2] << 16 |
                 static_cast<uint32_t>(img.rgba[i + 3]) << 24);
    return c;
}

void CollectTextures(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Empty strings and values that are not strings are passed over. The recursion below
            // still visits every value, so nested objects are searched at any depth.
            if (it.key() == "texture" && it->is_string() && !it->get<std::string>().empty())
                out.insert(it->get<std::string>());
            CollectTextures(*it, out);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) CollectTextures(e, out);
    }
}

TEST(TextureLibrary, EveryNamedPictureExistsAndIsAPicture) {
    std::vector<std::string> wanted = {"white", "checker", "grid", "conveyor", "skin_icon"};
    for (const char* p : {"stripes", "dots", "checker", "stars"}) {
        wanted.push_back(std::string("pattern_") + p);
        wanted.push_back(std::string("skin_icon_") + p);
    }
    for (int i = 0; i < 16; ++i) {
        char name[16];
        // Numbers are padded to two digits, so 3 becomes level_03. The name takes 8 characters
        // plus the terminator and fits the buffer.
        std::snprintf(name, sizeof name, "level_%02d", i);
        wanted.push_back(name);
    }
    for (const std::string& name : wanted) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(TextureLibrary::Has(name));
        PixelImage img;
        ASSERT_TRUE(TextureLibrary::Generate(name, img));
        ASSERT_GT(img.width, 0);
        ASSERT_GT(img.height, 0);
        ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width * img.height * 4));
        // White is the one name here that is meant to be a single colour.
        if (name != "white") {
            EXPECT_GE(Colours(img).size(), 2u) << "a pattern needs more than one colour";
        }
    }
}

TEST(TextureLibrary, LevelPicturesDifferFromEachOther) {
    std::set<std::vector<unsigned char>> seen;
    for (int i = 0; i < 16; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "level_%02d", i);
        PixelImage img;
        ASSERT_TRUE(TextureLibrary::Generate(name, img));
        // Insertion fails when identical bytes are already in the set, so this compares every
        // level with all the earlier ones.
        EXPECT_TRUE(seen.insert(img.rgba).second) << name << " looks like another level";
    }
}

TEST(TextureLibrary, IconsAreCutOutSoTheUiCanTintThem) {
    PixelImage icon;
    ASSERT_TRUE(TextureLibrary::Generate("skin_icon", icon));
    EXPECT_EQ(icon.rgba[3], 0) << "the corner is transparent";
    // The offset is row times width plus column, times 4. In a 64 by 64 icon that is (32 * 64 +
    // 32) * 4 = 8320, and alpha sits 3 bytes further on.
    const size_t centre = (static_cast<size_t>(icon.height / 2) * icon.width + icon.width / 2) * 4;
    EXPECT_EQ(icon.rgba[centre + 3], 255) << "the body is opaque";
}

TEST(TextureLibrary, UnknownNamesAreRefused) {
    PixelImage img;
    // A recognisable width shows whether a refused call wrote to the image. The names include near
    // misses: one past the last level, a different letter case and a bare prefix.
    img.width = 7;
    for (const char* name : {"", "level_16", "pattern_plaid", "Checker", "skin_icon_"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TextureLibrary::Has(name));
        EXPECT_FALSE(TextureLibrary::Generate(name, img));
        EXPECT_EQ(img.width, 7) << "the image is left as it was";
    }
}

TEST(TextureLibrary, EveryTextureTheAssetsNameIsGenerated) {
    std::set<std::string> named;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(WOBBLE_ASSET_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // Parsing throws on malformed JSON, so a broken asset fails the test instead of being
        // skipped.
        CollectTextures(nlohmann::json::parse(in), named);
    }
    // Without this floor, a scan that found nothing would pass, since the loop below would have no
    // names to check.
    EXPECT_GE(named.size(), 20u) << "the scan found the game data's pictures";
    for (const std::string& name : named) EXPECT_TRUE(TextureLibrary::Has(name)) << name;
}

}  // namespace
