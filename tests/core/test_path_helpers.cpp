/*
 * Tests the path helpers, which do five jobs: split a path at its last '/', tell whether a path is
 * a regular file, remove a file and report the system's reason when that fails, probe whether a
 * folder is writable, and delete a split's source only if it is unchanged. The stateOf and
 * setModified helpers record a file's stat state and pin its modification time. The
 * RemoveSourceAfterSplit tests use them to change the source in known ways after its state was
 * noted.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/path_helpers.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

// "\\" is an ordinary character of a Linux file name: a set named "a\\b" lies in its own folder.
TEST(PathHelpers, FileNameOfAndFolderOfSplitAtTheLastSlash) {
    // Each row gives the name and folder expected for a path. The folder keeps its trailing '/',
    // and a path with no '/' gets "./". For example, "C:\\data\\file.txt" has no '/', so the whole
    // string is the name and the folder is "./".
    struct Case { const char* path; const char* name; const char* folder; };
    for (Case c : {Case{"/data/file.txt", "file.txt", "/data/"},
                   Case{"C:\\data\\file.txt", "C:\\data\\file.txt", "./"},
                   Case{"a/b\\c.0", "b\\c.0", "a/"},
                   Case{"/data/", "", "/data/"},
                   Case{"bare.txt", "bare.txt", "./"},
                   Case{"", "", "./"},
                   Case{"/", "", "/"}}) {
        // Streaming the path makes a failure name its row.
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    }
}

// Regular files count even when empty. A folder, a missing name, the empty path and a path that
// runs through a regular file as if it were a folder do not.
TEST(PathHelpers, FileExistsOnlyForReadableFileLengths) {
    test::TempDir dir;
    test::writeFile(dir.file("f"), {1, 2, 3});
    test::writeFile(dir.file("empty"), {});
    EXPECT_TRUE(FileExists(dir.file("f")));
    EXPECT_TRUE(FileExists(dir.file("empty")));
    EXPECT_FALSE(FileExists(dir.file("absent")));
    EXPECT_FALSE(FileExists(dir.path().string()));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(dir.file("f") + "/x"));
}

// RemoveFile returns nullopt on success. On failure it returns a result whose text holds the path
// in brackets and the system's message for the error.
TEST(PathHelpers, RemoveFileGivesTheSystemsReason) {
    test::TempDir dir;
    test::writeFile(dir.file("f"), {1});
    EXPECT_EQ(RemoveFile(dir.file("f")), std::nullopt);
    EXPECT_FALSE(FileExists(dir.file("f")));
    // The file was removed on the line above, so the same call now fails as missing.
    const FileResult gone = RemoveFile(dir.file("f"));
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->text(), "No se puede borrar el archivo [" + dir.file("f") + "]: No existe el archivo o el directorio");
    // A folder is not removed as a file, and the error says it is a folder.
    const FileResult folder = RemoveFile(dir.path().string());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->text(), "No se puede borrar el archivo [" + dir.path().string() + "]: Es un directorio");
}

// Both spellings of the folder, with and without a trailing '/', must succeed. The folder must
// then be empty, so the probe file is always removed.
TEST(PathHelpers, CanWriteFolderLeavesNoProbeBehind) {
    test::TempDir dir;
    EXPECT_TRUE(CanWriteFolder(dir.path().string()));
    EXPECT_TRUE(CanWriteFolder(dir.path().string() + "/"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_FALSE(CanWriteFolder(dir.file("absent")));
}

// A file already carries the probe's name here. It must keep its three bytes, and it must stay the
// folder's only entry afterwards.
TEST(PathHelpers, CanWriteFolderNeverTouchesAnExistingProbeName) {
    test::TempDir dir;
    test::writeFile(dir.file("hola.bkr"), {7, 8, 9});
    EXPECT_TRUE(CanWriteFolder(dir.path().string()));
    EXPECT_EQ(test::readFile(dir.file("hola.bkr")), (std::vector<std::uint8_t>{7, 8, 9}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()), 1);
}

TEST(PathHelpers, CanWriteFolderFalseForReadOnlyFolder) {
    test::TempDir dir;
    test::ReadOnlyFolder readOnly(dir.path().string());
    // The read-only mount is not always possible, for example without the needed rights, so the
    // test is skipped then.
    if (!readOnly.active()) GTEST_SKIP() << "no read-only mount possible here";
    EXPECT_FALSE(CanWriteFolder(dir.path().string()));
    // A failed probe must leave nothing behind either.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The state of path as the split would note it.
SourceState stateOf(const std::string& path) {
    // The struct is zero-filled, so a failed stat, which the EXPECT reports, still yields a
    // defined state.
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return SourceStateOf(info);
}

// Sets path's modification time to seconds and nanoseconds past the epoch.
void setModified(const std::string& path, long seconds, long nanoseconds = 0) {
    // Both the access time and the modification time get the same value. The flags of 0 follow
    // symbolic links.
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(PathHelpers, RemoveSourceAfterSplitKeepsTheSourceWhenThePartsFolderIsGone) {
    test::TempDir dir;
    const std::string source = dir.file("fuente.bin");
    test::writeFile(source, {1, 2, 3});
    const SourceState state = stateOf(source);
    // A missing parts folder means the split cannot be confirmed, so the call fails and the source
    // stays.
    EXPECT_EQ(RemoveSourceAfterSplit(source, dir.file("no-existe"), state).kind, SourceRemovalKind::failed);
    EXPECT_TRUE(FileExists(source));
    EXPECT_EQ(RemoveSourceAfterSplit(source, dir.path().string(), state).kind, SourceRemovalKind::removed);
    EXPECT_FALSE(FileExists(source));
}

// The source is deleted only while its path names the file that was split, unchanged.
TEST(PathHelpers, RemoveSourceAfterSplitKeepsASourceThatChanged) {
    // Each case applies its change after the state was recorded and names the removal kind
    // expected.
    struct Case {
        const char* why;
        std::function<void(const std::string&)> change;
        SourceRemovalKind expected;
    };
    const std::vector<Case> cases{
        {"unchanged", [](const std::string&) {}, SourceRemovalKind::removed},
        {"a line appended",
         [](const std::string& path) {
             std::ofstream(path, std::ios::app) << "linea nueva\n";
             // Appending changes the length, and the new time differs as well.
             setModified(path, 1000000);
         },
         SourceRemovalKind::changed},
        {"rewritten in place, same length", [](const std::string& path) {
             test::writeFile(path, {9, 9, 9});
             // The length stays at three bytes, so only the bytes and the time differ.
             setModified(path, 2000000);
         },
         SourceRemovalKind::changed},
        // Two writes within one second differ only in the nanoseconds.
        {"rewritten in place within the same second",
         [](const std::string& path) {
             test::writeFile(path, {9, 9, 9});
             // The recorded time is 1000 s flat, and this one is 1000 s plus 500 ns. The state
             // must compare nanoseconds to see the change.
             setModified(path, 1000, 500);
         },
         SourceRemovalKind::changed},
        {"replaced by another file of the same length and time",
         [](const std::string& path) {
             // The new file has the same three bytes, length and time. The rename puts a different
             // file under the path, so the recorded state must tell files apart by more than
             // length and time.
             test::writeFile(path + ".new", {1, 2, 3});
             setModified(path + ".new", 1000);
             std::filesystem::rename(path + ".new", path);
         },
         SourceRemovalKind::changed},
        {"gone", [](const std::string& path) { std::filesystem::remove(path); }, SourceRemovalKind::changed},
    };
    // Every case gets a fresh folder and a source pinned to 1000 s. Each change therefore starts
    // from the same known state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        test::TempDir dir;
        const std::string source = dir.file("fuente.bin");
        test::writeFile(source, {1, 2, 3});
        setModified(source, 1000);
        const SourceState state = stateOf(source);
        c.change(source);
        const bool existed = FileExists(source);
        // The content is kept so that a source judged changed can be shown untouched.
        const std::vector<std::uint8_t> content = existed ? test::readFile(source) : std::vector<std::uint8_t>{};
        EXPECT_EQ(RemoveSourceAfterSplit(source, dir.path().string(), state).kind, c.expected);
        // A changed source must not be deleted or altered.
        if (c.expected == SourceRemovalKind::changed && existed) {
            EXPECT_EQ(test::readFile(source), content);
        }
        if (c.expected == SourceRemovalKind::removed) {
            EXPECT_FALSE(FileExists(source));
        }
    }
}

}  // namespace
}  // namespace zelvo
