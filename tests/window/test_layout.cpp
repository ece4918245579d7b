// frmMain's layout: the window, every control's parent, place, size, caption and tool-tip,
// fonts and colours where they matter, initial states, and the stacking order.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "window/FrmMain.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;

namespace {

// The first cast that succeeds supplies the caption: a label's text, then any button's (push,
// check or radio), then a line edit's. Frames, picture boxes and other containers fall through to
// an empty string, which is why their rows in the table expect "".
QString textOf(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    return {};
}

// Qt paints a parent's children in the order of this list, so a higher index means the widget is
// drawn above its siblings. The widget must have a parent. The const_cast is there only because
// children() holds non-const pointers; a widget not in the list would give -1.
int indexAmongSiblings(const QWidget* widget) {
    return widget->parent()->children().indexOf(const_cast<QWidget*>(widget));
}

}  // namespace

// Every slot builds its own FrmMain, so no state carries from one check to the next. Each _data
// slot feeds the slot of the same name once per row.
class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void windowIsFixedWithItsCaption();
    void controlsSitWhereTheyBelong_data();
    void controlsSitWhereTheyBelong();
    void fontsAndColours_data();
    void fontsAndColours();
    void initialStates();
    void stackingOrder();
};

void LayoutTest::windowIsFixedWithItsCaption() {
    FrmMain frm;
    QCOMPARE(frm.objectName(), QString("frmMain"));
    QCOMPARE(frm.windowTitle(), QString(" Zelvo v3.1"));
    // A fixed window is proved by equal minimum and maximum sizes, not by the flags alone.
    QCOMPARE(frm.size(), QSize(311, 135));
    QCOMPARE(frm.minimumSize(), frm.maximumSize());
    QVERIFY(frm.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!frm.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!frm.windowIcon().isNull());
    // Pixel (5,5) of the drawn surface is bare background, so it shows the window's own fill
    // colour.
    QCOMPARE(QColor(frm.surface().pixel(5, 5)), QColor(192, 208, 240));
    // Construction only configures the two timers. Both stay stopped until the window is set up,
    // so merely building a FrmMain starts no ticking.
    QCOMPARE(frm.Timer_pinta->interval(), 300);
    QVERIFY(!frm.Timer_pinta->isActive());
    QCOMPARE(frm.timer_reg->interval(), 2000);
    QVERIFY(!frm.timer_reg->isActive());
}

void LayoutTest::controlsSitWhereTheyBelong_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    // The object name is pushed both as the row's tag and as its first column, so a failure report
    // names the control it was checking.
    auto row = [](const char* name, const char* parent, QRect place, const char* text,
                  const char* tip) {
        QTest::newRow(name) << QString(name) << QString(parent) << place << QString(text)
                            << QString(tip);
    };
    // The window.
    row("Fra_destino", "frmMain", {0, 420, 311, 136}, "", "");
    // Coordinates are relative to the parent widget and read as x, y, width, height. The window is
    // 311 by 135 pixels, so any row with y of 135 or more lies wholly out of view.
    row("caja3", "frmMain", {160, 78, 91, 24}, "", "");
    // Captions and tool-tips are compared exactly, leading and trailing blanks included.
    row("lblAyuda", "caja3", {0, 5, 91, 21}, "HELP", " Ayuda ");
    // At y 550 these two controls lie far below the 135-pixel window and are never seen. The tests
    // call cmd_pegar_Click and cmd_cortar_Click directly instead of clicking them.
    row("cmd_pegar", "frmMain", {75, 550, 56, 16}, "pegar", "");
    row("cmd_cortar", "frmMain", {135, 550, 61, 18}, "cortar", "");
    // Each tile's picture and caption carry the tile's own tool-tip, so hovering any part of the
    // tile shows the same text.
    row("caja2", "frmMain", {215, 15, 91, 53}, "", " Rebuild a File ");
    row("ImgPegar", "caja2", {25, 5, 42, 29}, "", " Rebuild a File ");
    row("lblPegar", "caja2", {0, 35, 91, 21}, " PEGAR", " Rebuild a File ");
    row("caja1", "frmMain", {110, 15, 91, 53}, "", " Split a File ");
    row("ImgCortar", "caja1", {23, 5, 48, 29}, "", " Split a File ");
    row("lblCortar", "caja1", {0, 35, 91, 21}, "CORTAR", " Split a File ");
    // Both panels sit off screen, at y 140 and y 280. Opening a workflow moves the panel to (0,
    // 0), which the main-screen tests check.
    row("Fra_pegar", "frmMain", {0, 140, 311, 136}, "", "");
    row("Fra_cortar", "frmMain", {0, 280, 311, 136}, "", "");
    // These four off-screen labels store the tiles' pictures. c1 and c2 are 48 by 29, matching
    // ImgCortar; p1 and p2 are 42 by 29, matching ImgPegar.
    row("p2", "frmMain", {100, 200, 42, 29}, "", "");
    row("p1", "frmMain", {105, 200, 42, 29}, "", "");
    row("c2", "frmMain", {105, 200, 48, 29}, "", "");
    row("c1", "frmMain", {115, 200, 48, 29}, "", "");
    // The three labels are copies of one caption, each one pixel diagonally from the next:
    // (125,110), (126,111), (127,112). Their colours, set in the font table below, show as edges
    // around the topmost copy.
    row("mensaje(0)", "frmMain", {126, 111, 223, 19}, "Morvane's  Zelvo", "");
    row("mensaje(1)", "frmMain", {125, 110, 223, 19}, "Morvane's  Zelvo", "");
    row("mensaje(2)", "frmMain", {127, 112, 223, 19}, "Morvane's  Zelvo", "");
    // At x -2 the picture overhangs the left edge by two pixels. Its 114 by 132 size equals its
    // pixmap's size.
    row("Image1", "frmMain", {-2, 5, 114, 132}, "", "");
    // These hold the chosen paths off screen: txtSFName receives the file to split, txtSegfname
    // the part to join from.
    row("txtSegfname", "frmMain", {0, 185, 216, 19}, "", "");
    row("txtSFName", "frmMain", {0, 205, 216, 19}, "", "");
    // The split panel.
    row("b_Xcancelar", "Fra_cortar", {160, 103, 116, 26}, "", "");
    // Each button is a container holding a label that is 116 wide and starts 5 pixels down. The
    // caption is therefore the label's text, and the container's own text stays empty.
    row("Label4", "b_Xcancelar", {0, 5, 116, 21}, "Cancelar", " Cancel ");
    row("lblInitialize", "Fra_cortar", {30, 103, 116, 26}, "", "");
    row("Label3", "lblInitialize", {0, 5, 116, 21}, "Metele Zelvo", " Split it! ");
    row("picProgress", "Fra_cortar", {15, 80, 274, 17}, "", "");
    // The preset size's caption agrees with the starting text of txtSegSize, "1.38".
    row("Option1", "Fra_cortar", {102, 41, 81, 13}, " 1.38 Mb.", "");
    row("txtSegSize", "Fra_cortar", {210, 38, 42, 19}, "1.38", " Segment file size ");
    // Option2 has no caption of its own. It selects the size typed into txtSegSize beside it.
    row("Option2", "Fra_cortar", {192, 41, 16, 13}, "", "");
    row("chkOrigen", "Fra_cortar", {20, 62, 13, 13}, "", "");
    row("chkCrc", "Fra_cortar", {205, 62, 13, 13}, "", "");
    row("chkDelete(0)", "Fra_cortar", {120, 62, 13, 13}, "", "");
    row("txt_newname", "Fra_cortar", {15, 11, 276, 21}, "", "");
    // The box spans x 17 to 290 and y 36 to 59, enclosing the whole size row from Label(1) to
    // Label(2).
    row("Shape1", "Fra_cortar", {17, 36, 273, 23}, "", "");
    row("Label(2)", "Fra_cortar", {257, 43, 19, 13}, "Mb.", "");
    row("Label(1)", "Fra_cortar", {25, 39, 31, 13}, "Size:  ", "");
    // Each 13-pixel check box has a separate label a few pixels to its right. For example
    // chkOrigen ends at 20 + 13 = 33, and Label(6) starts at 37.
    row("Label(4)", "Fra_cortar", {136, 62, 64, 13}, "Borrar fuente ", " Opcion de Cortar ");
    row("Label(6)", "Fra_cortar", {37, 62, 78, 13}, "Origen=Destino ", " Opcion de Cortar ");
    // Label(7) and Label(9) are 65 and 82 wide, widened to their captions' ink in Arial's metrics.
    row("Label(7)", "Fra_cortar", {221, 62, 68, 13}, "Generar CRC", " Opcion de Cortar ");
    // The join panel.
    row("Frame3", "Fra_pegar", {7, 10, 296, 116}, "", "");
    row("lblPart0", "Frame3", {12, 3, 274, 15}, "", "");
    row("b_Xcancelar2", "Frame3", {155, 80, 116, 26}, "", "");
    row("Label2", "b_Xcancelar2", {0, 5, 116, 21}, "Cancelar", " Cancel ");
    row("pegar", "Frame3", {25, 80, 116, 26}, "", "");
    row("Label1", "pegar", {0, 5, 116, 21}, "Pegar Archivos", " Rebuild a File ");
    row("CheckDest", "Frame3", {10, 51, 13, 13}, "", "");
    row("chkDelete(1)", "Frame3", {113, 51, 13, 13}, "", "");
    row("chkCrcJoin", "Frame3", {208, 51, 13, 13}, "", "");
    row("barra", "Frame3", {12, 20, 274, 17}, "", "");
    row("Label(9)", "Frame3", {26, 51, 83, 13}, "Origen = Destino ", " Opcion de Pegar ");
    row("Label(10)", "Frame3", {129, 51, 71, 13}, "Borrar fuentes ", " Opcion de Pegar ");
    row("Label(3)", "Frame3", {224, 51, 65, 13}, "Check   CRC", " Opcion de Pegar ");
    // The destination panel.
    row("Txt_Folder", "Fra_destino", {35, 100, 141, 19}, "", "");
    row("cmdHecho", "Fra_destino", {185, 100, 116, 26}, "", "");
    row("lblHecho", "cmdHecho", {0, 5, 116, 21}, "Continuar...", " Done! ");
    row("btn_select", "Fra_destino", {55, 20, 206, 26}, "", "");
    row("lblselect", "btn_select", {0, 5, 205, 21}, "Seleccionar Carpeta Destino",
        " Select Target Folder ");
    row("des_nue", "Fra_destino", {18, 75, 281, 15},
        "Crear nueva carpeta en la carpeta seleccionada.", "");
    row("des_sel", "Fra_destino", {18, 55, 281, 15},
        "Copiar las partes en la carpeta seleccionada.", "");
}

// The name, parent, geometry, caption and tool-tip must all match the row, so moving or renaming a
// control breaks exactly one row.
void LayoutTest::controlsSitWhereTheyBelong() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    FrmMain frm;
    const QList<QWidget*> found = frm.findChildren<QWidget*>(name);
    // findChildren searches the whole tree. A count of zero means the name is missing, and two
    // means it is used twice anywhere under the window.
    QCOMPARE(found.size(), 1);
    QWidget* control = found.first();
    // Only the direct parent is compared, so a control nested one level deeper or shallower fails
    // here even if its screen position is the same.
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), place);
    QCOMPARE(textOf(control), text);
    QCOMPARE(control->toolTip(), toolTip);
}

void LayoutTest::fontsAndColours_data() {
    QTest::addColumn<QString>("name");
    // The conversion assumes 96 pixels per inch: 8.25 × 96 / 72 = 11, and 12 × 96 / 72 = 16.
    QTest::addColumn<int>("pixelSize");  // Arial; 8.25 pt = 11 px, 9.75 pt = 13 px, 12 pt = 16 px
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("textColour");
    QTest::newRow("lblAyuda") << "lblAyuda" << 11 << true << QColor(255, 224, 192);
    QTest::newRow("lblCortar") << "lblCortar" << 11 << true << QColor(Qt::white);
    QTest::newRow("lblPegar") << "lblPegar" << 11 << true << QColor(Qt::white);
    QTest::newRow("mensaje(0)") << "mensaje(0)" << 16 << true << QColor(Qt::black);
    QTest::newRow("mensaje(1)") << "mensaje(1)" << 16 << true << QColor(Qt::white);
    QTest::newRow("mensaje(2)") << "mensaje(2)" << 16 << true << QColor(128, 128, 128);
    QTest::newRow("Label(1)") << "Label(1)" << 13 << false << QColor(0, 0, 128);
    QTest::newRow("Label(2)") << "Label(2)" << 11 << false << QColor(0, 0, 192);
    QTest::newRow("Label(9)") << "Label(9)" << 11 << false << QColor(0, 0, 128);
}

// Only labels are looked up, so a name that belongs to another widget kind fails the QVERIFY.
void LayoutTest::fontsAndColours() {
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QColor, textColour);
    FrmMain frm;
    auto* label = frm.findChild<QLabel*>(name);
    QVERIFY(label);
    // QFont::pixelSize returns -1 for a font sized in points, so these rows match only if the
    // window sets its label fonts in pixels.
    QCOMPARE(label->font().pixelSize(), pixelSize);
    QCOMPARE(label->font().bold(), bold);
    // WindowText is the palette role a label draws its text with.
    QCOMPARE(label->palette().color(QPalette::WindowText), textColour);
}

void LayoutTest::initialStates() {
    FrmMain frm;
    auto checked = [&](const char* name) { return frm.findChild<QAbstractButton*>(name)->isChecked(); };
    QVERIFY(checked("chkOrigen"));
    QVERIFY(!checked("chkCrc"));
    QVERIFY(!checked("chkDelete(0)"));
    QVERIFY(checked("CheckDest"));
    QVERIFY(!checked("chkDelete(1)"));
    QVERIFY(!checked("chkCrcJoin"));
    // Option1 and Option2 form a radio pair; the preset size starts selected.
    QVERIFY(checked("Option1"));
    QVERIFY(!checked("Option2"));
    QVERIFY(checked("des_sel"));
    QVERIFY(!checked("des_nue"));
    // The size box starts read-only, in step with the preset option. The large-file workflow
    // clicks Option2 before typing a size into it.
    QVERIFY(frm.findChild<QLineEdit*>("txtSegSize")->isReadOnly());
    QCOMPARE(frm.findChild<QLineEdit*>("txtSegSize")->alignment(), Qt::AlignCenter);
    // The window is never shown here, so isVisible would be false for every control. isHidden
    // reports only controls hidden explicitly, which is the state to check.
    for (const char* hidden : {"Txt_Folder", "cmdHecho", "des_nue", "des_sel"}) {
        QVERIFY2(frm.findChild<QWidget*>(hidden)->isHidden(), hidden);
    }
    for (const char* shown : {"btn_select", "caja1", "caja2", "caja3", "Fra_cortar"}) {
        QVERIFY2(!frm.findChild<QWidget*>(shown)->isHidden(), shown);
    }
    // The tiles' pictures start as the normal ones of the picture stores.
    QCOMPARE(frm.ImgCortar->pixmap().toImage(), frm.c1->pixmap().toImage());
    QCOMPARE(frm.ImgPegar->pixmap().toImage(), frm.p1->pixmap().toImage());
    // The normal and pressed pictures must differ, or the press-look checks in the main-screen
    // tests could not tell them apart.
    QVERIFY(frm.c1->pixmap().toImage() != frm.c2->pixmap().toImage());
    QVERIFY(frm.p1->pixmap().toImage() != frm.p2->pixmap().toImage());
    // These sizes agree with the geometry rows for ImgCortar, ImgPegar and Image1.
    QCOMPARE(frm.c1->pixmap().size(), QSize(48, 29));
    QCOMPARE(frm.p1->pixmap().size(), QSize(42, 29));
    QCOMPARE(frm.Image1->pixmap().size(), QSize(114, 132));
}

void LayoutTest::stackingOrder() {
    FrmMain frm;
    // Topmost first: a control listed earlier lies above one listed later.
    const QStringList topFirst{"Fra_destino", "caja3",      "caja2",      "caja1",
                               "Fra_pegar",   "Fra_cortar", "mensaje(0)", "mensaje(1)",
                               "mensaje(2)",  "Image1"};
    // Comparing neighbours is enough: for ten names the nine pairwise checks chain into one full
    // order.
    for (int i = 1; i < topFirst.size(); ++i) {
        QWidget* upper = frm.findChild<QWidget*>(topFirst[i - 1]);
        QWidget* lower = frm.findChild<QWidget*>(topFirst[i]);
        // A later sibling is painted above an earlier one, so the upper control must have the
        // larger index.
        QVERIFY2(indexAmongSiblings(upper) > indexAmongSiblings(lower),
                 qPrintable(topFirst[i - 1] + " above " + topFirst[i]));
    }
    // Within caja1 the picture is stacked above the caption.
    QVERIFY(indexAmongSiblings(frm.ImgCortar) > indexAmongSiblings(frm.lblCortar));
}

// The Q_OBJECT class lives in this .cpp file, so the moc output is included after the test entry.
ZELVO_QT_TEST_MAIN(LayoutTest)
#include "test_layout.moc"
