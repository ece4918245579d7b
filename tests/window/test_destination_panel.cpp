// The destination panel end to end in the real window: the folder browser brought in by
// "Metele Zelvo", the chosen folder, a new folder in it, its name box's keys, giving up, and
// "Continuar..." handing over to the split.
#include <filesystem>
#include <functional>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QRadioButton>
#include <QTest>

#include "engine/shared_values.h"
#include "window/DestinationPanel.h"
#include "window/FrmMain.h"
#include "window/SplitPanel.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/PanelTestKit.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using namespace zelvo::test;

Q_DECLARE_METATYPE(std::function<void(QLineEdit*)>)

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QString questionFor(const std::string& folder) {
    return q("Los cortes seran guardados en: " + folder + "\n\nDesea continuar con la operación?");
}

// Opens the split panel on a 2,000,000-byte source with "Origen=Destino " off; "Metele Zelvo"
// then brings in the destination panel and its folder browser.
bool openWithoutOrigin(SplitSession& split, unsigned seed = 1) {
    if (!split.open(2'000'000, seed)) return false;
    click(split.panel().chkOrigen);
    return !split.panel().chkOrigen->isChecked();
}

// Opens the destination panel over a split without "Origen=Destino ", chooses the session's
// temporary folder in the browser and switches to a new folder: the name box is then shown.
bool openNewFolderBox(SplitSession& split) {
    if (!openWithoutOrigin(split)) return false;
    FrmMain* window = split.window.get();
    split.answers.pickFile(q(split.temp.path().string()));
    click(window->Fra_cortar->lblInitialize);
    if (!split.answers.waitUntilAnswered() || !reactivate(*window)) return false;
    click(window->Fra_destino->des_nue);
    return true;
}

// Chooses chosen in the browser that "Metele Zelvo" brings in, switches to a new folder and
// types typed into its name box.
bool typeNewFolderName(SplitSession& split, const std::string& chosen, const QString& typed) {
    FrmMain* window = split.window.get();
    split.answers.pickFile(q(chosen));
    click(window->Fra_cortar->lblInitialize);
    if (!split.answers.waitUntilAnswered() || !reactivate(*window)) return false;
    DestinationPanel* panel = window->Fra_destino;
    click(panel->des_nue);
    if (!panel->Txt_Folder->isVisible() || !panel->Txt_Folder->hasFocus()) return false;
    QTest::keyClicks(panel->Txt_Folder, typed);
    return true;
}

// What giving up the split setup leaves: both panels parked at 400 and the main screen.
void checkGivenUp(FrmMain& window) {
    QCOMPARE(window.Fra_cortar->pos(), QPoint(0, 400));
    QCOMPARE(window.Fra_destino->pos(), QPoint(0, 400));
    for (QWidget* tile : {window.caja1, window.caja2, window.caja3}) QVERIFY(tile->isVisible());
    QCOMPARE(window.windowTitle(), QString(" Zelvo v3.1"));
    QCOMPARE(window.txtSFName->text(), QString());
    QCOMPARE(window.Fra_cortar->txt_newname->text(), QString());
    QVERIFY(window.Fra_cortar->lblInitialize->isEnabledTo(window.Fra_cortar));
    QVERIFY(!window.Fra_cortar->isEnabled());
    QVERIFY(!window.Fra_destino->isEnabled());
    QCOMPARE(window.Fra_cortar->Label3->text(), QString("Metele Zelvo"));
    QVERIFY(!cancelRequested);
}

void checkGiveUpQuestion(const SeenModal& box) {
    QCOMPARE(box.text, QString("¿Desea cancelar la operación?"));
    QCOMPARE(box.title, QString(" Morvane"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.defaultButton, QMessageBox::No);
}

}  // namespace

class DestinationPanelTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void copyIntoTheChosenFolder();
    void newFolderInTheChosenFolder_data();
    void newFolderInTheChosenFolder();
    void existingNewFolderWithoutWriteAccessIsRefused();
    void newFolderIsMadeOnlyOnceTheSplitIsConfirmed();
    void cancelledBrowserAskedAgainThenGivenUp();
    void unwritableFolderGivenUpTwice();
    void folderNameKeys_data();
    void folderNameKeys();
    void switchingBackToTheChosenFolderEmptiesTheName();
};

void DestinationPanelTest::init() {
    cancelRequested = false;
}

void DestinationPanelTest::copyIntoTheChosenFolder() {
    SplitSession split;
    QVERIFY(openWithoutOrigin(split));
    TempDir& temp = split.temp;
    FrmMain* window = split.window.get();
    ModalAnswerer& answers = split.answers;
    const std::string target = temp.folder("destino");
    DestinationPanel* panel = window->Fra_destino;
    const std::string firstChoice = temp.folder("otra");
    answers.pickFile(q(firstChoice));
    click(window->Fra_cortar->lblInitialize);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.seen().back().title, QString("Seleccione la carpeta DESTINO"));
    QCOMPARE(q(window->Fra_destino->chosenFolder()), q(firstChoice));
    // A new click on the button's caption asks again and replaces the folder.
    answers.pickFile(q(target));
    click(panel->lblselect);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(panel->pos(), window->Fra_cortar->pos());
    QCOMPARE(panel->pos(), QPoint(0, 0));
    QCOMPARE(window->windowTitle(), QString("  Zelvo v3.1"));
    for (QWidget* shown : {static_cast<QWidget*>(panel->des_sel), static_cast<QWidget*>(panel->des_nue),
                           static_cast<QWidget*>(panel->cmdHecho), static_cast<QWidget*>(panel->btn_select)})
        QVERIFY(shown->isVisible());
    QVERIFY(panel->des_sel->isChecked());
    QVERIFY(!panel->Txt_Folder->isVisible());
    QCOMPARE(q(window->Fra_destino->chosenFolder()), q(target));

    answers.press(QMessageBox::Yes).press(QMessageBox::Ok);
    click(panel->lblHecho);  // the caption continues too
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.unexpected(), 0);
    QCOMPARE(answers.seen().at(answers.seen().size() - 2).text, questionFor(target));
    QCOMPARE(fileLength(target + "/datos.bin.1"), 2'000'000LL - 1447034);
    QCOMPARE(panel->pos(), QPoint(0, 467));
    QVERIFY(!panel->des_sel->isVisible() && !panel->des_nue->isVisible());
    QVERIFY(panel->cmdHecho->isVisible() && panel->btn_select->isVisible());
    QCOMPARE(window->Fra_cortar->pos(), QPoint(0, 400));
    QCOMPARE(window->windowTitle(), QString(" Zelvo v3.1"));
}

void DestinationPanelTest::newFolderInTheChosenFolder_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing");  // what is already there under the name: "", "folder", "file"
    QTest::addColumn<QString>("partsIn");  // below the chosen folder; "/" alone: the folder itself
    QTest::addColumn<bool>("warned");
    QTest::newRow("new folder, lower case") << "Partes" << "" << "/partes" << false;
    QTest::newRow("name already a folder: that folder") << "Partes" << "folder" << "/partes" << false;
    QTest::newRow("name already a file: the chosen folder with a separator")
        << "Partes" << "file" << "/" << false;
    QTest::newRow("no name: a warning, the chosen folder") << "" << "" << "" << true;
    QTest::newRow("only letters typed get in") << "Mis 2 Partes!" << "" << "/mispartes" << false;
}

void DestinationPanelTest::newFolderInTheChosenFolder() {
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(QString, partsIn);
    QFETCH(bool, warned);
    SplitSession split;
    QVERIFY(openWithoutOrigin(split, 2));
    TempDir& temp = split.temp;
    FrmMain* window = split.window.get();
    ModalAnswerer& answers = split.answers;
    const std::string chosen = temp.folder("destino");
    if (existing == "folder") temp.folder("destino/partes");
    if (existing == "file") writeFile(temp.file("destino/partes"), {'x'});
    DestinationPanel* panel = window->Fra_destino;
    QVERIFY(typeNewFolderName(split, chosen, typed));
    if (warned) answers.press(QMessageBox::Ok);
    answers.press(QMessageBox::Yes).press(QMessageBox::Ok);
    const std::size_t before = answers.seen().size();
    click(panel->cmdHecho);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.unexpected(), 0);

    if (warned) {
        const SeenModal& warning = answers.seen().at(before);
        QCOMPARE(warning.text, QString("No ingreso nombre de la carpeta a crear...\n\nUsare la carpeta seleccionada!"));
        QCOMPARE(warning.title, QString(" Morvane"));
        QCOMPARE(warning.icon, QMessageBox::Warning);
    }
    const std::string folder = chosen + partsIn.toStdString();
    QCOMPARE(answers.seen().at(answers.seen().size() - 2).text, questionFor(folder));
    QCOMPARE(readFile(folder + (folder.ends_with('/') ? "" : "/") + "datos.bin.1"),
             std::vector<std::uint8_t>(split.bytes.begin() + 1447034, split.bytes.end()));
    if (existing == "file") QCOMPARE(readFile(temp.file("destino/partes")), std::vector<std::uint8_t>{'x'});
    QVERIFY(!panel->Txt_Folder->isVisible());
    QCOMPARE(panel->Txt_Folder->text(), QString());
    QVERIFY(panel->des_sel->isChecked());
}

// The question names the new folder before it exists; No leaves nothing behind.
void DestinationPanelTest::newFolderIsMadeOnlyOnceTheSplitIsConfirmed() {
    SplitSession split;
    QVERIFY(openWithoutOrigin(split, 3));
    const std::string chosen = split.temp.folder("destino");
    QVERIFY(typeNewFolderName(split, chosen, "Nueva"));
    bool existedWhenAsked = true;
    pressAfter(split.answers, QMessageBox::No,
               [&] { existedWhenAsked = std::filesystem::exists(chosen + "/nueva"); });
    click(split.window->Fra_destino->cmdHecho);
    QVERIFY(split.answers.waitUntilAnswered());
    QCOMPARE(split.answers.unexpected(), 0);
    QCOMPARE(split.answers.seen().back().text, questionFor(chosen + "/nueva"));
    QVERIFY(!existedWhenAsked);
    QVERIFY(!std::filesystem::exists(chosen + "/nueva"));
    QVERIFY(std::filesystem::is_empty(chosen));
}

// An existing folder named as the new one is used only after the split driver's write test:
// without write access the split is refused and nothing is written anywhere.
void DestinationPanelTest::existingNewFolderWithoutWriteAccessIsRefused() {
    SplitSession split;
    QVERIFY(openWithoutOrigin(split, 2));
    TempDir& temp = split.temp;
    const std::string chosen = temp.folder("destino");
    const std::string named = temp.folder("destino/partes");
    LockedFolder lock(named);
    if (!lock.active()) QSKIP("this user can write into any folder");
    QVERIFY(typeNewFolderName(split, chosen, "Partes"));
    split.answers.press(QMessageBox::Ok);
    click(split.window->Fra_destino->cmdHecho);
    QVERIFY(split.answers.waitUntilAnswered());
    QCOMPARE(split.answers.unexpected(), 0);
    const SeenModal& refusal = split.answers.seen().back();
    QCOMPARE(refusal.text, QString::fromStdString("Lo siento, NO puedo escribir en  " + named + " !"));
    QCOMPARE(refusal.icon, QMessageBox::Critical);
    QVERIFY(std::filesystem::is_empty(named));
    QCOMPARE(std::distance(std::filesystem::directory_iterator(chosen),
                           std::filesystem::directory_iterator()),
             1);
    QCOMPARE(split.window->Fra_cortar->pos(), QPoint(0, 400));
    QVERIFY(split.window->caja1->isVisible());
    QCOMPARE(split.window->windowTitle(), QString(" Zelvo v3.1"));
}

void DestinationPanelTest::cancelledBrowserAskedAgainThenGivenUp() {
    SplitSession split;
    QVERIFY(openWithoutOrigin(split));
    TempDir& temp = split.temp;
    FrmMain* window = split.window.get();
    ModalAnswerer& answers = split.answers;
    answers.cancel().press(QMessageBox::No).cancel().press(QMessageBox::Yes);
    click(window->Fra_cortar->lblInitialize);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.unexpected(), 0);
    const auto& seen = answers.seen();
    QCOMPARE(seen.size(), std::size_t(5));  // file dialog, browser, question, browser, question
    QCOMPARE(seen[1].className, QString("QFileDialog"));
    checkGiveUpQuestion(seen[2]);
    QCOMPARE(seen[3].className, QString("QFileDialog"));
    checkGiveUpQuestion(seen[4]);
    checkGivenUp(*window);
    QCOMPARE(fileLength(temp.file("datos.bin.0")), -1LL);
}

void DestinationPanelTest::unwritableFolderGivenUpTwice() {
    SplitSession split;
    QVERIFY(openWithoutOrigin(split));
    TempDir& temp = split.temp;
    FrmMain* window = split.window.get();
    ModalAnswerer& answers = split.answers;
    const std::string locked = temp.folder("bloqueada");
    LockedFolder lock(locked);
    if (!lock.active()) QSKIP("this system cannot make a folder refuse new files");
    answers.pickFile(q(locked)).press(QMessageBox::Yes).press(QMessageBox::Yes);
    click(window->Fra_cortar->lblInitialize);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.unexpected(), 0);
    const auto& seen = answers.seen();
    QCOMPARE(seen.size(), std::size_t(4));
    QCOMPARE(seen[2].text, QString("No tiene acceso de escritura a esa ruta !\n\n¿Desea cancelar la operacion?"));
    QCOMPARE(seen[2].title, QString("  Morvane"));
    checkGiveUpQuestion(seen[3]);
    checkGivenUp(*window);
}

void DestinationPanelTest::folderNameKeys_data() {
    using Keys = std::function<void(QLineEdit*)>;
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caretAfter");
    // Each character as the keyboard sends it: its key (Latin-1 keys carry the upper-case code)
    // and its text; keyClicks knows only ASCII.
    auto type = [](const QString& chars) {
        return Keys([chars](QLineEdit* box) {
            for (QChar c : chars) {
                const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
                QTest::sendKeyEvent(QTest::Press, box, key, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, box, key, QString(c), Qt::NoModifier);
            }
        });
    };
    // Text composed with a dead key or an input method, committed at once.
    auto compose = [](const QString& committed) {
        return Keys([committed](QLineEdit* box) {
            QInputMethodEvent event;
            event.setCommitString(committed);
            QCoreApplication::sendEvent(box, &event);
        });
    };
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        return Keys([key, modifiers](QLineEdit* box) { QTest::keyClick(box, key, modifiers); });
    };
    QTest::newRow("a1 b-c leaves abc") << "" << 0 << type("a1 b-c") << "abc" << 3;
    QTest::newRow("accents, digits, punctuation swallowed") << "" << 0 << type("ñé9._/\\") << "" << 0;
    QTest::newRow("composed accent swallowed") << "Canci" << 5 << compose("ó") << "Canci" << 5;
    QTest::newRow("composed text keeps only its letters")
        << "ad" << 1 << compose("é1/../Bc") << "aBcd" << 3;
    QTest::newRow("letters go in at the caret") << "ad" << 1 << type("BC") << "aBCd" << 3;
    QTest::newRow("Backspace after the third of five")
        << "abcde" << 3 << press(Qt::Key_Backspace) << "abde" << 2;
    QTest::newRow("Backspace after the first") << "abcde" << 1 << press(Qt::Key_Backspace) << "bcde" << 0;
    QTest::newRow("Backspace at the start") << "abcde" << 0 << press(Qt::Key_Backspace) << "abcde" << 0;
    QTest::newRow("Backspace with a selection removes one character")
        << "abcde" << -1 << press(Qt::Key_Backspace) << "abce" << 3;
    QTest::newRow("Enter swallowed") << "abc" << 3 << press(Qt::Key_Return) << "abc" << 3;
    QTest::newRow("Ctrl+V pastes nothing") << "abc" << 3 << press(Qt::Key_V, Qt::ControlModifier) << "abc" << 3;
    QTest::newRow("Shift+Insert pastes nothing")
        << "abc" << 3 << press(Qt::Key_Insert, Qt::ShiftModifier) << "abc" << 3;
    QTest::newRow("arrows still move the caret") << "abc" << 3 << press(Qt::Key_Left) << "abc" << 2;
}

void DestinationPanelTest::folderNameKeys() {
    using Keys = std::function<void(QLineEdit*)>;
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(Keys, keys);
    QFETCH(QString, text);
    QFETCH(int, caretAfter);
    SplitSession split;
    QVERIFY(openNewFolderBox(split));
    DestinationPanel* panel = split.window->Fra_destino;
    QVERIFY(panel->Txt_Folder->hasFocus());

    QGuiApplication::clipboard()->setText("../fuera");
    panel->Txt_Folder->setText(start);
    if (caret >= 0) {
        panel->Txt_Folder->setCursorPosition(caret);
    } else {
        panel->Txt_Folder->setSelection(1, 3);  // "bcd" selected, caret after it
    }
    keys(panel->Txt_Folder);
    QCOMPARE(panel->Txt_Folder->text(), text);
    QCOMPARE(panel->Txt_Folder->cursorPosition(), caretAfter);
}

void DestinationPanelTest::switchingBackToTheChosenFolderEmptiesTheName() {
    SplitSession split;
    QVERIFY(openNewFolderBox(split));
    DestinationPanel* panel = split.window->Fra_destino;
    QTest::keyClicks(panel->Txt_Folder, "abc");
    click(panel->des_sel);
    QVERIFY(!panel->Txt_Folder->isVisible());
    QCOMPARE(panel->Txt_Folder->text(), QString());
    click(panel->des_nue);
    QVERIFY(panel->Txt_Folder->isVisible());
    QCOMPARE(panel->Txt_Folder->text(), QString());
}

ZELVO_QT_TEST_MAIN(DestinationPanelTest)

#include "test_destination_panel.moc"
