/*
 * Runs Qt's non-native open or save dialog, set up from the object's stored properties, and writes
 * the chosen path back into Filename and FileTitle. Show first checks both texts against
 * kBufferLength and, if either is too long, shows an error box instead of the dialog. The
 * description|pattern Filter text is turned into Qt name filters by nameFilters, which rewrites
 * each pattern list through qtPatterns.
 */
#include "window/CFileDialog.h"
#include "engine/texts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "window/QtSettingsOff.h"

namespace zelvo {
namespace {

// On Linux "*.*" would miss names without a dot; "*" is what it always meant.
QString qtPatterns(const QString& patterns) {
    QStringList result;
    // Example: "*.txt; *.*" gives "*.txt *"; empty pieces between semicolons are dropped.
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        result << (trimmed == "*.*" ? QString("*") : trimmed);
    }
    return result.join(u' ');
}

// The only failure before the dialog shows: a text that does not fit the dialog's buffers.
bool fitsBuffer(const std::string& text) {
    // Counts UTF-16 units as Qt sees the text, not bytes: 260 accented letters fit although they
    // take 520 bytes in UTF-8.
    return static_cast<std::size_t>(QString::fromStdString(text).size()) <=
           CFileDialog::kBufferLength;
}

void showBufferError(QWidget* owner) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(texts::kQuestionTitle),
                    "Error: 5. Llamada a procedimiento o argumento no válidos",
                    QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace

QStringList CFileDialog::nameFilters(const std::string& filter) {
    const QStringList items = QString::fromStdString(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        const QString& description = items[i];
        const QString& patterns = items[i + 1];
        const QString shown = qtPatterns(patterns);
        const QString ownTail = "(" + patterns + ")";
        if (description.endsWith(ownTail)) {
            filters << description.left(description.size() - ownTail.size()) + "(" + shown + ")";
        } else {
            filters << description + " (" + shown + ")";
        }
    }
    return filters;
}

bool CFileDialog::Show(bool fOpen) {
    // Checked before any dialog set-up, so an oversized text leaves every property unchanged.
    if (!fitsBuffer(filename_) || !fitsBuffer(fileTitle_)) {
        showBufferError(owner_);
        return false;
    }
    SwitchOffQtSettings();
    QFileDialog dialog(owner_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!dialogTitle_.empty()) dialog.setWindowTitle(QString::fromStdString(dialogTitle_));
    dialog.setAcceptMode(fOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // OFN_FILEMUSTEXIST only matters to an open dialog; a save dialog accepts any name.
    const bool mustExist = fOpen && (flags_ & OFN_FILEMUSTEXIST) != 0;
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Without OFN_OVERWRITEPROMPT, Qt's own overwrite question is switched off.
    if (!fOpen && (flags_ & OFN_OVERWRITEPROMPT) == 0) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    const QStringList filters = nameFilters(filter_);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1: 0, 1 and negative values all pick the first filter, 3 picks
        // filters[2], and an index past the end keeps Qt's default choice.
        const qsizetype index = filterIndex_ <= 1 ? 0 : filterIndex_ - 1;
        if (index < filters.size()) dialog.selectNameFilter(filters[index]);
    }
    if (!defaultExt_.empty()) dialog.setDefaultSuffix(QString::fromStdString(defaultExt_));
    // No folder given: the user's home, not whatever folder an earlier dialog of the run left.
    dialog.setDirectory(initialDir_.empty() ? QDir::homePath()
                                            : QString::fromStdString(initialDir_));
    if (!filename_.empty()) dialog.selectFile(QString::fromStdString(filename_));

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString chosen = dialog.selectedFiles().constFirst();
    filename_ = chosen.toStdString();
    // Derived from the chosen path rather than kept from before, e.g. /home/u/a.txt gives a.txt.
    fileTitle_ = QFileInfo(chosen).fileName().toStdString();
    return true;
}

}  // namespace zelvo
