// The join panel Fra_pegar with its inner frame Frame3, laid out at their places. The join
// workflow connects its handlers to these controls.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

#include "window/DrawnButton.h"
#include "window/PictureBox.h"

namespace zelvo {

class FrmMain;

class JoinPanel : public QFrame {
    Q_OBJECT
public:
    // Builds the panel as a child of frmMain, parked at its start position (0, 140).
    explicit JoinPanel(FrmMain* frmMain);

    FrmMain* frmMain;

    QFrame* Frame3;  // holds every control below
    DrawnButton* b_Xcancelar2;
    QLabel* Label2;  // caption of b_Xcancelar2
    DrawnButton* pegar;
    QLabel* Label1;  // caption of pegar
    QCheckBox* CheckDest;
    QCheckBox* chkDelete1;  // chkDelete(1)
    QCheckBox* chkCrcJoin;
    PictureBox* barra;
    QLabel* Label_9;   // Label(9) "Origen = Destino "
    QLabel* Label_10;  // Label(10) "Borrar fuentes "
    QLabel* Label_3;   // Label(3) "Check   CRC"
};

}  // namespace zelvo
