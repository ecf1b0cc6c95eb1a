// Files the game reads come from outside: something other than a file in their place (a FIFO
// with no writer, a folder, a socket) is refused at once and named in the log, by every reader
// that opens files itself.

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Texture.h"
#include "engine/text/Font.h"

#include "platform_temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform_test::TempDir;
using platform_test::writeText;

namespace {

bool makeSocket(const std::string& path) {
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    path.copy(addr.sun_path, path.size());
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(s);  // the socket file stays
    return ok;
}

struct NotAFile {
    const char* what;
    const char* kind;  // as the log names it
    std::function<bool(const std::string&)> make;
};

const std::vector<NotAFile>& notFiles() {
    static const std::vector<NotAFile> cases = {
        {"a FIFO with no writer", "a FIFO",
         [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"a folder", "a folder",
         [](const std::string& p) { return std::filesystem::create_directory(p); }},
        {"a socket", "a socket", makeSocket},
        {"a link to a FIFO", "a FIFO",
         [](const std::string& p) {
             std::filesystem::path target = p + ".target";
             if (::mkfifo(target.c_str(), 0644) != 0) return false;
             std::filesystem::create_symlink(target, p);
             return true;
         }},
    };
    return cases;
}

bool loggedNaming(const std::string& path, const std::string& kind) {
    for (const std::string& line : mv::takeLogLines()) {
        if (line.find(path) != std::string::npos && line.find(kind) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(RegularFile, ARegularFileOpensForBlockingReads) {
    TempDir dir;
    writeText(dir.file("a.json"), "[1,2]");
    int fd = mv::openRegularFile(dir.file("a.json"));
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
    std::string text;
    EXPECT_TRUE(mv::readRegularFile(dir.file("a.json"), text, 5));
    EXPECT_EQ(text, "[1,2]");
    EXPECT_FALSE(mv::readRegularFile(dir.file("a.json"), text, 4));  // over the cap
    EXPECT_TRUE(text.empty());
    // A file that does not exist is the caller's to report: no line here.
    mv::takeLogLines();
    EXPECT_LT(mv::openRegularFile(dir.file("missing.json")), 0);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(mv::takeLogLines().empty());
}

// Every reader × every kind of non-file: refused at once (a FIFO would hold a blocking open for
// ever, so a hang here is the fault), with a line naming the path and what it is.
TEST(RegularFile, EveryReaderRefusesWhatIsNoFileAtOnce) {
    struct Reader {
        const char* name;
        std::function<bool(const std::string&)> read;  // true when it read something
    };
    const std::vector<Reader> readers = {
        {"openRegularFile",
         [](const std::string& p) {
             int fd = mv::openRegularFile(p);
             if (fd >= 0) ::close(fd);
             return fd >= 0;
         }},
        {"FileUtils::getContents",
         [](const std::string& p) {
             std::string text;
             return mv::FileUtils::getInstance().getContents(p, text);
         }},
        {"Texture::createFromFile",
         [](const std::string& p) { return mv::Texture::createFromFile(p) != nullptr; }},
        {"Font::open", [](const std::string& p) { return mv::Font::open(p, 24) != nullptr; }},
    };
    for (const Reader& reader : readers) {
        for (const NotAFile& c : notFiles()) {
            SCOPED_TRACE(std::string(reader.name) + ", " + c.what);
            TempDir dir;
            const std::string path = dir.file("thing.png");
            ASSERT_TRUE(c.make(path));
            mv::takeLogLines();
            EXPECT_FALSE(reader.read(path));
            EXPECT_TRUE(loggedNaming(path, c.kind));
        }
    }
}
