/*
 * Runs the file helpers against real files in a temporary directory: lookup over search paths,
 * capped reads, atomic replacement with a backup, setting a bad file aside, the writable path and
 * directory listing. FileUtils is one object shared by the whole process, so the fixture saves its
 * root, search paths and writable path before each test and puts them back after it. Each test
 * gets its own directory, and results are mostly checked by reading the files back or by listing
 * what is left there.
 */
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"

#include "platform_temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <unistd.h>

using namespace mv;
using platform_test::readText;
using platform_test::TempDir;
using platform_test::writeText;

namespace {

// Keeps the singleton's paths as they were before a test changed them.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils& f = FileUtils::getInstance();
        savedRoot_ = f.getResourceRoot();
        savedPaths_ = f.getSearchPaths();
        savedWritable_ = f.getWritablePath();
    }
    void TearDown() override {
        FileUtils& f = FileUtils::getInstance();
        f.setResourceRoot(savedRoot_);
        f.setSearchPaths(savedPaths_);
        // An empty path means there was none to put back, and setWritablePath() creates the
        // directory it is given, so it is not called with one.
        if (!savedWritable_.empty()) f.setWritablePath(savedWritable_);
    }
    // Destroyed with the fixture, after TearDown has run, so the shared paths no longer point into
    // this directory by the time it goes.
    TempDir dir_;

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
};

// Takes a copy and sorts that. The system lists a directory in no fixed order, so lists are sorted
// before they are compared.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

// "data/a.json" is in both places and the path added first wins, while "data/b.json" is found only
// by going on to the second.
TEST_F(FilesTest, SearchPathsResolveAgainstTheResourceRootInOrder) {
    writeText(dir_.file("Resources/data/a.json"), "first");
    writeText(dir_.file("Extra/data/a.json"), "second");
    writeText(dir_.file("Extra/data/b.json"), "only extra");
    FileUtils& f = FileUtils::getInstance();
    f.setResourceRoot(dir_.path());
    f.setSearchPaths({});
    f.addSearchPath("Resources");
    f.addSearchPath(dir_.file("Extra"));  // absolute search path
    f.addSearchPath("Resources");         // a duplicate changes nothing

    EXPECT_EQ(f.getSearchPaths().size(), 2u);
    struct Case {
        std::string name;
        std::string path;
    } cases[] = {
        {"data/a.json", dir_.file("Resources/data/a.json")},
        {"data/b.json", dir_.file("Extra/data/b.json")},
        {"data/none.json", ""},
        {"/no/such/absolute", "/no/such/absolute"},  // absolute names stay
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.fullPathForFilename(c.name), c.path);
    }
    EXPECT_EQ(f.getStringFromFile("data/a.json"), "first");
    EXPECT_TRUE(f.isFileExist("data/b.json"));
    // A directory does not count as a file, even though the name resolves.
    EXPECT_FALSE(f.isFileExist("data"));
    EXPECT_TRUE(f.isDirectoryExist("data"));
}

// The cap is inclusive: 10 bytes pass a cap of 10 and fail a cap of 9. The text still holds the
// first read when the second fails, so finding it empty shows that a refused read clears the
// output and does not cut it short.
TEST_F(FilesTest, WholeFileReadsHonourTheCap) {
    writeText(dir_.file("ten.txt"), "0123456789");
    FileUtils& f = FileUtils::getInstance();
    std::string text;
    EXPECT_TRUE(f.getContents(dir_.file("ten.txt"), text, 10));
    EXPECT_EQ(text, "0123456789");
    EXPECT_FALSE(f.getContents(dir_.file("ten.txt"), text, 9));
    EXPECT_TRUE(text.empty());
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(f.getContents(dir_.file("missing"), bytes));
    EXPECT_FALSE(f.getContents(dir_.path(), text));  // a directory is not a file
    writeText(dir_.file("empty"), "");
    // An empty file is a success, so only the return value tells it from a file that could not be
    // read.
    EXPECT_TRUE(f.getContents(dir_.file("empty"), text));
    EXPECT_TRUE(text.empty());
}

// The backup holds just the contents before the latest write: "old" after the first replacement,
// "new" after the second. The exact listing at the end would show a temporary file left under any
// name.
TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNoTemporary) {
    std::string path = dir_.file("record.json");
    ASSERT_TRUE(FileUtils::getInstance().writeStringToFile("old", path));
    ASSERT_TRUE(writeFileAtomically(path, "new", 3, path + ".backup"));
    EXPECT_EQ(readText(path), "new");
    EXPECT_EQ(readText(path + ".backup"), "old");
    ASSERT_TRUE(writeFileAtomically(path, "newer", 5, path + ".backup"));
    EXPECT_EQ(readText(path + ".backup"), "new");
    EXPECT_EQ(sorted(FileUtils::getInstance().listDirectory(dir_.path(), true)),
              (std::vector<std::string>{"record.json", "record.json.backup"}));
}

// The target must hold either the old contents or the new ones, never a part. A failed backup is
// the milder case: the write still goes through and returns true, and only the backup's own error
// text is filled.
TEST_F(FilesTest, FailedWritesLeaveTheOldFileWhole) {
    std::string path = dir_.file("record.json");
    ASSERT_TRUE(writeFileAtomically(path, "old contents", 12));
    std::string error, backupError;
    // The backup cannot be made: the file is replaced all the same, and the caller hears why.
    EXPECT_TRUE(
        writeFileAtomically(path, "x", 1, dir_.file("no/such/dir/b"), &error, &backupError));
    EXPECT_FALSE(backupError.empty());
    EXPECT_EQ(readText(path), "x");
    ASSERT_TRUE(writeFileAtomically(path, "old contents", 12));
    // The disk refuses the bytes half-way (a file size limit stands in for a full disk).
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the size limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write returns an error, which is what the code under test has to handle.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    // Only the soft limit is lowered, to 4 bytes. The hard limit stays, so the process may raise
    // it again afterwards.
    tiny.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &tiny);
    bool wrote = writeFileAtomically(path, "far too long for the limit", 26);
    // The limit holds for every file the process writes, so it is lifted before any check runs and
    // the result waits in a variable until then.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(readText(path), "old contents");
    EXPECT_EQ(FileUtils::getInstance().listDirectory(dir_.path(), true),
              std::vector<std::string>{"record.json"});
    // The directory does not exist at all.
    EXPECT_FALSE(writeFileAtomically(dir_.file("none/record.json"), "x", 1));
}

// The file is moved, not copied, and the new name is returned. The second call must pick another
// name although the first copy is still there, and a missing file gives an empty name.
TEST_F(FilesTest, KeepAsideNeverOverwritesAnEarlierCopy) {
    std::string path = dir_.file("settings.json");
    writeText(path, "bad 1");
    std::string first = keepFileAside(path);
    writeText(path, "bad 2");
    std::string second = keepFileAside(path);
    EXPECT_NE(first, second);
    EXPECT_EQ(readText(first), "bad 1");
    EXPECT_EQ(readText(second), "bad 2");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(keepFileAside(dir_.file("missing")), "");
}

// Missing parent directories are created, and the slash is added so that file names can be
// appended directly.
TEST_F(FilesTest, WritablePathIsCreatedAndEndsWithSlash) {
    FileUtils& f = FileUtils::getInstance();
    ASSERT_TRUE(f.setWritablePath(dir_.file("a/b/c")));
    EXPECT_EQ(f.getWritablePath(), dir_.file("a/b/c/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_.file("a/b/c")));
    // A plain file stands where a directory is needed, so creation fails whatever rights the user
    // running the test has.
    writeText(dir_.file("plain"), "");
    EXPECT_FALSE(f.setWritablePath(dir_.file("plain/sub")));
    EXPECT_EQ(f.getWritablePath(), dir_.file("a/b/c/"));  // unchanged after a failure
}

TEST_F(FilesTest, ListingSkipsDirectoriesAndKeepsTheWorkingDirectory) {
    writeText(dir_.file("notes/A0.ogg"), "a");
    writeText(dir_.file("notes/C4.ogg"), "c");
    std::filesystem::create_directories(dir_.file("notes/sub"));
    // A link to a file counts as a file, so it has to show up in the list that leaves directories
    // out.
    std::filesystem::create_symlink(dir_.file("notes/C4.ogg"), dir_.file("notes/link.ogg"));
    std::string cwdBefore = std::filesystem::current_path().string();
    FileUtils& f = FileUtils::getInstance();
    EXPECT_EQ(sorted(f.listDirectory(dir_.file("notes"), true)),
              (std::vector<std::string>{"A0.ogg", "C4.ogg", "link.ogg"}));
    EXPECT_EQ(sorted(f.listDirectory(dir_.file("notes"), false)),
              (std::vector<std::string>{"A0.ogg", "C4.ogg", "link.ogg", "sub"}));
    EXPECT_TRUE(f.listDirectory(dir_.file("none"), true).empty());
    // The working directory belongs to the whole process, so a listing that changed it would break
    // relative paths elsewhere.
    EXPECT_EQ(std::filesystem::current_path().string(), cwdBefore);
}
