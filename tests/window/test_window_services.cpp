// The Qt window services: message boxes (title, text, icon, buttons, default button, answer),
// the main window's hide and show, the busy pointer, the folder browser and the options.
#include <QCheckBox>
#include <QFileDialog>

#include "support/TempDir.h"
#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/SplitPanel.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using zelvo::test::ModalAnswerer;
using Buttons = QList<QMessageBox::StandardButton>;

Q_DECLARE_METATYPE(zelvo::MsgButtons)
Q_DECLARE_METATYPE(zelvo::MsgIcon)
Q_DECLARE_METATYPE(zelvo::MsgResult)
Q_DECLARE_METATYPE(zelvo::EngineOption)

class WindowServicesTest : public QObject {
    Q_OBJECT
private slots:
    void messageBoxShowsExactlyWhatItIsGiven_data();
    void messageBoxShowsExactlyWhatItIsGiven();
    void hideAndShowTheMainWindow();
    void busyPointerDoesNotStack();
    void browseForFolderUsesTheTitle();
    void optionsReadThePanelsCheckBoxes_data();
    void optionsReadThePanelsCheckBoxes();
};

void WindowServicesTest::messageBoxShowsExactlyWhatItIsGiven_data() {
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QMessageBox::StandardButton>("press");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QMessageBox::Icon>("shownIcon");
    QTest::addColumn<Buttons>("shownButtons");
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    QTest::addColumn<MsgResult>("result");
    const Buttons yesNo{QMessageBox::Yes, QMessageBox::No};
    QTest::newRow("stop box, CR LF breaks the line")
        << MsgButtons::Ok << MsgIcon::Critical << "  Morvane"
        << "Lo siento, NO puedo escribir en  /x !\r\nSegunda" << QMessageBox::Ok
        << "Lo siento, NO puedo escribir en  /x !\nSegunda" << QMessageBox::Critical
        << Buttons{QMessageBox::Ok} << QMessageBox::Ok << MsgResult::Ok;
    QTest::newRow("information box, LF alone")
        << MsgButtons::Ok << MsgIcon::Information << "  Morvane"
        << "Trabajo terminado.\nSe ha recreado el archivo original." << QMessageBox::Ok
        << "Trabajo terminado.\nSe ha recreado el archivo original." << QMessageBox::Information
        << Buttons{QMessageBox::Ok} << QMessageBox::Ok << MsgResult::Ok;
    QTest::newRow("question, Yes is default, answered Yes")
        << MsgButtons::YesNo << MsgIcon::Question << " Confirme Operación"
        << "¿Desea cortar el archivo /a?" << QMessageBox::Yes << "¿Desea cortar el archivo /a?"
        << QMessageBox::Question << yesNo << QMessageBox::Yes << MsgResult::Yes;
    QTest::newRow("exclamation, answered No")
        << MsgButtons::YesNo << MsgIcon::Exclamation << " Morvane"
        << "Los cortes seran guardados en: /d/\r\n\r\nDesea continuar con la operación?"
        << QMessageBox::No << "Los cortes seran guardados en: /d/\n\nDesea continuar con la operación?"
        << QMessageBox::Warning << yesNo << QMessageBox::Yes << MsgResult::No;
    QTest::newRow("question, No is default")
        << MsgButtons::YesNoDefaultNo << MsgIcon::Question << "  Confirme Operación"
        << "¿Desea sobre-escribirlo?" << QMessageBox::Yes << "¿Desea sobre-escribirlo?"
        << QMessageBox::Question << yesNo << QMessageBox::No << MsgResult::Yes;
    QTest::newRow("no icon") << MsgButtons::Ok << MsgIcon::None << " Zelvo v3.1" << "Hola"
                             << QMessageBox::Ok << "Hola" << QMessageBox::NoIcon
                             << Buttons{QMessageBox::Ok} << QMessageBox::Ok << MsgResult::Ok;
}

void WindowServicesTest::messageBoxShowsExactlyWhatItIsGiven() {
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgIcon, icon);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QMessageBox::StandardButton, press);
    QFETCH(QString, shownText);
    QFETCH(QMessageBox::Icon, shownIcon);
    QFETCH(Buttons, shownButtons);
    QFETCH(QMessageBox::StandardButton, defaultButton);
    QFETCH(MsgResult, result);
    FrmMain frm;
    ModalAnswerer answerer;
    answerer.press(press);
    const MsgResult answer =
        frm.services().showMessage(text.toStdString(), buttons, icon, title.toStdString());
    QCOMPARE(answer, result);
    QCOMPARE(answerer.seen().size(), size_t(1));
    const auto& seen = answerer.seen()[0];
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, shownText);
    QCOMPARE(seen.icon, shownIcon);
    QCOMPARE(seen.buttons, shownButtons);
    QCOMPARE(seen.defaultButton, defaultButton);
}

void WindowServicesTest::hideAndShowTheMainWindow() {
    FrmMain frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    frm.services().hideMainWindow();
    QVERIFY(!frm.isVisible());
    frm.services().showMainWindow();
    QVERIFY(frm.isVisible());
}

void WindowServicesTest::busyPointerDoesNotStack() {
    FrmMain frm;
    WindowServices& services = frm.services();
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
        ModalAnswerer::typeIntoFileDialog(modal, folderPath);
    });
    const std::string chosen = frm.services().browseForFolder("Seleccione la carpeta DESTINO");
    QCOMPARE(QString::fromStdString(chosen), folderPath);
    QCOMPARE(shownTitle, QString("Seleccione la carpeta DESTINO"));
}

void WindowServicesTest::optionsReadThePanelsCheckBoxes_data() {
    QTest::addColumn<EngineOption>("option");
    QTest::addColumn<QString>("checkBox");
    QTest::newRow("chkCrc") << EngineOption::chkCrc << "chkCrc";
    QTest::newRow("CheckDest") << EngineOption::CheckDest << "CheckDest";
    QTest::newRow("chkCrcJoin") << EngineOption::chkCrcJoin << "chkCrcJoin";
    QTest::newRow("chkDelete(1)") << EngineOption::chkDelete1 << "chkDelete(1)";
}

void WindowServicesTest::optionsReadThePanelsCheckBoxes() {
    QFETCH(EngineOption, option);
    QFETCH(QString, checkBox);
    FrmMain frm;
    auto* box = frm.findChild<QCheckBox*>(checkBox);
    QVERIFY(box);
    for (bool state : {true, false, true}) {
        box->setChecked(state);
        QCOMPARE(frm.services().option(option), state);
    }
}

ZELVO_QT_TEST_MAIN(WindowServicesTest)
#include "test_window_services.moc"
