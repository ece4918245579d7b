#include "window/SplitPanel.h"

#include "window/DrawnLook.h"
#include "window/FrmMain.h"
#include "window/LayoutKit.h"

namespace zelvo {

// Built bottom of the stacking order first, so each control lies above those before it.
SplitPanel::SplitPanel(FrmMain* owner) : QFrame(owner), frmMain(owner) {
    shapePanel(this, "Fra_cortar", QRect(0, 280, 311, 136));
    const QString option = " Opcion de Cortar ";
    Label_7 = makeLabel(this, "Label(7)", "Generar CRC", QRect(221, 62, 65, 13), kNavy, option);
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

    chkDelete0 = makeCheckBox(this, "chkDelete(0)", QRect(120, 62, 13, 13), false);
    chkCrc = makeCheckBox(this, "chkCrc", QRect(205, 62, 13, 13), false);
    chkOrigen = makeCheckBox(this, "chkOrigen", QRect(20, 62, 13, 13), true);

    Option2 = makeOption(this, "Option2", QString(), QRect(192, 41, 16, 13), QColor(64, 64, 64),
                         false);
    txtSegSize = new QLineEdit("1.38", this);
    txtSegSize->setObjectName("txtSegSize");
    txtSegSize->setGeometry(210, 38, 42, 19);
    txtSegSize->setAlignment(Qt::AlignCenter);
    txtSegSize->setReadOnly(true);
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

    lblInitialize = new DrawnButton("Metele Zelvo", " Split it! ", 116, "Label3", this);
    lblInitialize->setObjectName("lblInitialize");
    lblInitialize->setGeometry(30, 103, 116, 26);
    Label3 = lblInitialize->caption();

    b_Xcancelar = new DrawnButton("Cancelar", " Cancel ", 116, "Label4", this);
    b_Xcancelar->setObjectName("b_Xcancelar");
    b_Xcancelar->setGeometry(160, 103, 116, 26);
    Label4 = b_Xcancelar->caption();
}

}  // namespace zelvo
