// The Qt window services: message boxes (title, text, icon, buttons, default button, answer),
// the main window's hide and show, the busy pointer, the folder browser and the options.
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "support/TempDir.h"
#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/SplitPanel.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using zelvo::test::ModalAnswerer;
using QtButtons = QList<QMessageBox::StandardButton>;

// Checks the window services reached through FrmMain::services(), each against a main window that
// is not shown: message boxes as displayed and answered, hiding and showing the window, the busy
// pointer, the folder browser and option reads from the panels' check boxes. Each modal is
// answered by a ModalAnswerer set up before the call that opens it; the answerer either presses a
// queued button or runs a callback on the box. The metatype declarations let the zelvo enums
// travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(zelvo::BoxButtons)
Q_DECLARE_METATYPE(zelvo::BoxIcon)
Q_DECLARE_METATYPE(zelvo::Answer)
Q_DECLARE_METATYPE(zelvo::EngineOption)

class WindowServicesTest : public QObject {
    Q_OBJECT
private slots:
    void messageBoxShowsExactlyWhatItIsGiven_data();
    void messageBoxShowsExactlyWhatItIsGiven();
    void hideAndShowTheMainWindow();
    void boxesCarryTheIconAndNeverBreakAPath();
    void busyPointerDoesNotStack();
    void browseForFolderUsesTheTitle();
    void optionsReadThePanelsCheckBoxes_data();
    void optionsReadThePanelsCheckBoxes();
};

void WindowServicesTest::messageBoxShowsExactlyWhatItIsGiven_data() {
    QTest::addColumn<BoxButtons>("buttons");
    QTest::addColumn<BoxIcon>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QMessageBox::StandardButton>("press");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QMessageBox::Icon>("shownIcon");
    QTest::addColumn<QtButtons>("shownButtons");
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    QTest::addColumn<Answer>("result");
    // Every yes/no box must show exactly these two buttons, compared in this order.
    const QtButtons yesNo{QMessageBox::Yes, QMessageBox::No};
    // CR LF in the given text is shown as LF, while a lone LF passes unchanged.
    QTest::newRow("stop box, CR LF breaks the line")
        << BoxButtons::ok << BoxIcon::critical << "  Morvane"
        << "Lo siento, NO puedo escribir en  /x !\r\nSegunda" << QMessageBox::Ok
        << "Lo siento, NO puedo escribir en  /x !\nSegunda" << QMessageBox::Critical
        << QtButtons{QMessageBox::Ok} << QMessageBox::Ok << Answer::ok;
    QTest::newRow("information box, LF alone")
        << BoxButtons::ok << BoxIcon::information << "  Morvane"
        << "Trabajo terminado.\nSe ha recreado el archivo original." << QMessageBox::Ok
        << "Trabajo terminado.\nSe ha recreado el archivo original." << QMessageBox::Information
        << QtButtons{QMessageBox::Ok} << QMessageBox::Ok << Answer::ok;
    QTest::newRow("question, Yes is default, answered Yes")
        << BoxButtons::yesNo << BoxIcon::question << " Confirme Operación"
        << "¿Desea cortar el archivo /a?" << QMessageBox::Yes << "¿Desea cortar el archivo /a?"
        << QMessageBox::Question << yesNo << QMessageBox::Yes << Answer::yes;
    // exclamation maps to Qt's Warning icon, and titles keep their leading blanks as given.
    QTest::newRow("exclamation, answered No")
        << BoxButtons::yesNo << BoxIcon::exclamation << " Morvane"
        << "Los cortes seran guardados en: /d/\r\n\r\nDesea continuar con la operación?"
        << QMessageBox::No << "Los cortes seran guardados en: /d/\n\nDesea continuar con la operación?"
        << QMessageBox::Warning << yesNo << QMessageBox::Yes << Answer::no;
    // Only yesNoDefaultNo makes No the default; the answer still follows the button pressed.
    QTest::newRow("question, No is default")
        << BoxButtons::yesNoDefaultNo << BoxIcon::question << "  Confirme Operación"
        << "¿Desea sobre-escribirlo?" << QMessageBox::Yes << "¿Desea sobre-escribirlo?"
        << QMessageBox::Question << yesNo << QMessageBox::No << Answer::yes;
    QTest::newRow("no icon") << BoxButtons::ok << BoxIcon::none << " Zelvo v3.1" << "Hola"
                             << QMessageBox::Ok << "Hola" << QMessageBox::NoIcon
                             << QtButtons{QMessageBox::Ok} << QMessageBox::Ok << Answer::ok;
}

void WindowServicesTest::messageBoxShowsExactlyWhatItIsGiven() {
    QFETCH(BoxButtons, buttons);
    QFETCH(BoxIcon, icon);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QMessageBox::StandardButton, press);
    QFETCH(QString, shownText);
    QFETCH(QMessageBox::Icon, shownIcon);
    QFETCH(QtButtons, shownButtons);
    QFETCH(QMessageBox::StandardButton, defaultButton);
    QFETCH(Answer, result);
    FrmMain frm;
    ModalAnswerer answerer;
    answerer.press(press);
    // Every row passes MessageKind::notice; the queued press answers the box before showMessage
    // returns.
    const Answer answer =
        frm.services().showMessage(MessageKind::notice, text.toStdString(), buttons, icon, title.toStdString());
    QCOMPARE(answer, result);
    // One call must show exactly one box.
    QCOMPARE(answerer.seen().size(), size_t(1));
    const auto& seen = answerer.seen()[0];
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, shownText);
    QCOMPARE(seen.icon, shownIcon);
    QCOMPARE(seen.buttons, shownButtons);
    QCOMPARE(seen.defaultButton, defaultButton);
}

// A box without an owner (as a command-line run shows them) has the program's icon; a line that
// holds a path fits the box whole, while a long line without one may still wrap.
void WindowServicesTest::boxesCarryTheIconAndNeverBreakAPath() {
    FrmMain frm;
    const QString path = "/home/usuario/Documentos/informes/mi_informe_final.bin.5";
    const QString line = "Lo siento, NO puedo hallar el archivo [" + path + "]";
    bool iconSet = false;
    int labelWidth = 0;
    int lineWidth = 0;
    ModalAnswerer answerer;
    // The callback reads the box before closing it. If Qt's message label is not found, both
    // widths stay 0 and the width check below fails.
    answerer.then([&](QWidget* modal) {
        iconSet = !modal->windowIcon().isNull();
        auto* label = modal->findChild<QLabel*>("qt_msgbox_label");
        if (label) {
            labelWidth = label->width();
            // horizontalAdvance gives the unwrapped width of the path line in the label's font.
            lineWidth = label->fontMetrics().horizontalAdvance(line);
        }
        // Clicking Ok closes the modal so that showMessage can return.
        static_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    frm.services().showMessage(MessageKind::notice, line.toStdString() + "\r\n\r\nLa operacion se cancelara ......",
                               BoxButtons::ok, BoxIcon::critical, "  Morvane");
    QVERIFY(iconSet);
    // The line must be wider than 400 pixels for the fit check to be meaningful.
    QVERIFY(lineWidth > 400);
    QVERIFY2(labelWidth >= lineWidth, qPrintable(QString("%1 < %2").arg(labelWidth).arg(lineWidth)));
}

void WindowServicesTest::hideAndShowTheMainWindow() {
    FrmMain frm;
    frm.show();
    // Waiting until the window is exposed means hiding acts on a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    frm.services().hideMainWindow();
    QVERIFY(!frm.isVisible());
    frm.services().showMainWindow();
    QVERIFY(frm.isVisible());
}

void WindowServicesTest::busyPointerDoesNotStack() {
    FrmMain frm;
    WindowServices& services = frm.services();
    // QApplication stacks override cursors, so two true calls must leave a single cursor that one
    // false clears; a second false must remove nothing more.
    services.setBusyPointer(true);
    services.setBusyPointer(true);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    services.setBusyPointer(false);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    services.setBusyPointer(false);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void WindowServicesTest::browseForFolderUsesTheTitle() {
    zelvo::test::TempDir folder;
    const QString folderPath = QString::fromStdString(folder.path().string());
    FrmMain frm;
    QString shownTitle;
    ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        shownTitle = modal->windowTitle();
        // The dialog is answered by typing the folder's path, and the path returned must match it
        // exactly.
        ModalAnswerer::typeIntoFileDialog(modal, folderPath);
    });
    const std::string chosen = frm.services().browseForFolder("Seleccione la carpeta DESTINO");
    QCOMPARE(QString::fromStdString(chosen), folderPath);
    QCOMPARE(shownTitle, QString("Seleccione la carpeta DESTINO"));
}

void WindowServicesTest::optionsReadThePanelsCheckBoxes_data() {
    QTest::addColumn<EngineOption>("option");
    QTest::addColumn<QString>("checkBox");
    QTest::newRow("chkCrc") << EngineOption::storeCrc << "chkCrc";
    QTest::newRow("CheckDest") << EngineOption::rebuildBesideParts << "CheckDest";
    QTest::newRow("chkCrcJoin") << EngineOption::checkCrc << "chkCrcJoin";
    QTest::newRow("chkDelete(1)") << EngineOption::deleteParts << "chkDelete(1)";
}

void WindowServicesTest::optionsReadThePanelsCheckBoxes() {
    QFETCH(EngineOption, option);
    QFETCH(QString, checkBox);
    FrmMain frm;
    // Looks up the check box by object name across all of the window's child panels.
    auto* box = frm.findChild<QCheckBox*>(checkBox);
    QVERIFY(box);
    // Toggling on, off and on again shows that option reads the box's current state on every call.
    for (bool state : {true, false, true}) {
        box->setChecked(state);
        QCOMPARE(frm.services().option(option), state);
    }
}

ZELVO_QT_TEST_MAIN(WindowServicesTest)
#include "test_window_services.moc"
