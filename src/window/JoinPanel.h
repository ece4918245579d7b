// The join panel Fra_pegar with its inner frame Frame3, laid out at their places, and the join
// workflow's handlers: "Pegar Archivos" runs the join engine and reports, "Cancelar" stops it.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

#include <string>

#include "engine/outcome.h"

#include "window/DrawnButton.h"
#include "window/PictureBox.h"

namespace zelvo {

class FrmMain;

class JoinPanel : public QFrame {
    Q_OBJECT
public:
    // Builds the panel as a child of frmMain, parked at its start position (0, 140).
    explicit JoinPanel(FrmMain* frmMain);

    // "Pegar Archivos" (or its caption): joins the part set of the chosen part 0, reports the
    // result, and puts the panel away with its options back at their defaults.
    void pegar_Click();
    // "Cancelar" (or its caption): asks a running join to stop and puts the panel away, the
    // chosen part 0 and the options kept.
    void b_Xcancelar2_Click();
    // The part 0 the panel joins, shown above the progress box (the middle of a long path left
    // out; the whole path in the tool-tip).
    void showPart0(const QString& path);

    // The options as the panel's check boxes hold them now.
    bool rebuildsBesideParts() const { return CheckDest->isChecked(); }
    bool checksCrc() const { return chkCrcJoin->isChecked(); }
    bool deletesParts() const { return chkDelete1->isChecked(); }
    PictureBox& progressBox() { return *barra; }

    FrmMain* frmMain;

    QFrame* Frame3;  // holds every control below
    QLabel* lblPart0;  // the chosen part 0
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

private:
    void joinAndReport();
    // Checks the set against its recovery files; when they can rebuild what is missing or
    // damaged, asks whether to repair, and on Yes repairs (progress in barra, Cancel stops it)
    // and joins again. The outcome of the last step taken; failed when nothing was done.
    JoinOutcome repairAndJoin(const std::string& part0, JoinOutcome failed);
    void resetAfterJoin();
};

}  // namespace zelvo
