// What a screen reader finds in the window, through Qt's accessibility: every drawn control with
// a name (its caption) and a role (button, progress bar), the plain controls without a text of
// their own named after the label beside them, and the press action of a drawn button doing
// what a click does.
#include <QAccessible>
#include <QTest>

#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/SplitPanel.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/PanelTestKit.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using namespace zelvo::test;

class ScreenReadersTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlHasANameAndARole_data();
    void everyControlHasANameAndARole();
    void pressActionClicksTheTile();
    void chosenPart0IsNamed();
};

void ScreenReadersTest::everyControlHasANameAndARole_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    auto row = [](const char* control, const char* name, QAccessible::Role role) {
        QTest::newRow(control) << QString(control) << QString(name) << int(role);
    };
    const QAccessible::Role button = QAccessible::Button;
    row("caja1", "CORTAR", button);
    row("caja2", "PEGAR", button);
    row("caja3", "HELP", button);
    row("lblInitialize", "Metele Zelvo", button);
    row("b_Xcancelar", "Cancelar", button);
    row("pegar", "Pegar Archivos", button);
    row("b_Xcancelar2", "Cancelar", button);
    row("btn_select", "Seleccionar Carpeta Destino", button);
    row("cmdHecho", "Continuar...", button);
    row("picProgress", "Progreso del corte", QAccessible::ProgressBar);
    row("barra", "Progreso de la unión", QAccessible::ProgressBar);
    row("chkOrigen", "Origen=Destino", QAccessible::CheckBox);
    row("chkDelete(0)", "Borrar fuente", QAccessible::CheckBox);
    row("chkCrc", "Generar CRC", QAccessible::CheckBox);
    row("CheckDest", "Origen = Destino", QAccessible::CheckBox);
    row("chkDelete(1)", "Borrar fuentes", QAccessible::CheckBox);
    row("chkCrcJoin", "Check   CRC", QAccessible::CheckBox);
    row("Option1", "1.38 Mb.", QAccessible::RadioButton);
    row("Option2", "Otro tamaño en Mb.", QAccessible::RadioButton);
    row("txtSegSize", "Tamaño de las partes en Mb.", QAccessible::EditableText);
    row("txt_newname", "Nombre de las partes", QAccessible::EditableText);
    row("Txt_Folder", "Nombre de la carpeta nueva", QAccessible::EditableText);
    row("des_sel", "Copiar las partes en la carpeta seleccionada.", QAccessible::RadioButton);
}

void ScreenReadersTest::everyControlHasANameAndARole() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    FrmMain frm;
    QWidget* widget = frm.findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(reader);
    QCOMPARE(reader->text(QAccessible::Name).trimmed(), name);
    QCOMPARE(int(reader->role()), role);
}

// A screen reader's "press" on the CORTAR tile opens the file dialog, as a click does.
void ScreenReadersTest::pressActionClicksTheTile() {
    auto window = openMainWindow();
    QVERIFY(window);
    QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(window->caja1);
    QVERIFY(tile && tile->actionInterface());
    QVERIFY(tile->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    ModalAnswerer answers;
    answers.cancel();
    tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.seen().at(0).className, QString("QFileDialog"));
    QVERIFY(window->caja1->isVisible());
}

// The join panel says which part 0 it joins: the label above the progress box, the whole path
// for a screen reader and in the tool-tip, the middle left out where it does not fit.
void ScreenReadersTest::chosenPart0IsNamed() {
    TempDir temp;
    const std::string folder = temp.folder("una carpeta con un nombre muy largo para el panel de pegar");
    const std::string part0 = folder + "/informe.bin.0";
    writeFile(part0, {'x'});
    auto window = openMainWindow();
    QVERIFY(window);
    ModalAnswerer answers;
    answers.pickFile(QString::fromStdString(part0));
    window->cmd_pegar->click();
    QVERIFY(answers.waitUntilAnswered());
    QLabel* shown = window->Fra_pegar->lblPart0;
    QVERIFY(shown->isVisible());
    QVERIFY(shown->text().endsWith("informe.bin.0"));
    QVERIFY(shown->text().contains(QChar(0x2026)));
    QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->width());
    QCOMPARE(shown->toolTip(), QString::fromStdString(part0));
    QCOMPARE(QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name), QString::fromStdString(part0));
}

ZELVO_QT_TEST_MAIN(ScreenReadersTest)
#include "test_screen_readers.moc"
