// The split panel Fra_cortar: its controls, laid out at their places. The split workflow
// connects its handlers to these controls.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "window/DrawnButton.h"
#include "window/PictureBox.h"
#include "window/RoundedOutline.h"

namespace zelvo {

class FrmMain;

class SplitPanel : public QFrame {
    Q_OBJECT
public:
    // Builds the panel as a child of frmMain, parked at its start position (0, 280).
    explicit SplitPanel(FrmMain* frmMain);

    FrmMain* frmMain;

    DrawnButton* b_Xcancelar;
    QLabel* Label4;  // caption of b_Xcancelar
    DrawnButton* lblInitialize;
    QLabel* Label3;  // caption of lblInitialize
    PictureBox* picProgress;
    QRadioButton* Option1;
    QLineEdit* txtSegSize;
    QRadioButton* Option2;
    QCheckBox* chkOrigen;
    QCheckBox* chkCrc;
    QCheckBox* chkDelete0;  // chkDelete(0)
    QLineEdit* txt_newname;
    RoundedOutline* Shape1;
    QLabel* Label_2;  // Label(2) "Mb."
    QLabel* Label_1;  // Label(1) "Size:  "
    QLabel* Label_4;  // Label(4) "Borrar fuente "
    QLabel* Label_6;  // Label(6) "Origen=Destino "
    QLabel* Label_7;  // Label(7) "Generar CRC"
};

}  // namespace zelvo
