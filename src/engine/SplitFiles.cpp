#include "engine/SplitFiles.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

#include "engine/DrawProgress.h"
#include "engine/file_io.h"
#include "engine/part_copier.h"
#include "engine/part_format.h"
#include "engine/result_texts.h"
#include "engine/shared_values.h"
#include "engine/path_helpers.h"

namespace zelvo {

namespace {

constexpr int kAbsencesThatEndClearing = 8;

std::string trimBlanks(const std::string& text) {
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The refusal when one of base.0 .. base.999 is the source itself, which the clearing or the
// writing would destroy.
std::string checkSourceIsNoPart(const std::string& source, const std::string& base) {
    struct stat sourceInfo {};
    if (::stat(source.c_str(), &sourceInfo) != 0) return readFailedText(source);
    for (int k = 0; k <= kHighestPartNumber; ++k) {
        struct stat partInfo {};
        std::string part = PartPath(base, k);
        if (::stat(part.c_str(), &partInfo) == 0 && sameFile(sourceInfo, partInfo))
            return "El archivo a cortar no puede ser una de sus propias partes:\r\n" + part +
                   "\r\n\r\nElija otro nombre o carpeta de destino.";
    }
    return "";
}

// Deletes an older part set of the same base: base.0, base.1, ... until the eighth absent number
// (absences counted in total).
std::string clearOlderParts(const std::string& base) {
    int absent = 0;
    for (int k = 0; k <= kHighestPartNumber; ++k) {
        std::string part = PartPath(base, k);
        if (FileExists(part)) {
            if (!RemoveFile(part)) return "No se puede borrar el archivo [" + part + "]";
        } else if (++absent == kAbsencesThatEndClearing) {
            break;
        }
    }
    return "";
}

class Splitter {
public:
    Splitter(WindowServices& services, std::int64_t sourceLength, std::int32_t partSize, bool withCrc)
        : services_(services), sourceLength_(sourceLength), partSize_(partSize), withCrc_(withCrc),
          copier_(withCrc, true) {}

    // Writes all parts; the result is kGood, the cancel text or a failure's text.
    std::string run(const std::string& source, const std::string& base, const std::string& header) {
        std::string error = source_.openForReading(source);
        if (!error.empty()) return error;
        for (int k = 0; done_ < sourceLength_; ++k) {
            error = writePart(PartPath(base, k), k == 0 ? header : "");
            if (!error.empty()) return error;
            partsWritten_ = k + 1;
        }
        error = source_.close();
        if (error.empty() && withCrc_) error = patchCrcField(PartPath(base, 0));
        return error.empty() ? kGood : error;
    }

    int partsWritten() const { return partsWritten_; }

private:
    std::string writePart(const std::string& path, const std::string& header) {
        OpenFile part;
        std::string error = part.createForWriting(path);
        if (error.empty()) error = writeFully(part, header.data(), header.size());
        if (!error.empty()) return error;
        std::int64_t toGo = std::min<std::int64_t>(partSize_, sourceLength_ - done_);
        auto result = copier_.copy(source_, part, toGo, [this](std::int64_t chunk) { return afterChunk(chunk); });
        std::string closeError = part.close();
        if (result.outcome == PartCopier::Outcome::failed) return result.error;
        if (result.outcome == PartCopier::Outcome::stopped) return kCancelledText;
        return closeError;
    }

    bool afterChunk(std::int64_t chunk) {
        done_ += chunk;
        if (cancelRequested) return false;
        std::int16_t percentage = PercentageDone(done_, sourceLength_);
        services_.copyProgress(static_cast<std::uint64_t>(done_), static_cast<std::uint64_t>(sourceLength_));
        DrawProgress(services_, percentage, ProgressBox::picProgress);
        services_.handlePendingEvents();
        return true;
    }

    // The checksum is taken while copying; part 0 holds a placeholder until the end.
    std::string patchCrcField(const std::string& part0) {
        auto field = static_cast<std::uint32_t>(CrcFieldValue(copier_.crc()));
        unsigned char bytes[4];
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>((field >> (8 * i)) & 0xFF);
        OpenFile file;
        std::string error = file.openForPatching(part0);
        if (error.empty()) error = writeFullyAt(file, bytes, sizeof bytes, kCrcFieldOffset);
        std::string closeError = file.close();
        return error.empty() ? closeError : error;
    }

    WindowServices& services_;
    std::int64_t sourceLength_;
    std::int32_t partSize_;
    bool withCrc_;
    PartCopier copier_;
    OpenFile source_;
    std::int64_t done_ = 0;
    int partsWritten_ = 0;
};

// The refusals that must come before anything is deleted, beyond those of the part-count rule:
// a header the join could not read (a blank name, or one too long for the first 280 bytes) and
// a part name that is the source itself.
std::string checkBeforeClearing(const std::string& source, const std::string& base, const std::string& name,
                                const std::string& header) {
    if (!ParsePartHeader(header))
        return "El nombre del archivo [" + name + "] no cabe en la cabecera de la parte 0 "
               "(es demasiado largo o esta en blanco).\r\nRenombre el archivo antes de cortarlo.";
    return checkSourceIsNoPart(source, base);
}

}  // namespace

std::string SplitFiles(WindowServices& services, const std::string& inputFilename,
                       const std::int32_t& newFileSizeBytes, const std::string& destino) {
    cancelRequested = false;
    if (!FileExists(inputFilename)) return "Archivo NO existe!";
    const std::int32_t partSize = newFileSizeBytes;
    // A negative size would never advance the copy.
    if (partSize <= 0) return "Tamaño incorrecto";
    partCount = 0;
    std::int64_t sourceLength = FileLength(inputFilename);
    if (sourceLength < 0) return readFailedText(inputFilename);
    if (sourceLength > std::numeric_limits<std::int32_t>::max())
        return "El archivo es demasiado grande: solo puedo cortar archivos de hasta 2,147,483,647 bytes.";
    if (sourceLength <= partSize) return "Ese archivo es mas pequeño que el tamaño del corte";
    splitStartTime = std::time(nullptr);

    std::string folder = destino;
    if (folder.empty() || folder.back() != '/') folder += '/';
    const std::string base = folder + partBaseName;
    if (std::floor(static_cast<double>(sourceLength) / partSize) >= 1000.0)
        return "Si usamos ese tamaño saldran 1,000 o mas partes....\r\n\r\nSolo puedo cortar hasta 999 segmentos.";

    // A bare file name has no separator; its name is taken from the absolute path.
    std::error_code ignored;
    std::string absoluteSource = std::filesystem::absolute(inputFilename, ignored).string();
    std::string name = trimBlanks(FileNameOf(absoluteSource.empty() ? inputFilename : absoluteSource));
    std::string header = BuildPartHeader(kNoCrcField, name, static_cast<std::int32_t>(sourceLength), partSize);
    std::string error = checkBeforeClearing(inputFilename, base, name, header);
    if (error.empty()) error = clearOlderParts(base);
    if (!error.empty()) return error;

    bool withCrc = services.option(EngineOption::chkCrc);
    std::int16_t zero = 0;
    DrawProgress(services, zero, ProgressBox::picProgress);
    Splitter splitter(services, sourceLength, partSize, withCrc);
    std::string result = splitter.run(inputFilename, base, header);
    zero = 0;
    DrawProgress(services, zero, ProgressBox::picProgress);
    if (result == kCancelledText) cancelRequested = false;
    if (result != kGood) return result;

    partCount = splitter.partsWritten();
    services.setBusyPointer(false);
    splitEndTime = std::time(nullptr);
    return kGood;
}

}  // namespace zelvo
