// The keyboard reaches only what is in view, and every action from it: on the main screen and
// with each panel in view, Tab, Space and letters typed as real key events change nothing in a
// parked or covered panel, Tab walks every control of the panel in view (the drawn buttons and
// the tiles included) and nothing else, left to right and top to bottom, Escape is the panel's
// "Cancelar" (the destination panel steps back), each flow runs to its end without the mouse,
// and F1 opens the help in every state.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <filesystem>

#include "window/DestinationPanel.h"
#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/SplitPanel.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/PanelTestKit.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

// What a panel's controls hold: the ticks and selections of its buttons and the texts of its
// text boxes, by control name.
QMap<QString, QString> stateOf(QWidget* panel) {
    QMap<QString, QString> state;
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
        state[button->objectName()] = button->isChecked() ? "on" : "off";
    }
    for (QLineEdit* box : panel->findChildren<QLineEdit*>()) state[box->objectName()] = box->text();
    return state;
}

// A key typed on the keyboard: it goes through the window system to whatever has the focus.
void type(FrmMain& window, Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }

QWidget* focused() { return QApplication::focusWidget(); }

// The state the test brings the window into, with what must then be reachable.
struct Scene {
    QList<QWidget*> outOfView;   // panels parked or covered
    QWidget* inView = nullptr;   // the panel in view; the window itself on the main screen
    QSet<QWidget*> tabStops;     // every control Tab must reach (a group of option buttons is one
                                 // stop, its buttons are then reached with the arrow keys)
    QList<QRadioButton*> group;  // that group, when the panel has one
};

// A source file and the window with nothing yet in view; scene() brings in what a row names.
class Stage {
public:
    bool open(const QString& name) {
        if (!split_.open(2'000'000)) return false;
        FrmMain& w = window();
        if (name == "split panel") return true;
        if (name == "destination panel") {
            click(split_.panel().chkOrigen);
            split_.answers.pickFile(QString::fromStdString(split_.temp.path()));
            click(split_.panel().lblInitialize);
            return split_.answers.waitUntilAnswered() && reactivate(w);
        }
        click(split_.panel().b_Xcancelar);  // back to the main screen
        if (name == "main screen") return reactivate(w);
        const std::string part0 = split_.temp.file("datos.0");
        writeFile(part0, {'x'});
        split_.answers.pickFile(QString::fromStdString(part0));
        w.cmd_pegar->click();
        return split_.answers.waitUntilAnswered() && reactivate(w);
    }

    Scene scene(const QString& name) {
        FrmMain& w = window();
        SplitPanel* split = w.Fra_cortar;
        JoinPanel* join = w.Fra_pegar;
        DestinationPanel* destination = w.Fra_destino;
        if (name == "main screen") return {{split, join, destination}, &w, {w.caja1, w.caja2, w.caja3}, {}};
        if (name == "split panel") {
            return {{join, destination},
                    split,
                    {split->txt_newname, split->chkDelete0, split->chkCrc, split->chkOrigen,
                     split->txtSegSize, split->lblInitialize, split->b_Xcancelar},
                    {split->Option1, split->Option2}};
        }
        if (name == "join panel") {
            return {{split, destination},
                    join,
                    {join->CheckDest, join->chkDelete1, join->chkCrcJoin, join->pegar, join->b_Xcancelar2},
                    {}};
        }
        return {{split, join},
                destination,
                {destination->btn_select, destination->cmdHecho},
                {destination->des_sel, destination->des_nue}};
    }

    FrmMain& window() { return *split_.window; }
    ModalAnswerer& answers() { return split_.answers; }

private:
    SplitSession split_;
};

QString focusedName() { return focused() ? focused()->objectName() : QString("(none)"); }

// Tab until target has the focus; false after ten presses.
bool tabTo(FrmMain& window, QWidget* target) {
    for (int press = 0; press < 10 && focused() != target; ++press) type(window, Qt::Key_Tab);
    return focused() == target;
}

void addScenes() {
    QTest::addColumn<QString>("scene");
    for (const char* name : {"main screen", "split panel", "join panel", "destination panel"}) {
        QTest::newRow(name) << name;
    }
}

}  // namespace

class KeyboardReachTest : public QObject {
    Q_OBJECT
private slots:
    void keysChangeNothingOutOfView_data() { addScenes(); }
    void keysChangeNothingOutOfView();
    void tabWalksEveryControlInViewAndNothingElse_data() { addScenes(); }
    void tabWalksEveryControlInViewAndNothingElse();
    void f1OpensHelpInEveryState_data() { addScenes(); }
    void f1OpensHelpInEveryState();
    void tabOrderIsLeftToRightTopToBottom_data();
    void tabOrderIsLeftToRightTopToBottom();
    void escapeIsCancelOrBack_data() { addScenes(); }
    void escapeIsCancelOrBack();
    void keyboardAloneSplitsAndJoins();
    void keyboardAloneSplitsIntoANewFolder();
};

void KeyboardReachTest::keysChangeNothingOutOfView() {
    QFETCH(QString, scene);
    Stage stage;
    QVERIFY(stage.open(scene));
    const Scene expected = stage.scene(scene);
    FrmMain& window = stage.window();
    QList<QMap<QString, QString>> before;
    for (QWidget* panel : expected.outOfView) before << stateOf(panel);
    for (int round = 0; round < 12; ++round) {
        type(window, Qt::Key_Tab);
        // Space on a drawn button or a tile is a click: its work is not what this test is about.
        if (!qobject_cast<PictureBox*>(focused())) type(window, Qt::Key_Space);
        for (Qt::Key letter : {Qt::Key_A, Qt::Key_Z}) type(window, letter);
        if (focused()) QVERIFY(expected.inView && expected.inView->isAncestorOf(focused()));
    }
    for (qsizetype i = 0; i < expected.outOfView.size(); ++i) {
        QCOMPARE(stateOf(expected.outOfView[i]), before[i]);
    }
    QCOMPARE(stage.answers().unexpected(), 0);
}

void KeyboardReachTest::tabWalksEveryControlInViewAndNothingElse() {
    QFETCH(QString, scene);
    Stage stage;
    QVERIFY(stage.open(scene));
    const Scene expected = stage.scene(scene);
    FrmMain& window = stage.window();
    QSet<QWidget*> reached;
    QWidget* groupStop = nullptr;
    for (int step = 0; step < 30; ++step) {
        type(window, Qt::Key_Tab);
        QWidget* focus = focused();
        if (!focus) continue;
        QVERIFY2(expected.inView && expected.inView->isAncestorOf(focus),
                 qPrintable(focus->objectName() + " took the focus"));
        if (expected.group.contains(qobject_cast<QRadioButton*>(focus))) {
            groupStop = focus;
        } else {
            reached << focus;
        }
    }
    QCOMPARE(reached, expected.tabStops);
    if (expected.group.isEmpty()) {
        QVERIFY(!groupStop);
        return;
    }
    // The group is one stop; from it the arrow keys select its other buttons (the focus may
    // move on from there: "Crear nueva carpeta..." hands it to the name box).
    QVERIFY(groupStop);
    QSet<QWidget*> groupReached{groupStop};
    for (Qt::Key arrow : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
        groupStop->setFocus(Qt::TabFocusReason);
        type(window, arrow);
        for (QRadioButton* button : expected.group) {
            if (button->isChecked()) groupReached << button;
        }
    }
    QCOMPARE(groupReached.size(), expected.group.size());
}

void KeyboardReachTest::f1OpensHelpInEveryState() {
    QFETCH(QString, scene);
    Stage stage;
    QVERIFY(stage.open(scene));
    ModalAnswerer& answers = stage.answers();
    const std::size_t before = answers.seen().size();
    answers.press(QMessageBox::Ok);
    type(stage.window(), Qt::Key_F1);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.seen().size(), before + 1);
    // No help page lies beside the tests: the box that says so is the help's answer.
    QVERIFY(answers.seen().back().text.startsWith("Al parecer ha borrado el archivo de ayuda..."));
}

void KeyboardReachTest::tabOrderIsLeftToRightTopToBottom_data() {
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("main screen") << "main screen" << QStringList{"caja1", "caja2", "caja3"};
    QTest::newRow("split panel") << "split panel"
                                 << QStringList{"txt_newname", "Option1", "txtSegSize", "chkOrigen", "chkDelete(0)",
                                                "chkCrc", "lblInitialize", "b_Xcancelar"};
    QTest::newRow("join panel") << "join panel"
                                << QStringList{"CheckDest", "chkDelete(1)", "chkCrcJoin", "pegar", "b_Xcancelar2"};
    QTest::newRow("destination panel") << "destination panel" << QStringList{"btn_select", "des_sel", "cmdHecho"};
}

// From the first stop, Tab visits the others in order and comes back round; Shift+Tab goes
// the other way.
void KeyboardReachTest::tabOrderIsLeftToRightTopToBottom() {
    QFETCH(QString, scene);
    QFETCH(QStringList, order);
    Stage stage;
    QVERIFY(stage.open(scene));
    FrmMain& window = stage.window();
    window.findChild<QWidget*>(order.first())->setFocus(Qt::TabFocusReason);
    QStringList walked{focusedName()};
    for (qsizetype step = 0; step < order.size(); ++step) {
        type(window, Qt::Key_Tab);
        walked << focusedName();
    }
    QCOMPARE(walked, order + QStringList{order.first()});
    type(window, Qt::Key_Backtab);
    QCOMPARE(focusedName(), order.last());
}

void KeyboardReachTest::escapeIsCancelOrBack() {
    QFETCH(QString, scene);
    Stage stage;
    QVERIFY(stage.open(scene));
    FrmMain& window = stage.window();
    const QString captionBefore = window.windowTitle();
    type(window, Qt::Key_Escape);
    const QList<QWidget*> tiles{window.caja1, window.caja2, window.caja3};
    if (scene == "destination panel") {
        // Back to the split panel as it was before "Metele Zelvo", ready to start again.
        QCOMPARE(window.Fra_destino->pos().y(), 467);
        QCOMPARE(window.Fra_cortar->pos(), QPoint(0, 0));
        QVERIFY(window.Fra_cortar->isEnabled());
        QVERIFY(window.Fra_cortar->lblInitialize->isEnabled());
        QCOMPARE(window.windowTitle(), QString(" Cortar como"));
        QCOMPARE(focused(), window.Fra_cortar->lblInitialize);
        for (QWidget* tile : tiles) QVERIFY(!tile->isVisible());
        return;
    }
    for (QWidget* tile : tiles) QVERIFY(tile->isVisible());
    QVERIFY(!window.Fra_cortar->isEnabled());
    QVERIFY(!window.Fra_pegar->isEnabled());
    if (scene == "main screen") {
        QCOMPARE(window.windowTitle(), captionBefore);
        return;
    }
    QCOMPARE(window.windowTitle(), QString("  Zelvo v3.1"));
    QWidget* panel = scene == "split panel" ? static_cast<QWidget*>(window.Fra_cortar) : window.Fra_pegar;
    QCOMPARE(panel->pos(), QPoint(0, 400));
    QVERIFY(tiles.contains(focused()));
}

// Main screen -> split -> confirmation -> report, then -> join -> report, with keys alone in the
// window (Tab, Space, Enter) and Enter in the boxes; the file dialogs are Qt's own.
void KeyboardReachTest::keyboardAloneSplitsAndJoins() {
    TempDir temp;
    const std::string source = temp.file("datos.bin");
    const std::vector<std::uint8_t> bytes = randomBytes(3'000'000, 7);
    writeFile(source, bytes);
    auto window = openMainWindow();
    QVERIFY(window);
    ModalAnswerer answers;

    QVERIFY(tabTo(*window, window->caja1));
    answers.pickFile(QString::fromStdString(source));
    type(*window, Qt::Key_Space);
    QVERIFY(answers.waitUntilAnswered());
    QVERIFY(reactivate(*window));
    SplitPanel* split = window->Fra_cortar;
    QCOMPARE(split->pos(), QPoint(0, 0));
    QCOMPARE(focused(), split->txt_newname);
    for (int step = 0; step < 6; ++step) type(*window, Qt::Key_Tab);
    QCOMPARE(focused(), split->lblInitialize);
    answers.pressEnter().pressEnter();  // "Desea continuar...?" Yes; the report
    type(*window, Qt::Key_Return);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.unexpected(), 0);
    QVERIFY(answers.seen().back().text.endsWith("Archivo cortado en 3 Partes."));
    QCOMPARE(split->pos().y(), 400);

    std::filesystem::rename(source, temp.file("original.bin"));
    QVERIFY(reactivate(*window));
    QCOMPARE(focused(), window->caja1);
    type(*window, Qt::Key_Tab);
    QCOMPARE(focused(), window->caja2);
    answers.pickFile(QString::fromStdString(source + ".0"));
    type(*window, Qt::Key_Return);
    QVERIFY(answers.waitUntilAnswered());
    QVERIFY(reactivate(*window));
    QCOMPARE(window->Fra_pegar->pos(), QPoint(0, 0));
    QCOMPARE(focused(), window->Fra_pegar->pegar);
    answers.pressEnter();  // the report
    type(*window, Qt::Key_Space);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.unexpected(), 0);
    QCOMPARE(answers.seen().back().text, QString("Trabajo terminado.\nSe ha recreado el archivo original."));
    QVERIFY(readFile(source) == bytes);
}

// "Origen=Destino " unticked with Space, a folder chosen in the browser, "Crear nueva
// carpeta..." chosen with an arrow key (the name box then has the focus), the name typed,
// "Continuar..." with Enter.
void KeyboardReachTest::keyboardAloneSplitsIntoANewFolder() {
    SplitSession split;
    QVERIFY(split.open(3'000'000));
    FrmMain& window = *split.window;
    SplitPanel& panel = split.panel();
    DestinationPanel* destination = window.Fra_destino;
    QVERIFY(tabTo(window, panel.chkOrigen));
    type(window, Qt::Key_Space);
    QVERIFY(!panel.chkOrigen->isChecked());
    QVERIFY(tabTo(window, panel.lblInitialize));
    const std::string folder = split.temp.folder("destino");
    split.answers.pickFile(QString::fromStdString(folder));
    type(window, Qt::Key_Return);
    QVERIFY(split.answers.waitUntilAnswered());
    QVERIFY(reactivate(window));
    QCOMPARE(focused(), destination->cmdHecho);
    QVERIFY(tabTo(window, destination->des_sel));
    type(window, Qt::Key_Down);
    QVERIFY(destination->des_nue->isChecked());
    QTRY_COMPARE(focused(), destination->Txt_Folder);
    for (char letter : std::string("Nueva")) QTest::keyClick(window.windowHandle(), letter);
    QCOMPARE(destination->Txt_Folder->text(), QString("Nueva"));
    type(window, Qt::Key_Tab);
    QCOMPARE(focused(), destination->cmdHecho);
    split.answers.pressEnter().pressEnter();
    type(window, Qt::Key_Return);
    QVERIFY(split.answers.waitUntilAnswered());
    QCOMPARE(split.answers.unexpected(), 0);
    QVERIFY(split.answers.seen().back().text.endsWith("Archivo cortado en 3 Partes."));
    QCOMPARE(fileLength(folder + "/nueva/datos.bin.2"), 3'000'000LL - 2 * 1'447'034LL);
}

ZELVO_QT_TEST_MAIN(KeyboardReachTest)
#include "test_keyboard_reach.moc"
