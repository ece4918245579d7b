/*
 * Builds the join panel and runs the join workflow. pegar_Click checks that a part 0 is chosen,
 * and joinAndReport runs the join engine, trying a recovery repair when the first join fails in a
 * way worth checking. resetAfterJoin then parks the panel and brings the tiles back. The chosen
 * path is held in FrmMain's txtSegfname, not in the panel. Cancel only sets cancelRequested and
 * parks the panel.
 */
#include "window/JoinPanel.h"

#include "engine/draw_progress.h"
#include "engine/join.h"
#include "engine/part_set.h"
#include "engine/recovery.h"
#include "engine/shared_values.h"
#include "engine/texts.h"
#include "window/DrawnLook.h"
#include "window/FrmMain.h"
#include "window/LayoutKit.h"
#include "window/PanelMessages.h"
#include "window/SplitLogic.h"

namespace zelvo {
namespace {

// Far below the window's 135-pixel client area, so a panel moved here is out of view. Panels are
// put away by moving them, not by hiding them.
constexpr int kParkedTop = 400;

}  // namespace

// Built bottom of the stacking order first, so each control lies above those before it.
JoinPanel::JoinPanel(FrmMain* owner) : QFrame(owner), frmMain(owner) {
    // Starts at y 140, just below the client area, so the panel is out of sight until the window
    // moves it in.
    shapePanel(this, "Fra_pegar", QRect(0, 140, 311, 136));
    Frame3 = new QFrame(this);
    shapePanel(Frame3, "Frame3", QRect(7, 10, 296, 116));

    const QString option = " Opcion de Pegar ";
    Label_3 = makeLabel(Frame3, "Label(3)", "Check   CRC", QRect(224, 51, 65, 13), kNavy, option);
    Label_10 =
        makeLabel(Frame3, "Label(10)", "Borrar fuentes ", QRect(129, 51, 71, 13), kNavy, option);
    Label_9 =
        makeLabel(Frame3, "Label(9)", "Origen = Destino ", QRect(26, 51, 82, 13), kNavy, option);
    // Only Label(9) is widened, and only when its text needs more than its 82 pixels.
    fitToText(Label_9);

    lblPart0 = makeLabel(Frame3, "lblPart0", QString(), QRect(12, 3, 274, 15), kNavy);

    barra = new PictureBox(Qt::black, Frame3);
    barra->setObjectName("barra");
    barra->setGeometry(12, 20, 274, 17);
    barra->setSunkenBorder(true);

    // These defaults (only CheckDest checked) are the same ones resetAfterJoin restores.
    chkCrcJoin = makeCheckBox(Frame3, "chkCrcJoin", QRect(208, 51, 13, 13), false);
    chkDelete1 = makeCheckBox(Frame3, "chkDelete(1)", QRect(113, 51, 13, 13), false);
    CheckDest = makeCheckBox(Frame3, "CheckDest", QRect(10, 51, 13, 13), true);

    pegar = new DrawnButton("Pegar Archivos", " Rebuild a File ", 116, "Label1", Frame3);
    pegar->setObjectName("pegar");
    pegar->setGeometry(25, 80, 116, 26);
    Label1 = pegar->caption();

    b_Xcancelar2 = new DrawnButton("Cancelar", " Cancel ", 116, "Label2", Frame3);
    b_Xcancelar2->setObjectName("b_Xcancelar2");
    b_Xcancelar2->setGeometry(155, 80, 116, 26);
    Label2 = b_Xcancelar2->caption();

    connect(pegar, &DrawnButton::clicked, this, &JoinPanel::pegar_Click);
    connect(b_Xcancelar2, &DrawnButton::clicked, this, &JoinPanel::b_Xcancelar2_Click);

    nameAfterLabel(CheckDest, Label_9);
    nameAfterLabel(chkDelete1, Label_10);
    nameAfterLabel(chkCrcJoin, Label_3);
    barra->setAccessibleName("Progreso de la unión");
    chainTabOrder({CheckDest, chkDelete1, chkCrcJoin, pegar, b_Xcancelar2});
}

void JoinPanel::showPart0(const QString& path) {
    // A path wider than the label's 274 pixels loses its middle. The tool-tip and accessible name
    // keep the whole path.
    lblPart0->setText(lblPart0->fontMetrics().elidedText(path, Qt::ElideMiddle, lblPart0->width()));
    lblPart0->setToolTip(path);
    lblPart0->setAccessibleName(path);
}

void JoinPanel::pegar_Click() {
    // A join already running keeps the button disabled; its caption must not start another.
    // (Its own state: the whole panel is disabled while out of view.)
    if (!pegar->isEnabledTo(this)) return;
    pushbutton(*pegar);
    frmMain->setWindowTitle(FrmMain::captionBusy);
    // A blank path ends here: the panel is not moved, the tiles come back and no close is carried
    // out.
    if (TrimBlanks(frmMain->txtSegfname->text().toStdString()).empty()) {
        showRefusal(frmMain->services(), "Lo siento, NO puedo adivinar que archivo quieres pegar !");
        frmMain->muestraCajas();
        return;
    }
    joinAndReport();
    // The panel is reset only after the report box has been answered. The deferred close comes
    // last so that it never cuts the report short.
    resetAfterJoin();
    frmMain->closeIfAskedDuringRun();
}

void JoinPanel::joinAndReport() {
    WindowServices& services = frmMain->services();
    // Disabling pegar while the engine runs is what the isEnabledTo check above relies on.
    pegar->setEnabled(false);
    // A Cancel pressed while no join ran must not stop this one.
    cancelRequested = false;
    // Brackets the engine calls, including any repair, so that a close asked for meanwhile waits
    // for them.
    frmMain->setEngineRunning(true);
    const std::string part0 = frmMain->txtSegfname->text().toStdString();
    JoinOutcome outcome = JoinParts(services, {part0});
    // WorthCheckingAgainstRecovery decides from the part 0, the failed outcome and the CRC option.
    // When it says no, the first outcome is reported as is.
    if (WorthCheckingAgainstRecovery(part0, outcome, checksCrc())) outcome = repairAndJoin(part0, std::move(outcome));
    frmMain->setEngineRunning(false);
    pegar->setEnabled(true);
    if (outcome.good()) {
        showWithWindowHidden(services, std::string(texts::kJobDone) + "\n" + texts::kRebuilt, BoxButtons::ok,
                             BoxIcon::information, texts::kMakerTitle);
    } else {
        showRefusal(services, outcome.text);
    }
}

JoinOutcome JoinPanel::repairAndJoin(const std::string& part0, JoinOutcome failed) {
    WindowServices& services = frmMain->services();
    const std::string base = PartSetBase(part0);
    RecoveryCheck check;
    services.setBusyPointer(true);
    const Outcome checked = CheckAgainstRecovery(services, ProgressBox::join, base, FindRecoveryFiles(base), check);
    services.setBusyPointer(false);
    // Clears the progress box after the check, whatever the check found.
    DrawProgress(services, 0, ProgressBox::join);
    // The original failure is reported when the check itself failed, found no bad part, or found
    // damage the recovery files cannot rebuild.
    if (!checked.good() || check.badParts.empty() || !check.repairable) return failed;
    if (showWithWindowHidden(services, texts::kRepairQuestion, BoxButtons::yesNo, BoxIcon::question,
                             texts::kConfirmTitle) != Answer::yes)
        return failed;
    services.setBusyPointer(true);
    const RepairOutcome repaired = RepairPartSet(services, ProgressBox::join, part0);
    services.setBusyPointer(false);
    if (!repaired.good()) {
        JoinOutcome refused;
        // Only the Outcome part of the repair's result is copied into an otherwise default
        // JoinOutcome.
        static_cast<Outcome&>(refused) = repaired;
        return refused;
    }
    // After a good repair the whole set is joined again from the same part 0.
    return JoinParts(services, {part0});
}

void JoinPanel::resetAfterJoin() {
    frmMain->txtSegfname->clear();
    showPart0(QString());
    CheckDest->setChecked(true);
    chkDelete1->setChecked(false);
    chkCrcJoin->setChecked(false);
    // Clears the busy pointer on every path through the join.
    frmMain->services().setBusyPointer(false);
    move(0, kParkedTop);
    frmMain->muestraCajas();
}

void JoinPanel::b_Xcancelar2_Click() {
    // Keeps the chosen part 0 and the options, unlike resetAfterJoin, and sets the busy caption,
    // not the one at rest.
    pushbutton(*b_Xcancelar2);
    cancelRequested = true;
    move(0, kParkedTop);
    pegar->setEnabled(true);
    frmMain->setWindowTitle(FrmMain::captionBusy);
    frmMain->muestraCajas();
}

}  // namespace zelvo
