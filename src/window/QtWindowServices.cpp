#include "window/QtWindowServices.h"

#include <QApplication>
#include <QMessageBox>

#include "window/BrowseForFolder.h"
#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/ProgressDrawing.h"
#include "window/SplitPanel.h"

namespace zelvo {
namespace {

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Critical: return QMessageBox::Critical;
        case MsgIcon::Question: return QMessageBox::Question;
        case MsgIcon::Exclamation: return QMessageBox::Warning;
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Message texts break lines with CR LF or LF alone; a label wants LF.
QString boxText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");
    return shown;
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

MsgResult QtWindowServices::showMessage(const std::string& text, MsgButtons buttons,
                                        MsgIcon icon, const std::string& title) {
    QMessageBox box(qtIcon(icon), QString::fromStdString(title), boxText(text),
                    QMessageBox::NoButton, owner());
    box.setTextFormat(Qt::PlainText);
    if (buttons == MsgButtons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
        return MsgResult::Ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(buttons == MsgButtons::YesNo ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes) ? MsgResult::Yes : MsgResult::No;
}

void QtWindowServices::drawProgressBox(std::int16_t percentage, ProgressBox box) {
    PictureBox& target =
        box == ProgressBox::picProgress ? *frmMain_.Fra_cortar->picProgress : *frmMain_.Fra_pegar->barra;
    drawProgress(target, percentage);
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
        case EngineOption::chkCrc: return frmMain_.Fra_cortar->chkCrc->isChecked();
        case EngineOption::CheckDest: return frmMain_.Fra_pegar->CheckDest->isChecked();
        case EngineOption::chkCrcJoin: return frmMain_.Fra_pegar->chkCrcJoin->isChecked();
        case EngineOption::chkDelete1: return frmMain_.Fra_pegar->chkDelete1->isChecked();
    }
    return false;
}

}  // namespace zelvo
