// The engines the window calls, on the media part sets travel on (FAT32, exFAT and NTFS mounted
// by the test through the kernel or FUSE): a split onto the medium and a join beside the parts
// that deletes them rebuild the file byte for byte. Needs root; skipped with the reason
// otherwise.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/join.h"
#include "engine/split.h"
#include "support/MediaVolume.h"
#include "support/ScriptedServices.h"

namespace zelvo {
namespace {

class EnginesOnMedia : public ::testing::TestWithParam<test::MediaKind> {};

TEST_P(EnginesOnMedia, SplitAndJoinBesideTheParts) {
    test::MediaVolume volume(GetParam());
    const std::string whyNot = volume.mount();
    if (!whyNot.empty()) GTEST_SKIP() << "skipped on " << test::MediaName(GetParam()) << ": " << whyNot;
    const std::vector<std::uint8_t> data = test::randomBytes(5000000, 31);
    test::writeFile(volume.file("Informe Final.doc"), data);

    test::ScriptedServices splitServices;
    splitServices.options[EngineOption::storeCrc] = true;
    const SplitOutcome split =
        SplitFile(splitServices, {volume.file("Informe Final.doc"), volume.folder(), "informe final.doc", 1447034});
    ASSERT_EQ(split.text, "good");
    EXPECT_EQ(split.partCount, 4);
    std::filesystem::remove(volume.file("Informe Final.doc"));

    test::ScriptedServices joinServices;
    joinServices.options[EngineOption::checkCrc] = true;
    joinServices.options[EngineOption::deleteParts] = true;
    const JoinOutcome joined = JoinParts(joinServices, {volume.file("informe final.doc.0")});
    ASSERT_EQ(joined.text, "good");
    EXPECT_EQ(test::readFile(volume.file("Informe Final.doc")), data);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(volume.folder()), std::filesystem::directory_iterator()),
              1);
}

INSTANTIATE_TEST_SUITE_P(Media, EnginesOnMedia,
                         ::testing::Values(test::MediaKind::fat32, test::MediaKind::exfat, test::MediaKind::ntfs),
                         [](const auto& info) { return test::MediaName(info.param); });

}  // namespace
}  // namespace zelvo
