/*
 * DrawProgress draws exactly one progress update without handling events. It caps values above 100
 * at 100 and passes 0 to 100 and negative values through unchanged.
 */
#include <gtest/gtest.h>

#include "engine/draw_progress.h"
#include "support/ScriptedServices.h"

namespace zelvo {
namespace {

TEST(DrawProgress, CapsAtHundred) {
    struct Case { std::int16_t given, drawn; };
    for (Case c : {Case{0, 0}, Case{57, 57}, Case{100, 100}, Case{150, 100}, Case{-3, -3}}) {
        test::ScriptedServices services;
        DrawProgress(services, c.given, ProgressBox::join);
        ASSERT_EQ(services.progress.size(), 1u);
        EXPECT_EQ(services.progress[0].percentage, c.drawn) << c.given;
        EXPECT_EQ(services.eventCalls, 0) << "DrawProgress must not handle events";
    }
}

}  // namespace
}  // namespace zelvo
