// frmabout: the picture window with the maker's contact, shown when the main window closes;
// it ends the program 4 seconds after it appears.
#pragma once

#include <functional>

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace zelvo {

class FrmAbout : public QWidget {
    Q_OBJECT
public:
    // endProgram ends the process when the 4 seconds are over; without one, the event loops
    // are ended instead.
    explicit FrmAbout(std::function<void()> endProgram = {});

    // Shows the window centred on the screen and starts Timer1.
    void Form_Load();

    QLabel* Label1;  // the maker's e-mail address
    QTimer* Timer1;  // 4000 ms

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Timer1_Timer();

    std::function<void()> endProgram_;
};

}  // namespace zelvo
