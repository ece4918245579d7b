#include <gtest/gtest.h>

#include "engine/DrawProgress.h"
#include "support/ScriptedServices.h"

namespace zelvo {
namespace {

TEST(DrawProgress, CapsAtHundredAndWritesTheCapBack) {
    struct Case { std::int16_t given, drawn; };
    for (Case c : {Case{0, 0}, Case{57, 57}, Case{100, 100}, Case{150, 100}, Case{-3, -3}}) {
        test::ScriptedServices services;
        std::int16_t percentage = c.given;
        DrawProgress(services, percentage, ProgressBox::barra);
        ASSERT_EQ(services.progress.size(), 1u);
        EXPECT_EQ(services.progress[0].percentage, c.drawn) << c.given;
        EXPECT_EQ(percentage, c.drawn) << c.given;
        EXPECT_EQ(services.eventCalls, 0) << "DrawProgress must not handle events";
    }
}

}  // namespace
}  // namespace zelvo
