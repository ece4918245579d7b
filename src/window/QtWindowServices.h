// The window services of the desktop program: Qt message boxes, the progress boxes of the
// panels, event handling, the main window's visibility and pointer, the folder browser and
// the panels' check boxes.
#pragma once

#include "engine/window_services.h"

class QWidget;

namespace zelvo {

class FrmMain;

class QtWindowServices : public WindowServices {
public:
    explicit QtWindowServices(FrmMain& frmMain) : frmMain_(frmMain) {}
    ~QtWindowServices() override;

    // A modal QMessageBox, owned by the main window once it has been shown, else centred on the
    // screen: text ("\r\n" and "\n" break lines) and title exactly as given;
    // YesNo has Yes as its default button, YesNoDefaultNo has No. A box closed without an
    // answer counts as No for questions and OK otherwise.
    Answer showMessage(MessageKind kind, const std::string& text, BoxButtons buttons, BoxIcon icon,
                          const std::string& title) override;
    void drawProgressBox(std::int16_t percentage, ProgressBox box) override;
    void handlePendingEvents() override;
    void hideMainWindow() override;
    void showMainWindow() override;
    void setBusyPointer(bool busy) override;
    // The folder browser, placed as the message boxes are.
    std::string browseForFolder(const std::string& title) override;
    bool option(EngineOption which) override;

private:
    QWidget* owner() const;

    FrmMain& frmMain_;
    bool busy_ = false;
};

}  // namespace zelvo
