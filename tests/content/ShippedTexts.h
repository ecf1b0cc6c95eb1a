#pragma once
// What the tests that check texts fit their boxes share: the shipped texts of every language,
// the game catalogue and the song list, read once for a suite, the game's atlas loaded, and the
// game's way of filling a text's placeholder.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"

namespace shipped_texts {

inline const std::string kRes = MIRAVEL_RESOURCES_DIR;
inline const char* const kLangs[] = {"en", "zh", "jp"};

// Every text: key -> language -> text.
using Texts = std::map<std::string, std::map<std::string, std::string>>;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A format's first printf placeholder, filled as the game fills it.
inline std::string fill(const std::string& format, const std::string& argument) {
    static const std::regex placeholder("%[-+0-9.]*[sdf@]");
    return std::regex_replace(format, placeholder, argument,
                              std::regex_constants::format_first_only);
}

class ShippedTextsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mv::setLogEcho(false);
        mv::Director::getInstance()->setDesignResolution(mv::Size(1242.f, 2208.f));
        mv::FileUtils::getInstance().addSearchPath(kRes);
        auto* cache = mv::SpriteFrameCache::getInstance();
        cache->removeAllSpriteFrames();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(kRes + "/plist/textures.plist"));
        mv::json::Document doc;
        ASSERT_TRUE(mv::json::parse(doc, readFile(kRes + "/data/Language.json")));
        for (const auto& row : doc.GetArray())
            for (const char* lang : kLangs)
                texts_[mv::json::getString(row, "key")][lang] = mv::json::getString(row, lang);
        ASSERT_TRUE(mv::json::parse(games_, readFile(kRes + "/data/GameMode.json")));
        ASSERT_TRUE(mv::json::parse(songs_, readFile(kRes + "/data/Music.json")));
    }
    static void TearDownTestSuite() {
        mv::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        mv::LayoutLoader::clearCache();
        mv::AutoreleasePool::current().drain();
        mv::setLogEcho(true);
    }
    void TearDown() override { mv::AutoreleasePool::current().drain(); }

    // The text of a key as the game looks it up: a key with no text shows as itself.
    static std::string tid(const std::string& key, const char* lang) {
        auto it = texts_.find(key);
        return it == texts_.end() ? key : it->second[lang];
    }

    inline static Texts texts_;
    inline static mv::json::Document games_;
    inline static mv::json::Document songs_;
};

}  // namespace shipped_texts
