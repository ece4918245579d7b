// The split panel Fra_cortar: its controls, laid out at their places, and the split workflow
// from the start button to the report: options, destination, the split driver cortar_archivo,
// Cancel and the reset.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <string>

#include "engine/outcome.h"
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

    // Option1 selected: the preset size "1.38", locked.
    void Option1_Click();
    // Option2 selected: the size box unlocked and given the focus.
    void Option2_Click();
    // Option1 chosen and the preset size back in the size box; works while the panel is parked
    // (and so disabled), where a click would be ignored.
    void choosePresetSize();
    // The base name offered in the name box for a newly chosen file.
    void suggestBaseName(const QString& name);
    // Whether "Generar CRC" is ticked.
    bool storesCrc() const { return chkCrc->isChecked(); }
    PictureBox& progressBox() { return *picProgress; }
    // Shows or hides the "Cancelar" button (a command-line split has nothing to go back to).
    void setCancelVisible(bool visible) { b_Xcancelar->setVisible(visible); }
    // The file chosen to be split, from the open dialog.
    void setSource(const std::string& source);
    // The folder the parts go to, from "Origen=Destino " or the destination panel.
    // toCreate: a new folder the destination panel asked for, made only once the user has
    // confirmed the split.
    void setDestinationFolder(const std::string& folder, bool toCreate = false);
    // "Metele Zelvo" (or its caption): sets the destination to the source's folder and runs
    // cortar_archivo, or brings in the destination panel when "Origen=Destino " is off.
    void lblInitialize_Click();
    // "Cancelar" (or its caption): asks a running split to stop and puts the panel away.
    void b_Xcancelar_Click();
    // The destination panel stepped back without a folder: the panel is as it was before
    // "Metele Zelvo", ready to start again.
    void backFromDestination();
    // The split driver: checks the destination folder, asks, runs SplitFile on the chosen
    // source and reports, then resets the panel and brings the tiles back.
    void cortar_archivo();
    // The end of every split setup: cancelRequested cleared, the panel parked at 400 with its
    // texts and the source emptied, the caption at rest, the start button enabled, the tiles
    // shown.
    void resetSplitSetup();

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

protected:
    // txtSegSize_GotFocus: the whole size text is selected when the box gets the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectHandlers();
    void nameForScreenReaders();
    // The split as the panel's controls describe it now: source, folder, base name, part size
    // (0, which the engine refuses, when the size box holds no usable size).
    SplitRequest splitRequest() const;
    // True when baseName was refused (the box was shown).
    bool refuseBaseName(const std::string& baseName);
    // What every way out of the panel does: start caption back, panel parked, texts emptied,
    // the window's caption set, the tiles shown.
    void putPanelAway(const char* caption);
    // Steps from the part size to the report; the source path is taken before the engine runs.
    void splitAndReport();
    // Deletes the source after a good split, for good (no trash can), when it is still the file
    // the split read, unchanged (splitState). Returns an empty text, or the text that tells the
    // user the source is still there, and why.
    // Makes the confirmed new folder, if one is to be made; false (with the refusal shown) when
    // it cannot be made.
    bool createConfirmedFolder();
    static std::string partsLeftText(const SplitRequest& request, int partCount);
    static std::string deleteSourceAfterSplit(const SplitRequest& request, const SourceState& splitState);
    void restoreOptionsAfterSplit();

    std::string source_;
    std::string destinationFolder_;
    bool folderToCreate_ = false;
};

}  // namespace zelvo
