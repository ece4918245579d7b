#include "engine/recovery.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/child_process.h"
#include "engine/chunk_step.h"
#include "engine/draw_progress.h"
#include "engine/file_io.h"
#include "engine/forwarding_services.h"
#include "engine/part_format.h"
#include "engine/part_set.h"
#include "engine/path_helpers.h"
#include "engine/shared_values.h"
#include "engine/split_lock.h"
#include "engine/texts.h"

namespace zelvo {
namespace {

// par2's exit codes that still describe the parts: all correct, repairable, not repairable.
constexpr int kPar2AllCorrect = 0;
constexpr int kPar2Repairable = 1;
constexpr int kPar2NotRepairable = 2;
constexpr std::size_t kCopyBufferLength = 512 * 1024;

// folder as an absolute path ending in "/": par2 takes a folder of files (-B) only in that form,
// and links must lead to the parts from anywhere.
std::string absoluteFolder(const std::string& folder) {
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) return folder;
    std::string absolute = resolved;
    std::free(resolved);
    return absolute.ends_with('/') ? absolute : absolute + "/";
}

// par2's output: the lines it prints, and its progress ("Processing: 42.8%", ended by a carriage
// return) drawn into a progress box as it comes.
class Par2Output {
public:
    Par2Output(WindowServices& services, ProgressBox box, std::int64_t totalBytes)
        : services_(services), box_(box), totalBytes_(totalBytes) {}

    void operator()(std::string_view piece) {
        for (char c : piece) {
            if (c != '\r' && c != '\n') {
                pending_ += c;
                continue;
            }
            if (!showProgress(pending_) && !pending_.empty()) lines_.push_back(pending_);
            pending_.clear();
        }
    }

    const std::vector<std::string>& lines() const { return lines_; }

    // The last few lines, for a failure's text.
    std::string tail() const {
        std::string text;
        const std::size_t from = lines_.size() > 3 ? lines_.size() - 3 : 0;
        for (std::size_t i = from; i < lines_.size(); ++i) text += (text.empty() ? "" : "\r\n") + lines_[i];
        return text;
    }

private:
    // Draws a segment that is a percentage; false for any other text.
    bool showProgress(const std::string& segment) {
        const auto colon = segment.find(": ");
        if (colon == std::string::npos || !segment.ends_with('%')) return false;
        char* end = nullptr;
        const std::string number = segment.substr(colon + 2, segment.size() - colon - 3);
        const double percentage = std::strtod(number.c_str(), &end);
        if (number.empty() || end != number.c_str() + number.size()) return false;
        const auto whole = static_cast<std::int16_t>(std::clamp(percentage, 0.0, 100.0));
        services_.copyProgress(static_cast<std::uint64_t>(totalBytes_ / 100 * whole),
                               static_cast<std::uint64_t>(totalBytes_));
        DrawProgress(services_, whole, box_);
        return true;
    }

    WindowServices& services_;
    ProgressBox box_;
    std::int64_t totalBytes_;
    std::string pending_;
    std::vector<std::string> lines_;
};

// A run of par2 that did not end with one of the exit codes the caller expects, as an outcome.
Outcome par2Failure(const ProgramRun& run, const Par2Output& output) {
    switch (run.end) {
    case ProgramRun::End::notFound:
        return Outcome::refused(texts::kRecoveryProgramMissing);
    case ProgramRun::End::notStarted:
        return Outcome::failed(texts::RecoveryProgramNotStarted(SystemReason(run.status)));
    case ProgramRun::End::cancelled:
        cancelRequested = false;
        return Outcome::cancelled();
    case ProgramRun::End::signalled:
        return Outcome::failed(texts::RecoveryProgramFailed(128 + run.status, output.tail()));
    case ProgramRun::End::exited:
        break;
    }
    return Outcome::failed(texts::RecoveryProgramFailed(run.status, output.tail()));
}

ProgramRun runPar2(WindowServices& services, const std::vector<std::string>& arguments, const std::string& folder,
                   Par2Output& output) {
    return RunProgram(services, kRecoveryProgram, arguments, folder, [&](std::string_view piece) { output(piece); });
}

// A private folder for par2's work, removed with all it holds (links, par2's backups, leftovers)
// when the object goes; links in it are removed, never followed.
class WorkFolder {
public:
    WorkFolder() = default;
    ~WorkFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // Creates a new hidden folder in folder (which ends in "/"); the system's reason when it cannot.
    FileResult create(const std::string& folder, const char* kind) {
        std::string pattern = folder + ".zelvo-" + kind + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return LastError(FileError::Action::create, pattern);
        path_ = pattern + "/";
        return std::nullopt;
    }

    void remove() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
        path_.clear();
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::int64_t setBytes(const std::string& base, int lastPart) {
    std::int64_t total = 0;
    for (int k = 0; k <= lastPart; ++k) total += RegularFileLength(PartPath(base, k)).value_or(0);
    return total;
}

std::int64_t largestPart(const std::string& base, int lastPart) {
    std::int64_t largest = 0;
    for (int k = 0; k <= lastPart; ++k) largest = std::max(largest, RegularFileLength(PartPath(base, k)).value_or(0));
    return largest;
}

// Whether a change of permission bits was refused by a file system that keeps none (FAT, exFAT,
// some FUSE ones), which is no failure.
bool modeRefused(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

// Renames from onto to: over what stands there when replace is set, else only where nothing
// does (checked just before the rename where the file system cannot refuse it itself).
int renameOnto(const std::string& from, const std::string& to, bool replace) {
    if (replace) return ::rename(from.c_str(), to.c_str());
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (EntryExists(to)) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

// Moves the files par2 made in work into folder under the same names, none of which may be taken.
Outcome moveRecoveryFilesIn(const WorkFolder& work, const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(work.path(), error))
        names.push_back(entry.path().filename().string());
    if (error) return Outcome::failed(FileError{FileError::Action::read, work.path(), error.value()}.text());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (EntryExists(folder + name)) return Outcome::refused(texts::RecoveryFileInTheWay(folder + name));
    for (const std::string& name : names)
        if (renameOnto(work.path() + name, folder + name, false) != 0)
            return Outcome::failed(LastError(FileError::Action::create, folder + name).text());
    if (FileResult flushed = FlushFolder(folder)) return Outcome::failed(flushed->text());
    return {};
}

// The number ending a part's name, for sorting parts in their order.
int partNumberOf(const std::string& name) { return std::atoi(name.substr(name.find_last_of('.') + 1).c_str()); }

// Reads par2's verdict on each part from its lines: `Target: "x.3" - found.` for a whole part;
// any part without one is missing or damaged, by whether it is there at all.
std::vector<BadPart> badPartsFrom(const std::vector<std::string>& lines, const std::string& folder,
                                  std::vector<std::string> partNames) {
    std::set<std::string> whole;
    for (const std::string& line : lines) {
        if (!line.starts_with("Target: \"") || !line.ends_with("\" - found.")) continue;
        whole.insert(line.substr(9, line.size() - 9 - 10));
    }
    std::sort(partNames.begin(), partNames.end(),
              [](const std::string& a, const std::string& b) { return partNumberOf(a) < partNumberOf(b); });
    std::vector<BadPart> bad;
    for (const std::string& name : partNames) {
        if (whole.contains(name)) continue;
        bad.push_back({folder + name, EntryExists(folder + name) ? PartCondition::damaged : PartCondition::missing});
    }
    return bad;
}

// How many parts lie beyond the recovery data: par2 says how many more blocks it would need.
int partsBeyondRepair(const std::vector<std::string>& lines, const RecoveryFiles& files, std::size_t badParts) {
    long neededBlocks = 1;
    for (const std::string& line : lines)
        if (line.starts_with("You need ")) neededBlocks = std::max(1L, std::atol(line.c_str() + 9));
    const std::int64_t blocksPerPart =
        files.blockSize > 0 ? std::max<std::int64_t>(1, (files.largestPart + files.blockSize - 1) / files.blockSize)
                            : 1;
    const std::int64_t parts = (neededBlocks + blocksPerPart - 1) / blocksPerPart;
    return static_cast<int>(
        std::clamp<std::int64_t>(parts, 1, static_cast<std::int64_t>(std::max<std::size_t>(badParts, 1))));
}

// par2 is pointed at a folder of links to the parts, so that it writes the rebuilt parts there
// and never writes to or renames a part of the set. The folder is made beside the parts, where
// the rebuilt parts can be renamed into place; where that file system has no symbolic links
// (FAT, exFAT) it is made in the temporary folder and the rebuilt parts are copied back.
Outcome prepareRepairFolder(WorkFolder& work, const std::string& folder, const std::vector<std::string>& partNames) {
    const std::string target = absoluteFolder(folder);
    if (FileResult error = work.create(folder, "repair")) return Outcome::failed(error->text());
    bool besideTheParts = true;
    for (const std::string& name : partNames) {
        if (!EntryExists(folder + name)) continue;
        if (::symlink((target + name).c_str(), (work.path() + name).c_str()) == 0) continue;
        if (!besideTheParts || (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS))
            return Outcome::failed(LastError(FileError::Action::create, work.path() + name).text());
        work.remove();
        std::error_code ignored;
        std::string temporary = std::filesystem::temp_directory_path(ignored).string();
        if (!temporary.ends_with('/')) temporary += '/';
        if (FileResult error = work.create(temporary, "repair")) return Outcome::failed(error->text());
        besideTheParts = false;
        if (::symlink((target + name).c_str(), (work.path() + name).c_str()) != 0)
            return Outcome::failed(LastError(FileError::Action::create, work.path() + name).text());
    }
    return {};
}

// The permission bits the set's parts have, for the rebuilt ones: those of the first part there.
mode_t partMode(const std::string& folder, const std::vector<std::string>& partNames) {
    for (const std::string& name : partNames) {
        struct stat info {};
        if (::lstat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    }
    return 0644;
}

FileResult copyFile(OpenFile& from, OpenFile& to) {
    std::vector<char> buffer(kCopyBufferLength);
    for (;;) {
        std::size_t got = 0;
        if (FileResult error = readUpTo(from, buffer.data(), buffer.size(), got)) return error;
        if (got == 0) return std::nullopt;
        if (FileResult error = writeFully(to, buffer.data(), got)) return error;
    }
}

// Copies a rebuilt part from another file system into a hidden file beside its final name.
FileResult copyBeside(const std::string& rebuilt, const std::string& finalPath, mode_t mode, std::string& copy) {
    OpenFile from;
    if (FileResult error = from.openRegularForReading(rebuilt)) return error;
    // A hidden name of this run's own, created exclusively.
    copy = FolderOf(finalPath) + ".zelvo-repair-" + std::to_string(::getpid()) + "-" + FileNameOf(finalPath);
    OpenFile to;
    if (FileResult error = to.createExclusive(copy, mode)) return error;
    FileResult error = copyFile(from, to);
    if (!error && ::fchmod(to.fd(), mode) != 0 && !modeRefused(errno))
        error = LastError(FileError::Action::write, finalPath);
    if (!error && ::fsync(to.fd()) != 0) error = LastError(FileError::Action::write, finalPath);
    if (FileResult closed = to.close(); !error) error = closed;
    if (error) ::unlink(copy.c_str());
    return error;
}

// Gives a rebuilt part its place: flushed to disk, then renamed onto the part's name (over a
// damaged part, or where a missing part was), copied first when it was made on another file
// system.
FileResult placeRebuiltPart(const std::string& rebuilt, const BadPart& part, mode_t mode) {
    const bool replace = part.condition == PartCondition::damaged;
    OpenFile written;
    if (FileResult error = written.openRegularForReading(rebuilt)) return error;
    if (::fchmod(written.fd(), mode) != 0 && !modeRefused(errno)) return LastError(FileError::Action::write, part.path);
    if (::fsync(written.fd()) != 0) return LastError(FileError::Action::write, part.path);
    if (FileResult error = written.close()) return error;
    if (renameOnto(rebuilt, part.path, replace) == 0) return std::nullopt;
    if (errno != EXDEV) return LastError(FileError::Action::create, part.path);
    std::string copy;
    if (FileResult error = copyBeside(rebuilt, part.path, mode, copy)) return error;
    if (renameOnto(copy, part.path, replace) == 0) return std::nullopt;
    FileError error = LastError(FileError::Action::create, part.path);
    ::unlink(copy.c_str());
    return error;
}

// The window services with the CRC-32 check on, for the check of a repaired set.
class CrcCheckedServices : public ForwardingServices {
public:
    using ForwardingServices::ForwardingServices;
    bool option(EngineOption which) override { return which == EngineOption::checkCrc || inner_.option(which); }
};

// What stands at each part's name, to see that the set did not change between par2's reading
// and the moving in of the rebuilt parts (another split of the same name, a part put back).
struct PartIdentity {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t length = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const PartIdentity&) const = default;
};

std::vector<PartIdentity> partIdentities(const std::string& folder, const std::vector<std::string>& partNames) {
    std::vector<PartIdentity> identities;
    for (const std::string& name : partNames) {
        struct stat info {};
        PartIdentity identity;
        if (::lstat((folder + name).c_str(), &info) == 0)
            identity = {true, info.st_dev, info.st_ino, info.st_size,
                        std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
        identities.push_back(identity);
    }
    return identities;
}

// Moves the rebuilt parts in, holding the folder's lock a split takes to clear and create a set,
// and only when no split is writing the set and every part is still what par2 read.
Outcome moveRebuiltPartsIn(const WorkFolder& work, const std::string& base, const std::vector<std::string>& partNames,
                           const std::vector<PartIdentity>& checked, const std::vector<BadPart>& badParts) {
    const std::string folder = FolderOf(base);
    FolderLock lock;
    if (FileResult error = lock.lock(folder)) return Outcome::failed(error->text());
    if (PartSetBeingWritten(base) || partIdentities(folder, partNames) != checked)
        return Outcome::refused(texts::kSetChangedDuringRepair);
    const mode_t mode = partMode(folder, partNames);
    for (const BadPart& part : badParts)
        if (FileResult error = placeRebuiltPart(work.path() + FileNameOf(part.path), part, mode))
            return Outcome::failed(error->text());
    if (FileResult flushed = FlushFolder(folder)) return Outcome::failed(flushed->text());
    return {};
}

RepairOutcome asRepairOutcome(Outcome outcome) {
    RepairOutcome repair;
    static_cast<Outcome&>(repair) = std::move(outcome);
    return repair;
}

}  // namespace

Outcome CreateRecovery(WindowServices& services, ProgressBox box, const std::string& base, int lastPart, int blocks) {
    cancelRequested = false;
    const std::string folder = FolderOf(base);
    const std::string baseName = FileNameOf(base);
    // One block holds a whole part, so any `blocks` parts lost or damaged are `blocks` blocks.
    const std::int64_t blockSize = (largestPart(base, lastPart) + 3) / 4 * 4;
    WorkFolder work;
    if (FileResult error = work.create(folder, "recovery")) return Outcome::failed(error->text());
    std::vector<std::string> arguments = {"create",
                                          "-s" + std::to_string(blockSize),
                                          "-c" + std::to_string(blocks),
                                          "-B",
                                          absoluteFolder(folder),
                                          "-a",
                                          absoluteFolder(work.path()) + baseName + ".par2",
                                          "--"};
    for (int k = 0; k <= lastPart; ++k) arguments.push_back(baseName + "." + std::to_string(k));
    Par2Output output(services, box, setBytes(base, lastPart));
    const ProgramRun run = runPar2(services, arguments, folder, output);
    if (!run.succeeded()) return par2Failure(run, output);
    return moveRecoveryFilesIn(work, folder);
}

Outcome CheckAgainstRecovery(WindowServices& services, ProgressBox box, const std::string& base,
                             const RecoveryFiles& files, RecoveryCheck& check) {
    cancelRequested = false;
    const std::string folder = FolderOf(base);
    std::int64_t total = 0;
    for (const std::string& name : files.partNames) total += RegularFileLength(folder + name).value_or(0);
    Par2Output output(services, box, total);
    const ProgramRun run =
        runPar2(services, {"verify", "-B", absoluteFolder(folder), "--", FileNameOf(files.paths.front())}, folder, output);
    const bool verdict =
        run.end == ProgramRun::End::exited &&
        (run.status == kPar2AllCorrect || run.status == kPar2Repairable || run.status == kPar2NotRepairable);
    if (!verdict) return par2Failure(run, output);
    check.badParts = badPartsFrom(output.lines(), folder, files.partNames);
    check.repairable = run.status != kPar2NotRepairable;
    check.beyondRepair = check.repairable ? 0 : partsBeyondRepair(output.lines(), files, check.badParts.size());
    return {};
}

bool WorthCheckingAgainstRecovery(const std::string& part0Path, const Outcome& outcome, bool crcChecked) {
    if (outcome.good() || outcome.kind == OutcomeKind::cancelled || !IsPart0Path(part0Path)) return false;
    if (FindRecoveryFiles(PartSetBase(part0Path)).empty()) return false;
    const std::optional<PartSetReport> report = InspectPartSet(part0Path);
    return !report || !report->problem.empty() || crcChecked || outcome.kind == OutcomeKind::failed;
}

RepairOutcome RepairPartSet(WindowServices& services, ProgressBox box, const std::string& part0Path) {
    cancelRequested = false;
    if (std::string error = CheckPart0Path(part0Path); !error.empty()) return asRepairOutcome(Outcome::refused(error));
    const std::string base = PartSetBase(part0Path);
    const std::string folder = FolderOf(base);
    const RecoveryFiles files = FindRecoveryFiles(base);
    if (files.empty()) return asRepairOutcome(Outcome::refused(texts::NoRecoveryFiles(part0Path)));

    const std::vector<PartIdentity> identities = partIdentities(folder, files.partNames);
    RecoveryCheck check;
    if (Outcome checked = CheckAgainstRecovery(services, box, base, files, check); !checked.good())
        return asRepairOutcome(checked);
    if (!check.badParts.empty()) {
        if (!check.repairable) return asRepairOutcome(Outcome::refused(texts::BeyondRepair(check.beyondRepair)));
        WorkFolder work;
        if (Outcome prepared = prepareRepairFolder(work, folder, files.partNames); !prepared.good())
            return asRepairOutcome(prepared);
        Par2Output output(services, box, setBytes(base, static_cast<int>(files.partNames.size()) - 1));
        const ProgramRun run = runPar2(
            services, {"repair", "-B", absoluteFolder(work.path()), "--", FileNameOf(files.paths.front())}, folder, output);
        if (!run.succeeded()) return asRepairOutcome(par2Failure(run, output));
        Outcome moved = moveRebuiltPartsIn(work, base, files.partNames, identities, check.badParts);
        if (!moved.good()) return asRepairOutcome(moved);
    }
    CrcCheckedServices checking(services);
    RepairOutcome repaired = asRepairOutcome(VerifyPartSet(checking, part0Path));
    if (repaired.good()) repaired.rebuilt = check.badParts;
    return repaired;
}

Outcome ClearOlderRecovery(const std::string& base) {
    for (const std::string& path : RecoveryFilesOfAnySet(base))
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return Outcome::failed(LastError(FileError::Action::remove, path).text());
    return {};
}

std::vector<FileError> DeleteRecoveryFiles(const std::string& base) {
    std::vector<FileError> kept;
    for (const std::string& path : RecoveryFilesOfAnySet(base))
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) kept.push_back(LastError(FileError::Action::remove, path));
    return kept;
}

}  // namespace zelvo
