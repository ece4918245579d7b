/*
 * Tests CreateFolderPath and LongPathOf against a fresh temporary folder. CreateFolderPath must
 * make any missing parents and return true only when the last folder is newly made. LongPathOf
 * must return the absolute path of an existing entry, or empty otherwise. The relative-path tests
 * change the process's working directory and restore it before they end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/create_folder_path.h"
#include "engine/long_path_of.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;

TEST(CreateFolderPath, CreatesMissingParentsAndReportsWhetherTheLastFolderIsNew) {
    test::TempDir dir;
    const std::string root = dir.path().string();
    // A regular file named "archivo" blocks both creating a folder beneath it and creating a
    // folder of its own name.
    test::writeFile(dir.file("archivo"), {1, 2, 3});
    fs::create_directory(dir.path() / "existe");
    struct Case {
        const char* what;
        std::string path;
        bool created;
        const char* mustExist;  // relative to the temporary folder; nullptr: nothing to check
    };
    // "/f/" returns false although f is made: the step for the empty name after the trailing
    // separator finds f already there.
    const Case cases[] = {
        {"empty path", "", false, nullptr},
        {"one new folder", root + "/partes", true, "partes"},
        {"missing parents", root + "/a/b/c", true, "a/b/c"},
        {"doubled separator", root + "/d//e", true, "d/e"},
        {"last folder exists already", root + "/existe", false, "existe"},
        {"a file in the way of a parent", root + "/archivo/x", false, nullptr},
        {"a file in the way of the last folder", root + "/archivo", false, nullptr},
        {"trailing separator: the last creation finds it there", root + "/f/", false, "f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CreateFolderPath(c.path), c.created) << c.what;
        if (c.mustExist) {
            EXPECT_TRUE(fs::is_directory(dir.path() / c.mustExist)) << c.what;
        }
    }
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "archivo")) << "a file in the way is left alone";
}

TEST(CreateFolderPath, WorksOnRelativePaths) {
    test::TempDir dir;
    const fs::path before = fs::current_path();
    // Relative paths such as "x/y" now resolve inside the temporary folder. Only non-aborting
    // EXPECTs run before the restore, so the working directory is always put back.
    fs::current_path(dir.path());
    EXPECT_TRUE(CreateFolderPath("x/y"));
    // The second call finds y already made, so it reports false.
    EXPECT_FALSE(CreateFolderPath("x/y"));
    fs::current_path(before);
    EXPECT_TRUE(fs::is_directory(dir.path() / "x" / "y"));
}

TEST(LongPathOf, GivesTheAbsolutePathOfAnExistingEntryAndEmptyOtherwise) {
    test::TempDir dir;
    test::writeFile(dir.file("Mi Informe.doc.0"), {1});
    const fs::path before = fs::current_path();
    // This lets the relative case "Mi Informe.doc.0" name the file written just above.
    fs::current_path(dir.path());
    struct Case { const char* what; std::string given, expected; };
    const Case cases[] = {
        {"absolute, kept as it is (blanks and case)", dir.file("Mi Informe.doc.0"), dir.file("Mi Informe.doc.0")},
        {"relative, made absolute", "Mi Informe.doc.0", dir.file("Mi Informe.doc.0")},
        {"a folder names an entry too", dir.path().string(), dir.path().string()},
        {"no case folding", "mi informe.doc.0", ""},
        {"missing entry", dir.file("no-existe.0"), ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LongPathOf(c.given), c.expected) << c.what;
    fs::current_path(before);
}

}  // namespace
}  // namespace zelvo
