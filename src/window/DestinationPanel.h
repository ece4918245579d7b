// The destination panel Fra_destino, laid out at its place, and its handlers: the folder
// browser loop, the choice between the chosen folder and a new folder in it, the new folder's
// name box, and "Continuar..." that hands over to the split driver.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <string>

#include "window/DrawnButton.h"

namespace zelvo {

class FrmMain;

class DestinationPanel : public QFrame {
    Q_OBJECT
public:
    // Builds the panel as a child of frmMain, parked at its start position (0, 420).
    explicit DestinationPanel(FrmMain* frmMain);

    // "Seleccionar Carpeta Destino": asks for a folder until one is chosen; when none is,
    // asks whether to give up the split (Yes puts both panels away, No asks again).
    void btn_select_Click();
    // "Copiar las partes en la carpeta seleccionada.": the name box emptied and hidden.
    void des_sel_Click();
    // "Crear nueva carpeta en la carpeta seleccionada.": the name box emptied, shown, focused.
    void des_nue_Click();
    // "Continuar...": settles the folder (the new folder when asked for, made when it is not
    // there yet), puts the panel away, hands the folder to the split panel and runs the split
    // driver.
    void cmdHecho_Click();
    // Escape: the panel steps back and uncovers the split panel as it was before "Metele Zelvo".
    void goBack();
    // The folder chosen with the browser (and settled by "Continuar..."); empty before.
    const std::string& chosenFolder() const { return chosenFolder_; }

    FrmMain* frmMain;

    QLineEdit* Txt_Folder;
    DrawnButton* cmdHecho;
    QLabel* lblHecho;  // caption of cmdHecho
    DrawnButton* btn_select;
    QLabel* lblselect;  // caption of btn_select
    QRadioButton* des_nue;
    QRadioButton* des_sel;

protected:
    // Txt_Folder_KeyPress: the typed characters of the new folder's name box pass the filter.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectHandlers();
    // Yes to "¿Desea cancelar la operación?": the split setup is given up.
    void giveUpSplit();
    // Inserts the letters of text composed outside key presses; every other character is dropped.
    void typeComposedText(const QString& committed);
    // The new folder's name when one was typed and could be created in the chosen folder.
    void settleNewFolder();
    void putPanelAway();

    std::string chosenFolder_;
    // The settled folder is a new one, to be made when the split is confirmed.
    bool folderToCreate_ = false;
};

}  // namespace zelvo
