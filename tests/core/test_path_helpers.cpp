#include <gtest/gtest.h>

#include <filesystem>

#include "engine/path_helpers.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

TEST(PathHelpers, FileNameOfAndFolderOfSplitAtEitherSeparator) {
    struct Case { const char* path; const char* name; const char* folder; };
    for (Case c : {Case{"/data/file.txt", "file.txt", "/data/"},
                   Case{"C:\\data\\file.txt", "file.txt", "C:\\data\\"},
                   Case{"a/b\\c.0", "c.0", "a/b\\"},
                   Case{"/data/", "", "/data/"},
                   Case{"bare.txt", "", ""},
                   Case{"", "", ""},
                   Case{"/", "", "/"}}) {
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    }
}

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

TEST(PathHelpers, RemoveFileReportsSuccessOnly) {
    test::TempDir dir;
    test::writeFile(dir.file("f"), {1});
    EXPECT_TRUE(RemoveFile(dir.file("f")));
    EXPECT_FALSE(FileExists(dir.file("f")));
    EXPECT_FALSE(RemoveFile(dir.file("f")));
    EXPECT_FALSE(RemoveFile(""));
    EXPECT_FALSE(RemoveFile(dir.path().string()));
}

TEST(PathHelpers, CanWriteFolderLeavesNoProbeBehind) {
    test::TempDir dir;
    EXPECT_TRUE(CanWriteFolder(dir.path().string()));
    EXPECT_TRUE(CanWriteFolder(dir.path().string() + "/"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_FALSE(CanWriteFolder(dir.file("absent")));
}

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
    if (!readOnly.active()) GTEST_SKIP() << "no read-only mount possible here";
    EXPECT_FALSE(CanWriteFolder(dir.path().string()));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(PathHelpers, RemoveSourceAfterSplitKeepsTheSourceWhenThePartsFolderIsGone) {
    test::TempDir dir;
    const std::string source = dir.file("fuente.bin");
    test::writeFile(source, {1, 2, 3});
    EXPECT_FALSE(RemoveSourceAfterSplit(source, dir.file("no-existe")));
    EXPECT_TRUE(FileExists(source));
    EXPECT_TRUE(RemoveSourceAfterSplit(source, dir.path().string()));
    EXPECT_FALSE(FileExists(source));
    EXPECT_FALSE(RemoveSourceAfterSplit(source, dir.path().string()));
}

}  // namespace
}  // namespace zelvo
