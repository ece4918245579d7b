// frmMain: the program's one working window. A fixed 311 x 135 client area whose background is
// a persistent drawing surface (the gradient), the picture, the three tiles, the embossed
// title, the three panels parked below the visible area, and the hidden holders and triggers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPoint>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "engine/window_services.h"
#include "window/PictureBox.h"

namespace zelvo {

class SplitPanel;
class JoinPanel;
class DestinationPanel;
class QtWindowServices;
class FrmAbout;

// How the window took a file handed to it by a second launch or a drop.
enum class FileTaken {
    opened,   // the window came to the front with the panel the file leads to
    busy,     // it is in the middle of something: it came to the front and said so
    closing,  // it has been closed (About is showing)
};

class FrmMain : public QWidget {
    Q_OBJECT
public:
    // The captions the window shows at rest and while an operation runs (or after a Cancel).
    static constexpr const char* captionAtRest = " Zelvo v3.1";
    static constexpr const char* captionBusy = "  Zelvo v3.1";
    static constexpr const char* captionSplitOpen = " Cortar como";

    explicit FrmMain(QWidget* parent = nullptr);
    ~FrmMain() override;

    // The window set-up for a start without a command line, in this order: gradient, frame
    // timer, always on top, registerFileType (when set), both progress bars at 0 %, timer_reg.
    void setUp();

    // Set by start-up; setUp() calls it when set.
    std::function<void()> registerFileType;
    // Set by start-up; every tick of timer_reg (2000 ms) calls it with the tick number 1, 2,
    // 3 ...; a false answer, or no function at all, stops the timer.
    std::function<bool(int)> shortcutTick;

    // Set by start-up; the About window calls it when its 4 seconds are over, to end the
    // process at once. Unset, the About window ends the event loops instead.
    std::function<void()> endProgram;

    // What the engines use to talk to this window.
    WindowServices& services();

    // Hide / show the three tiles caja1, caja2, caja3, in this order.
    void ocultaCajas();
    void muestraCajas();

    // The entry points of the two workflows, run when a tile is released.
    void cmd_cortar_Click();
    void cmd_pegar_Click();
    // The open dialogs for the file to split and for the part 0 to join.
    void txtSFName_Click();
    void txtSegfname_Click();

    // Opens the help (F1 and the help box).
    void ayuda();

    // A file handed to the window (an absolute path; empty: only come to the front): on the
    // main screen, the window comes to the front and opens the join panel for a part 0 or the
    // split panel for any other file, with the file chosen as the open dialog would have chosen
    // it. Anywhere else (a panel, a box or dialog up, a run from the command line) it is busy:
    // it comes to the front and says so in a box that does not stop what runs.
    FileTaken takeFile(const std::string& path);

    // True once the window has been shown (it then has a place on the screen).
    bool hasBeenShown() const { return centred_; }

    // True once the window has been closed (the About window is up), or while a close waits for
    // the engine that runs: nothing shows it again.
    bool isClosed() const { return about_ != nullptr || closeAfterRun_; }

    // The panels say when an engine runs, and when its outcome has been reported: a close
    // asked for meanwhile stops the engine and is carried out then.
    void setEngineRunning(bool running);
    void closeIfAskedDuringRun();

    // The window's background drawing surface (its client area).
    QImage& surface() { return background_; }

    // Controls, topmost first.
    DestinationPanel* Fra_destino;
    PictureBox* caja3;
    QLabel* lblAyuda;
    QPushButton* cmd_pegar;
    QPushButton* cmd_cortar;
    PictureBox* caja2;
    QLabel* ImgPegar;
    QLabel* lblPegar;
    PictureBox* caja1;
    QLabel* ImgCortar;
    QLabel* lblCortar;
    QTimer* Timer_pinta;
    QTimer* timer_reg;
    JoinPanel* Fra_pegar;
    SplitPanel* Fra_cortar;
    QLabel* p2;
    QLabel* p1;
    QLabel* c2;
    QLabel* c1;
    QLabel* mensaje0;  // mensaje(0), black, on top
    QLabel* mensaje1;  // mensaje(1), white
    QLabel* mensaje2;  // mensaje(2), grey
    QLabel* Image1;
    QLabel* txtSegfname;  // holds the path of the part 0 to join
    QLabel* txtSFName;    // holds the path of the file to split

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A file dropped on the window is taken as a second launch's file is.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildTiles();
    void buildTitleAndPictures();
    void buildHolders();
    void Timer_pinta_Timer();
    void timer_reg_Timer();
    void tilePressed(PictureBox* tile);
    void tileReleased(PictureBox* tile);
    // Space or Enter on a tile that has the focus: its press and release (the help box's press).
    bool tileKeyPressed(QObject* watched, const QKeyEvent& key);
    // Escape in the window; false when no panel is in view.
    bool escapePressed();
    // The panels brought in with the chosen file (txtSFName, txtSegfname) already set.
    void openSplitPanel();
    void openJoinPanel();
    // The main screen with nothing under way: tiles shown, no tile held, no box or dialog up.
    bool idleOnMainScreen() const;
    void comeToFront();
    void sayBusy(const std::string& path);
    void Form_MouseDown(QMouseEvent* event);
    void Form_QueryUnload();
    bool isPanel(const QObject* object) const;
    // Whether a panel lies within the window's inner area.
    bool inView(const QWidget* panel) const;
    void keepKeysInView();

    QImage background_;
    // The tile the last workflow started from, which the keyboard finds again afterwards.
    PictureBox* lastTile_ = nullptr;
    // A tile pressed and not yet released: its workflow is about to start.
    bool tileHeld_ = false;
    bool engineRunning_ = false;
    bool closeAfterRun_ = false;
    QPointer<QMessageBox> busyNotice_;
    // The folder of the last file chosen in this run, where the next open dialog starts.
    std::string lastFolder_;
    std::unique_ptr<QtWindowServices> services_;
    FrmAbout* about_ = nullptr;
    int regTicks_ = 0;
    bool centred_ = false;
    // Whether the press now held on the help caption can end in a click (not a double click's).
    bool helpPressStartsClick_ = false;
    // Moving the window ourselves where the window manager refuses a system move.
    bool draggingByHand_ = false;
    QPoint dragOffset_;
};

}  // namespace zelvo
