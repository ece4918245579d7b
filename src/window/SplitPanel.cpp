/*
 * Builds the split panel's controls, wires their handlers and drives one split from the start
 * button to the report. lblInitialize_Click checks the source and the typed base name, then either
 * takes the source's folder as the destination and calls cortar_archivo, or hands over to the
 * destination panel, which comes back through setDestinationFolder or backFromDestination.
 * cortar_archivo checks the folder, asks for confirmation, makes a pending new folder and runs
 * splitAndReport, and always ends in resetSplitSetup. The state shared across these steps is
 * source_, destinationFolder_, folderToCreate_ and the cancelRequested flag. splitRequest reads
 * the controls at the moment it is called.
 */
#include "window/SplitPanel.h"


#include <QEvent>

#include <filesystem>
#include <system_error>

#include "engine/create_folder_path.h"
#include "engine/part_set.h"
#include "engine/split.h"
#include "engine/path_helpers.h"
#include "engine/shared_values.h"
#include "engine/texts.h"
#include "window/DestinationPanel.h"
#include "window/DrawnLook.h"
#include "window/FrmMain.h"
#include "window/LayoutKit.h"
#include "window/PanelMessages.h"
#include "window/SplitLogic.h"

namespace zelvo {
namespace {

// The top the panel is moved to whenever putPanelAway puts it out of the way; the panel is placed
// at x 0, y 400.
constexpr int kParkedTop = 400;
const QString kPresetSize = "1.38";
const QString kStartCaption = "Metele Zelvo";

// The box's text as a UTF-8 std::string, the form the engine helpers and SplitLogic take.
std::string textOf(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

// Built bottom of the stacking order first, so each control lies above those before it.
SplitPanel::SplitPanel(FrmMain* owner) : QFrame(owner), frmMain(owner) {
    shapePanel(this, "Fra_cortar", QRect(0, 280, 311, 136));
    const QString option = " Opcion de Cortar ";
    Label_7 = makeLabel(this, "Label(7)", "Generar CRC", QRect(221, 62, 65, 13), kNavy, option);
    // In Arial at 11 pixels the caption is a little wider than its place; it is shown whole.
    fitToText(Label_7);
    Label_6 = makeLabel(this, "Label(6)", "Origen=Destino ", QRect(37, 62, 78, 13), kNavy, option);
    Label_4 = makeLabel(this, "Label(4)", "Borrar fuente ", QRect(136, 62, 64, 13), kNavy, option);
    Label_1 = makeLabel(this, "Label(1)", "Size:  ", QRect(25, 39, 31, 13), kNavy);
    Label_1->setFont(arialPixels(13, false));
    Label_2 = makeLabel(this, "Label(2)", "Mb.", QRect(257, 43, 19, 13), QColor(0, 0, 192));

    Shape1 = new RoundedOutline(kNavy, this);
    Shape1->setObjectName("Shape1");
    Shape1->setGeometry(17, 36, 273, 23);

    txt_newname = new QLineEdit(this);
    txt_newname->setObjectName("txt_newname");
    txt_newname->setGeometry(15, 11, 276, 21);
    // A dropped file goes to the window, which opens it; never its address into a text box.
    txt_newname->setAcceptDrops(false);

    chkDelete0 = makeCheckBox(this, "chkDelete(0)", QRect(120, 62, 13, 13), false);
    chkCrc = makeCheckBox(this, "chkCrc", QRect(205, 62, 13, 13), false);
    chkOrigen = makeCheckBox(this, "chkOrigen", QRect(20, 62, 13, 13), true);

    Option2 = makeOption(this, "Option2", QString(), QRect(192, 41, 16, 13), QColor(64, 64, 64),
                         false);
    // The size box starts locked at the preset, the same state Option1_Click sets, so Option2 has
    // to be picked before a size can be typed.
    txtSegSize = new QLineEdit("1.38", this);
    txtSegSize->setObjectName("txtSegSize");
    txtSegSize->setGeometry(210, 38, 42, 19);
    txtSegSize->setAlignment(Qt::AlignCenter);
    txtSegSize->setReadOnly(true);
    txtSegSize->setAcceptDrops(false);
    txtSegSize->setToolTip(" Segment file size ");
    QPalette sizePalette = txtSegSize->palette();
    sizePalette.setColor(QPalette::Base, Qt::white);
    sizePalette.setColor(QPalette::Text, QColor(0, 0, 192));
    txtSegSize->setPalette(sizePalette);
    Option1 = makeOption(this, "Option1", " 1.38 Mb.", QRect(102, 41, 81, 13), kNavy, true);

    picProgress = new PictureBox(Qt::black, this);
    picProgress->setObjectName("picProgress");
    picProgress->setGeometry(15, 80, 274, 17);
    picProgress->setSunkenBorder(true);

    // Label3 is this button's caption label; every step below that enables or disables the button
    // does the same to Label3, so the two always match.
    lblInitialize = new DrawnButton("Metele Zelvo", " Split it! ", 116, "Label3", this);
    lblInitialize->setObjectName("lblInitialize");
    lblInitialize->setGeometry(30, 103, 116, 26);
    Label3 = lblInitialize->caption();

    b_Xcancelar = new DrawnButton("Cancelar", " Cancel ", 116, "Label4", this);
    b_Xcancelar->setObjectName("b_Xcancelar");
    b_Xcancelar->setGeometry(160, 103, 116, 26);
    Label4 = b_Xcancelar->caption();

    connectHandlers();
    nameForScreenReaders();
    // The tab order follows the layout, top row first, from the name box to the Cancel button.
    chainTabOrder({txt_newname, Option1, Option2, txtSegSize, chkOrigen, chkDelete0, chkCrc, lblInitialize,
                   b_Xcancelar});
}

void SplitPanel::nameForScreenReaders() {
    txt_newname->setAccessibleName("Nombre de las partes");
    Option2->setAccessibleName("Otro tamaño en Mb.");
    txtSegSize->setAccessibleName("Tamaño de las partes en Mb.");
    nameAfterLabel(chkOrigen, Label_6);
    nameAfterLabel(chkDelete0, Label_4);
    nameAfterLabel(chkCrc, Label_7);
    picProgress->setAccessibleName("Progreso del corte");
}

void SplitPanel::connectHandlers() {
    // clicked, not toggled: selecting Option1 again (as every new split does) resets the size.
    connect(Option1, &QRadioButton::clicked, this, &SplitPanel::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &SplitPanel::Option2_Click);
    focusWhenChosen(Option2, txtSegSize);
    // The filter lets eventFilter see the size box's FocusIn events.
    txtSegSize->installEventFilter(this);
    connect(lblInitialize, &DrawnButton::clicked, this, &SplitPanel::lblInitialize_Click);
    connect(b_Xcancelar, &DrawnButton::clicked, this, &SplitPanel::b_Xcancelar_Click);
}

void SplitPanel::Option1_Click() {
    txtSegSize->setText(kPresetSize);
    txtSegSize->setReadOnly(true);
}

// setChecked does not emit clicked, so Option1_Click is called directly to reset and lock the size
// box.
void SplitPanel::choosePresetSize() {
    Option1->setChecked(true);
    Option1_Click();
}

void SplitPanel::suggestBaseName(const QString& name) { txt_newname->setText(name); }

void SplitPanel::Option2_Click() {
    txtSegSize->setReadOnly(false);
    txtSegSize->setFocus();
}

bool SplitPanel::eventFilter(QObject* watched, QEvent* event) {
    // The event is still passed on to QFrame's filter, so the box gets the focus normally.
    if (watched == txtSegSize && event->type() == QEvent::FocusIn) txtSegSize->selectAll();
    return QFrame::eventFilter(watched, event);
}

void SplitPanel::setSource(const std::string& source) { source_ = source; }

void SplitPanel::setDestinationFolder(const std::string& folder, bool toCreate) {
    destinationFolder_ = folder;
    folderToCreate_ = toCreate;
}

SplitRequest SplitPanel::splitRequest() const {
    SplitRequest request;
    request.source = source_;
    request.destinationFolder = destinationFolder_;
    // The typed name is trimmed of blanks and lowercased by QString, for example "  Datos.BIN "
    // becomes "datos.bin". An empty result falls back to the source's file name, which is not
    // lowercased.
    request.baseName = QString::fromStdString(TrimBlanks(textOf(txt_newname))).toLower().toStdString();
    if (request.baseName.empty()) request.baseName = FileNameOf(source_);
    // Sizes the engine cannot be handed (below 0, beyond a 64-bit count) become 0, which it refuses.
    request.partSize = PartSizeFromSizeBox(textOf(txtSegSize)).value_or(0);
    return request;
}

void SplitPanel::lblInitialize_Click() {
    // A split already running keeps the button disabled; its caption must not start another.
    // (Its own state: the whole panel is disabled while out of view.)
    if (!lblInitialize->isEnabledTo(this)) return;
    pushbutton(*lblInitialize);
    frmMain->setWindowTitle(FrmMain::captionBusy);
    lblInitialize->setEnabled(false);
    Label3->setEnabled(false);
    // The size box is locked for the run; backFromDestination unlocks it again when Option2 is
    // chosen.
    txtSegSize->setReadOnly(true);
    // An empty or blank source is refused and the button is enabled again, so a file can be chosen
    // and the start retried.
    if (TrimBlanks(source_).empty()) {
        showRefusal(frmMain->services(), "Lo siento, NO puedo adivinar que archivo quieres cortar !");
        lblInitialize->setEnabled(true);
        Label3->setEnabled(true);
        return;
    }
    // The check uses splitRequest's base name, so the trimmed, lowercased or fallback name is the
    // one tested, the same name the split would use.
    if (refuseBaseName(splitRequest().baseName)) return;
    // With "Origen=Destino " ticked, the parts go next to the source. Otherwise the destination
    // panel is placed over this one and its select step runs, and the split continues from that
    // panel.
    if (chkOrigen->isChecked()) {
        destinationFolder_ = FolderOf(source_);
        cortar_archivo();
        return;
    }
    DestinationPanel* destination = frmMain->Fra_destino;
    destination->move(pos());
    destination->btn_select_Click();
}

// A typed name that would put the parts anywhere but in the folder the question names: the box
// says so and the panel stays open for the name to be mended.
bool SplitPanel::refuseBaseName(const std::string& baseName) {
    const std::string refusal = BaseNameRefusal(baseName);
    if (refusal.empty()) return false;
    showRefusal(frmMain->services(), refusal);
    frmMain->setWindowTitle(FrmMain::captionSplitOpen);
    lblInitialize->setEnabled(true);
    Label3->setEnabled(true);
    txt_newname->setFocus();
    return true;
}

void SplitPanel::backFromDestination() {
    frmMain->setWindowTitle(FrmMain::captionSplitOpen);
    lblInitialize->setEnabled(true);
    Label3->setEnabled(true);
    // This undoes the lock set at the start of lblInitialize_Click, but only when Option2 (a typed
    // size) is chosen.
    txtSegSize->setReadOnly(!Option2->isChecked());
    lblInitialize->setFocus();
}

void SplitPanel::b_Xcancelar_Click() {
    pushbutton(*b_Xcancelar);
    // The window caption stays at captionBusy here. resetSplitSetup, which cortar_archivo runs at
    // its end, is the step that sets the caption at rest.
    cancelRequested = true;
    putPanelAway(FrmMain::captionBusy);
}

void SplitPanel::putPanelAway(const char* caption) {
    // The source, the destination, the pending-folder mark and both name texts are all emptied, so
    // the next setup starts from nothing.
    Label3->setText(kStartCaption);
    Label3->setEnabled(true);
    move(0, kParkedTop);
    frmMain->txtSFName->clear();
    source_.clear();
    destinationFolder_.clear();
    folderToCreate_ = false;
    txt_newname->clear();
    frmMain->setWindowTitle(caption);
    frmMain->muestraCajas();
}

void SplitPanel::resetSplitSetup() {
    // The Cancel mark is cleared here, so a Cancel does not carry over into the next split's
    // setup.
    cancelRequested = false;
    putPanelAway(FrmMain::captionAtRest);
    lblInitialize->setEnabled(true);
    Label3->setEnabled(true);
}

void SplitPanel::cortar_archivo() {
    WindowServices& services = frmMain->services();
    // The checks run in order: an empty folder, then a folder that cannot be written, then the
    // confirmation, then folder creation. A folder still to be made is tested through its parent.
    // Because of the && short-circuit, the folder is made only after the user answers yes.
    if (TrimBlanks(destinationFolder_).empty()) {
        showRefusal(services, "Lo siento, NO puedo adivinar donde guardar los cortes !");
    } else if (!CanWriteFolder(folderToCreate_ ? FolderOf(destinationFolder_) : destinationFolder_)) {
        showRefusal(services, "Lo siento, NO puedo escribir en  " + destinationFolder_ + " !");
    } else if (showWithWindowHidden(services,
                                    "Los cortes seran guardados en: " + destinationFolder_ +
                                        "\r\n\r\nDesea continuar con la operación?",
                                    BoxButtons::yesNo, BoxIcon::exclamation,
                                    texts::kQuestionTitle) == Answer::yes &&
               createConfirmedFolder()) {
        splitAndReport();
    }
    // This runs on every path, including a refusal and a "No" answer, so the panel is always
    // parked and reset afterwards.
    resetSplitSetup();
    frmMain->closeIfAskedDuringRun();
}

void SplitPanel::splitAndReport() {
    WindowServices& services = frmMain->services();
    // The request is read before the engine runs, so the report and the source removal use the
    // values the split was given.
    const SplitRequest request = splitRequest();
    // A Cancel pressed while no split ran must not stop this one.
    cancelRequested = false;
    frmMain->setEngineRunning(true);
    const SplitOutcome outcome = SplitFile(services, request);
    frmMain->setEngineRunning(false);
    if (outcome.good()) {
        // A Cancel that came after the engine's last look at the flag still keeps the source.
        const bool deleteSource = chkDelete0->isChecked() && !cancelRequested;
        const std::string kept = deleteSource ? deleteSourceAfterSplit(request, outcome.source) : "";
        // The elapsed-time line comes first and is empty when the seconds part is 0; for example,
        // an endTime - startTime of 65 adds "Demore solo:  1m:05 segundos !" and two line breaks
        // before the parts text.
        std::string report = ElapsedText(outcome.endTime - outcome.startTime) + texts::PartsWritten(outcome.partCount);
        if (outcome.crcNotRecordable) report += std::string("\r\n\r\n") + texts::kCrcNotRecordable;
        showWithWindowHidden(services, report, BoxButtons::ok, BoxIcon::information, texts::kMakerTitle);
        if (!kept.empty()) {
            showWithWindowHidden(services, kept, BoxButtons::ok, BoxIcon::exclamation, texts::kMakerTitle);
        }
    } else if (outcome.kind == OutcomeKind::cancelled) {
        // Only a cancelled split lists the parts left behind; any other failure shows just the
        // engine's text.
        showRefusal(services, outcome.text + partsLeftText(request, outcome.partCount));
    } else {
        showRefusal(services, outcome.text);
    }
    // The options are restored after every outcome, good, cancelled or failed.
    restoreOptionsAfterSplit();
}

bool SplitPanel::createConfirmedFolder() {
    if (!folderToCreate_) return true;
    // The mark is cleared before the attempt, so a later call never tries to make the folder
    // again.
    folderToCreate_ = false;
    std::error_code error;
    // A folder that already exists is accepted too. The error_code overload of is_directory
    // reports failure as false instead of throwing.
    if (CreateFolderPath(destinationFolder_) || std::filesystem::is_directory(destinationFolder_, error)) return true;
    showRefusal(frmMain->services(), "Lo siento, NO puedo escribir en  " + destinationFolder_ + " !");
    return false;
}

// The parts a stopped split leaves where they were written, as the split always has: the user
// learns which, and that they make no whole set.
std::string SplitPanel::partsLeftText(const SplitRequest& request, int partCount) {
    // A split that stopped before writing any part adds nothing to the refusal text.
    if (partCount <= 0) return "";
    std::string folder = request.destinationFolder;
    // The trailing "/" is added only for display in the message.
    if (!folder.ends_with('/')) folder += '/';
    std::string names = PartPath(request.baseName, 0);
    // The message names part 0 and, when there is more than one part, the last part written. For
    // example, 3 parts are named as part 0 "a" part 2.
    if (partCount > 1) names += " a " + PartPath(request.baseName, partCount - 1);
    return "\r\n\r\nLas partes ya escritas (" + names + ") quedan en la carpeta:\r\n" + folder +
           "\r\nNo forman un juego completo.";
}

std::string SplitPanel::deleteSourceAfterSplit(const SplitRequest& request, const SourceState& splitState) {
    const SourceRemoval removal = RemoveSourceAfterSplit(request.source, request.destinationFolder, splitState);
    // Any removal kind other than removed or changed leads to the failure text after the switch.
    switch (removal.kind) {
    case SourceRemovalKind::removed: return "";
    case SourceRemovalKind::changed:
        return "El archivo fuente cambió durante el corte:\r\n" + request.source +
               "\r\n\r\nNo lo borré, porque las partes no tienen esos cambios; el archivo fuente sigue en su lugar.";
    case SourceRemovalKind::failed: break;
    }
    return "No pude borrar el archivo fuente:\r\n" + request.source + "\r\n" + SystemReason(removal.error->number) +
           "\r\n\r\nLas partes quedaron guardadas; el archivo fuente sigue en su lugar.";
}

void SplitPanel::restoreOptionsAfterSplit() {
    lblInitialize->setEnabled(true);
    Label3->setEnabled(true);
    frmMain->txtSFName->clear();
    source_.clear();
    chkCrc->setChecked(false);
    // choosePresetSize sets the preset again and checks Option1, so the next split starts at 1.38
    // Mb with the size box locked.
    txtSegSize->setText(kPresetSize);
    choosePresetSize();
    frmMain->services().setBusyPointer(false);
}

}  // namespace zelvo
