#include "window/QtWindowServices.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

#include "window/BrowseForFolder.h"
#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/ProgressDrawing.h"
#include "window/SplitPanel.h"

namespace zelvo {
namespace {

QMessageBox::Icon qtIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::critical: return QMessageBox::Critical;
        case BoxIcon::question: return QMessageBox::Question;
        case BoxIcon::exclamation: return QMessageBox::Warning;
        case BoxIcon::information: return QMessageBox::Information;
        case BoxIcon::none: break;
    }
    return QMessageBox::NoIcon;
}

// Message texts break lines with CR LF or LF alone; a label wants LF.
QString boxText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");
    return shown;
}

// A path is never broken across lines: the box's text is made as wide as its widest line that
// holds one (within the screen); other lines still wrap as the box wraps them.
void keepPathsWhole(QMessageBox& box, const QString& text) {
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    if (!label) return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : text.split(u'\n')) {
        if (line.contains(u'/')) widest = std::max(widest, metrics.horizontalAdvance(line) + 2);
    }
    if (widest == 0) return;
    // Beyond about 1000 pixels the box breaks lines anywhere; the screen must also show it whole.
    const QScreen* screen = box.screen();
    const int limit = std::min(screen ? screen->availableGeometry().width() - 120 : widest, 900);
    label->setMinimumWidth(std::min(widest, limit));
}

}  // namespace

QtWindowServices::~QtWindowServices() {
    if (busy_) QApplication::restoreOverrideCursor();
}

// A window that was never shown (a run with a command line) has no place on the screen yet:
// a box owned by it would open at the screen's top-left corner. Without an owner, Qt centres
// boxes and dialogs on the screen.
QWidget* QtWindowServices::owner() const {
    return frmMain_.hasBeenShown() ? &frmMain_ : nullptr;
}

Answer QtWindowServices::showMessage(MessageKind, const std::string& text, BoxButtons buttons,
                                        BoxIcon icon, const std::string& title) {
    QMessageBox box(qtIcon(icon), QString::fromStdString(title), boxText(text),
                    QMessageBox::NoButton, owner());
    box.setTextFormat(Qt::PlainText);
    keepPathsWhole(box, boxText(text));
    if (buttons == BoxButtons::ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
        return Answer::ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(buttons == BoxButtons::yesNo ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::yes : Answer::no;
}

void QtWindowServices::drawProgressBox(std::int16_t percentage, ProgressBox box) {
    drawProgress(box == ProgressBox::split ? frmMain_.Fra_cortar->progressBox() : frmMain_.Fra_pegar->progressBox(),
                 percentage);
}

void QtWindowServices::handlePendingEvents() { QCoreApplication::processEvents(); }

void QtWindowServices::hideMainWindow() { frmMain_.hide(); }

void QtWindowServices::showMainWindow() {
    // An engine stopped by the closing of the window still reports; the window stays closed.
    if (frmMain_.isClosed()) return;
    frmMain_.show();
    frmMain_.repaint();
}

void QtWindowServices::setBusyPointer(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

std::string QtWindowServices::browseForFolder(const std::string& title) {
    return BrowseForFolder(owner(), title, kBrowseOnlyFileSystemFolders, kBrowseRootDrives);
}

bool QtWindowServices::option(EngineOption which) {
    switch (which) {
        case EngineOption::storeCrc: return frmMain_.Fra_cortar->storesCrc();
        case EngineOption::rebuildBesideParts: return frmMain_.Fra_pegar->rebuildsBesideParts();
        case EngineOption::checkCrc: return frmMain_.Fra_pegar->checksCrc();
        case EngineOption::deleteParts: return frmMain_.Fra_pegar->deletesParts();
    }
    return false;
}

}  // namespace zelvo
