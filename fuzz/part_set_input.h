// Turns one fuzz input into a part set on disk and runs the part-set readers over it. Shared by
// the fuzz target and the regression test, so a kept input replays exactly as it was found.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/part_format.h"
#include "engine/part_set.h"
#include "engine/window_services.h"

namespace zelvo::fuzz {

// Answers every box with its default (OK, No) and cancels the folder browser.
class QuietServices : public WindowServices {
public:
    Answer showMessage(MessageKind, const std::string&, BoxButtons buttons, BoxIcon, const std::string&) override {
        return buttons == BoxButtons::ok ? Answer::ok : Answer::no;
    }
    void drawProgressBox(std::int16_t, ProgressBox) override {}
    void handlePendingEvents() override {}
    void hideMainWindow() override {}
    void showMainWindow() override {}
    void setBusyPointer(bool) override {}
    std::string browseForFolder(const std::string&) override { return ""; }
    bool option(EngineOption which) override { return which != EngineOption::deleteParts; }
};

// Parts beyond part 0 are only made for sets this small, to keep every run quick.
constexpr std::int64_t kMaxExtraPartBytes = 256 * 1024;
constexpr std::int64_t kMaxExtraParts = 8;

inline void writeBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Writes the input as folder/fuzz.0. When its header reads and describes a small set, adds
// parts 1..n of zero bytes with the lengths that header implies, so the count, length and
// checksum checks behind it run too. Returns the path of part 0.
inline std::string writePartSet(const std::filesystem::path& folder, const std::uint8_t* data,
                                std::size_t size) {
    const std::string part0 = (folder / "fuzz.0").string();
    writeBytes(part0, data, size);
    std::optional<PartHeader> header = ReadPartHeader(part0);
    if (!header || header->size <= 0 || header->partSize <= 0) return part0;
    const std::int64_t total = header->size, partSize = header->partSize;
    const std::int64_t parts = total / partSize + (total % partSize != 0 ? 1 : 0);  // no overflow near 2^63
    if (parts < 2 || parts > kMaxExtraParts || total - partSize > kMaxExtraPartBytes) return part0;
    // No part after part 0 is longer than total - partSize, however large partSize is.
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(total - partSize), 0);
    for (std::int64_t k = 1; k < parts; ++k) {
        const std::int64_t length = k < parts - 1 ? partSize : total - partSize * (parts - 1);
        writeBytes(folder / ("fuzz." + std::to_string(k)), zeros.data(), static_cast<std::size_t>(length));
    }
    return part0;
}

// The three readers a part-0 file meets before any join writes anything.
inline void runPartSetReaders(const std::string& part0) {
    QuietServices services;
    (void)ReadPartHeader(part0);
    (void)InspectPartSet(part0);
    (void)VerifyPartSet(services, part0);
}

// Removes everything a previous input left in folder.
inline void emptyFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace zelvo::fuzz
