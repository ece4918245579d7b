// CFileDialog: the open-file and save-file dialog, configured through properties and run by
// Show. Qt's own dialog stands in for the system's, so it behaves alike everywhere.
#pragma once

#include <cstdint>
#include <string>

#include <QStringList>

class QWidget;

namespace zelvo {

class CFileDialog {
public:
    // The option bits the callers pass (as the dialog's flags have always been numbered).
    static constexpr std::int32_t OFN_HIDEREADONLY = 0x4;
    static constexpr std::int32_t OFN_OVERWRITEPROMPT = 0x2;
    static constexpr std::int32_t OFN_FILEMUSTEXIST = 0x1000;
    static constexpr std::int32_t OFN_CREATEPROMPT = 0x2000;
    // The longest Filename and FileTitle the dialog takes in.
    static constexpr std::size_t kBufferLength = 260;

    // Every accessor only stores or returns its value; a new object has empty texts and zeros.
    const std::string& DefaultExt() const { return defaultExt_; }
    void setDefaultExt(const std::string& strValue) { defaultExt_ = strValue; }
    const std::string& DialogTitle() const { return dialogTitle_; }
    void setDialogTitle(const std::string& strValue) { dialogTitle_ = strValue; }
    const std::string& Filename() const { return filename_; }
    void setFilename(const std::string& strValue) { filename_ = strValue; }
    const std::string& FileTitle() const { return fileTitle_; }
    void setFileTitle(const std::string& strValue) { fileTitle_ = strValue; }
    const std::string& Filter() const { return filter_; }
    void setFilter(const std::string& strValue) { filter_ = strValue; }
    std::int16_t FilterIndex() const { return filterIndex_; }
    void setFilterIndex(std::int16_t intValue) { filterIndex_ = intValue; }
    std::int32_t Flags() const { return flags_; }
    void setFlags(std::int32_t eValue) { flags_ = eValue; }
    QWidget* hWndParent() const { return owner_; }
    void setHWndParent(QWidget* lngValue) { owner_ = lngValue; }
    const std::string& InitialDir() const { return initialDir_; }
    void setInitialDir(const std::string& strValue) { initialDir_ = strValue; }
    std::int16_t MaxFileSize() const { return maxFileSize_; }
    void setMaxFileSize(std::int16_t intValue) { maxFileSize_ = intValue; }

    // Shows the open dialog (fOpen true) or the save dialog (false), modal to hWndParent,
    // starting in InitialDir, or in the user's home folder when InitialDir is empty. The dialog
    // reads and writes no settings.
    // OFN_FILEMUSTEXIST lets an open dialog confirm only an existing file (a name typed for a
    // file that is not there is refused, OFN_CREATEPROMPT or not); OFN_OVERWRITEPROMPT makes
    // a save dialog ask before an existing file is chosen.
    // Confirmed: Filename becomes the chosen file's full path, FileTitle its name, and the
    // result is true. Cancelled: false, Filename and FileTitle unchanged. A Filename or
    // FileTitle longer than 260 characters shows the error box titled " Morvane" and returns
    // false without showing the dialog.
    bool Show(bool fOpen);

    // The Qt name filters for a filter text of description|pattern pairs; "*.*" becomes "*",
    // which also matches names without a dot.
    static QStringList nameFilters(const std::string& filter);

private:
    std::string defaultExt_;
    std::string dialogTitle_;
    std::string filename_;
    std::string fileTitle_;
    std::string filter_;
    std::int16_t filterIndex_ = 0;
    std::int32_t flags_ = 0;
    QWidget* owner_ = nullptr;
    std::string initialDir_;
    std::int16_t maxFileSize_ = 0;
};

}  // namespace zelvo
