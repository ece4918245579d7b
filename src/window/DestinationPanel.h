// The destination panel Fra_destino, laid out at its place. The destination workflow
// connects its handlers to these controls.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "window/DrawnButton.h"

namespace zelvo {

class FrmMain;

class DestinationPanel : public QFrame {
    Q_OBJECT
public:
    // Builds the panel as a child of frmMain, parked at its start position (0, 420).
    explicit DestinationPanel(FrmMain* frmMain);

    FrmMain* frmMain;

    QLineEdit* Txt_Folder;
    DrawnButton* cmdHecho;
    QLabel* lblHecho;  // caption of cmdHecho
    DrawnButton* btn_select;
    QLabel* lblselect;  // caption of btn_select
    QRadioButton* des_nue;
    QRadioButton* des_sel;
};

}  // namespace zelvo
