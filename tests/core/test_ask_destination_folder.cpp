/*
 * Checks how AskDestinationFolder moves between the folder browser and a Yes/No question. Each
 * case scripts the folders the browser returns and the answers given, then checks the folder
 * returned and how many questions and browses were shown. A cancelled browse ends with an empty
 * result, and so does any answer other than No. Only No leads to another browse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ask_destination_folder.h"
#include "support/ScriptedServices.h"
#include "support/TempDir.h"

namespace zelvo {
namespace {

const char* const kQuestion =
    "No tiene acceso de escritura a esa ruta !\r\n\r\n¿Desea cancelar la operacion?";

TEST(AskDestinationFolder, AsksAgainOnlyAfterNoAndReturnsTheFirstWritableFolder) {
    test::TempDir dir;
    const std::string writable = dir.path().string();
    const std::string missing = dir.file("no-existe");  // CanWriteFolder fails even for root
    struct Case {
        const char* what;
        std::vector<std::string> browsed;  // "" is a cancelled browser
        std::vector<Answer> answers;
        std::string expected;
        std::size_t questions;
        std::size_t browses;
    };
    // Trace of the fourth case: the missing folder is not writable, so the question is shown once.
    // No then leads to a second browse, which returns the writable folder, giving one question and
    // two browses.
    const Case cases[] = {
        {"browser cancelled", {""}, {}, "", 0, 1},
        {"writable folder", {writable}, {}, writable, 0, 1},
        {"unwritable, Yes gives up", {missing, writable}, {Answer::yes}, "", 1, 1},
        {"unwritable, No asks again", {missing, writable}, {Answer::no}, writable, 1, 2},
        {"No twice, then cancelled", {missing, missing, ""}, {Answer::no, Answer::no}, "", 2, 3},
        {"a box closed without Yes or No gives up", {missing, writable}, {Answer::ok}, "", 1, 1},
    };
    for (const Case& c : cases) {
        test::ScriptedServices services;
        services.folders.assign(c.browsed.begin(), c.browsed.end());
        services.answers.assign(c.answers.begin(), c.answers.end());

        EXPECT_EQ(AskDestinationFolder(services), c.expected) << c.what;

        ASSERT_EQ(services.messages.size(), c.questions) << c.what;
        // Every question is the same box: fixed text, Yes/No buttons, a question icon and the
        // fixed title.
        for (const test::ShownMessage& m : services.messages) {
            EXPECT_EQ(m.text, kQuestion) << c.what;
            EXPECT_EQ(m.buttons, BoxButtons::yesNo) << c.what;
            EXPECT_EQ(m.icon, BoxIcon::question) << c.what;
            EXPECT_EQ(m.title, "  Morvane") << c.what;
        }
        EXPECT_EQ(services.browseTitles.size(), c.browses) << c.what;
        for (const std::string& title : services.browseTitles)
            EXPECT_EQ(title, "Seleccione la carpeta DESTINO") << c.what;
    }
}

}  // namespace
}  // namespace zelvo
