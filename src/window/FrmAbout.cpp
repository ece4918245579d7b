#include "window/FrmAbout.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

#include <utility>

#include "engine/maker_info.h"
#include "window/DrawnLook.h"
#include "window/Pictures.h"

namespace zelvo {

FrmAbout::FrmAbout(std::function<void()> endProgram)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Label1(new QLabel(kMakerEmail, this)),
      Timer1(new QTimer(this)),
      endProgram_(std::move(endProgram)) {
    setObjectName("frmabout");
    setAttribute(Qt::WA_DeleteOnClose);
    // A tool window does not keep the program alive by itself; this one must, or closing the
    // main window would end the program at once instead of after the About window's 4 seconds.
    setAttribute(Qt::WA_QuitOnClose, true);
    setFixedSize(258, 143);
    Label1->setObjectName("Label1");
    Label1->setGeometry(80, 115, 171, 21);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(arialPixels(13, true));
    Label1->setStyleSheet("color: rgb(255, 128, 0); background-color: black;");
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(4000);
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &FrmAbout::Timer1_Timer);
}

void FrmAbout::Form_Load() {
    if (const QScreen* screen = QApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    Timer1->start();
}

void FrmAbout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture("about"));
}

// Ends the program at once: every window goes, then the process, through endProgram, without
// returning into whatever the window was doing (a message box still open, say). Without
// endProgram every event loop, nested ones included, returns instead.
void FrmAbout::Timer1_Timer() {
    Timer1->stop();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this) window->hide();
    }
    close();
    if (endProgram_) endProgram_();
    QCoreApplication::exit(0);
}

}  // namespace zelvo
