// The sample cache on a counting decoder: every file is decoded once at most, whatever asks.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "engine/audio/Decoder.h"
#include "engine/audio/SampleCache.h"

namespace {

// Files whose name starts with "bad" fail; the others decode to 100 silent mono frames.
class CountingDecoder : public mv::Decoder {
public:
    bool decode(const std::string& file, int, mv::Sample& out, std::string& error) override {
        ++calls;
        if (file.rfind("bad", 0) == 0) {
            error = "broken";
            return false;
        }
        out.channels = 1;
        out.pcm.assign(100, 0);
        return true;
    }
    std::atomic<int> calls{0};
};

TEST(AudioCache, EachFileIsDecodedOnceWhetherItWorkedOrNot) {
    for (const char* file : {"note.ogg", "bad.ogg"}) {
        CountingDecoder decoder;
        mv::SampleCache cache(decoder, 48000, 4);
        std::atomic<int> oks{0}, answers{0};
        auto done = [&](bool ok) {
            ++answers;
            oks += ok;
        };
        for (int i = 0; i < 20; ++i) cache.load(file, done);  // while the first decode runs...
        cache.waitUntilIdle();
        for (int i = 0; i < 5; ++i) cache.load(file, done);  // ...and once it is known
        const bool good = std::string(file) == "note.ogg";
        EXPECT_EQ(decoder.calls, 1) << file;
        EXPECT_EQ(answers, 25) << file;
        EXPECT_EQ(oks, good ? 25 : 0) << file;
        mv::SampleCache::Status status;
        EXPECT_EQ(cache.find(file, &status) != nullptr, good) << file;
        EXPECT_EQ(status, good ? mv::SampleCache::Status::Ready : mv::SampleCache::Status::Failed);
        // What the sample holds, as the cache keeps it (packed: far less than 200 bytes of
        // silence); nothing for a file that failed.
        const auto held = cache.find(file);
        EXPECT_EQ(cache.bytes(), held ? held->bytes() : 0u) << file;
        EXPECT_EQ(cache.bytes() > 0, good) << file;
    }
}

TEST(AudioCache, RemovedFilesAreDecodedAgainWhenWantedAgain) {
    CountingDecoder decoder;
    mv::SampleCache cache(decoder, 48000, 2);
    cache.load("note.ogg");
    cache.waitUntilIdle();
    cache.remove("note.ogg");
    EXPECT_EQ(cache.find("note.ogg"), nullptr);
    EXPECT_EQ(cache.bytes(), 0u);
    cache.load("note.ogg");
    cache.waitUntilIdle();
    EXPECT_NE(cache.find("note.ogg"), nullptr);
    EXPECT_EQ(decoder.calls, 2);
}

}  // namespace
