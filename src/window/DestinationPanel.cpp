#include "window/DestinationPanel.h"

#include "window/DrawnLook.h"
#include "window/FrmMain.h"
#include "window/LayoutKit.h"

namespace zelvo {

namespace {

QRadioButton* makeDestinationOption(QWidget* parent, const QString& name, const QString& text,
                                    const QRect& place, bool selected) {
    QRadioButton* option = makeOption(parent, name, text, place, Qt::black, selected);
    QFont font("Times New Roman");
    font.setPixelSize(13);
    option->setFont(font);
    option->hide();
    return option;
}

}  // namespace

// Built bottom of the stacking order first, so each control lies above those before it.
DestinationPanel::DestinationPanel(FrmMain* owner) : QFrame(owner), frmMain(owner) {
    shapePanel(this, "Fra_destino", QRect(0, 420, 311, 136));

    des_sel = makeDestinationOption(this, "des_sel",
                                    "Copiar las partes en la carpeta seleccionada.",
                                    QRect(18, 55, 281, 15), true);
    des_nue = makeDestinationOption(this, "des_nue",
                                    "Crear nueva carpeta en la carpeta seleccionada.",
                                    QRect(18, 75, 281, 15), false);

    btn_select = new DrawnButton("Seleccionar Carpeta Destino", " Select Target Folder ", 205,
                                 "lblselect", this);
    btn_select->setObjectName("btn_select");
    btn_select->setGeometry(55, 20, 206, 26);
    lblselect = btn_select->caption();

    cmdHecho = new DrawnButton("Continuar...", " Done! ", 116, "lblHecho", this);
    cmdHecho->setObjectName("cmdHecho");
    cmdHecho->setGeometry(185, 100, 116, 26);
    cmdHecho->hide();
    lblHecho = cmdHecho->caption();

    Txt_Folder = new QLineEdit(this);
    Txt_Folder->setObjectName("Txt_Folder");
    Txt_Folder->setGeometry(35, 100, 141, 19);
    Txt_Folder->hide();
}

}  // namespace zelvo
