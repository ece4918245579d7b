// The keyboard reaches only what is in view: on the main screen and with each panel in view,
// Tab, Space and letters typed as real key events change nothing in a parked or covered panel,
// Tab walks every control of the panel in view and nothing else, and F1 opens the help in
// every state.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QWindow>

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
    QWidget* inView = nullptr;   // the panel in view; none on the main screen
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
        if (name == "main screen") return {{split, join, destination}, nullptr, {}, {}};
        if (name == "split panel") {
            return {{join, destination},
                    split,
                    {split->txt_newname, split->chkDelete0, split->chkCrc, split->chkOrigen,
                     split->txtSegSize},
                    {split->Option1, split->Option2}};
        }
        if (name == "join panel") {
            return {{split, destination},
                    join,
                    {join->CheckDest, join->chkDelete1, join->chkCrcJoin},
                    {}};
        }
        return {{split, join}, destination, {}, {destination->des_sel, destination->des_nue}};
    }

    FrmMain& window() { return *split_.window; }
    ModalAnswerer& answers() { return split_.answers; }

private:
    SplitSession split_;
};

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
        type(window, Qt::Key_Space);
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
    // The group is one stop; from it the arrow keys reach its other buttons.
    QVERIFY(groupStop);
    QSet<QWidget*> groupReached{groupStop};
    for (Qt::Key arrow : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
        groupStop->setFocus(Qt::TabFocusReason);
        type(window, arrow);
        if (expected.group.contains(qobject_cast<QRadioButton*>(focused()))) groupReached << focused();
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

ZELVO_QT_TEST_MAIN(KeyboardReachTest)
#include "test_keyboard_reach.moc"
