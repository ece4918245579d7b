// The main screen: set-up, the tiles' press and release with their nested event handling,
// the help box and F1, dragging by the bare background, and the two workflows' openings.
#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

#include "support/TempDir.h"
#include "window/DrawnLook.h"
#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/SplitPanel.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using zelvo::test::ModalAnswerer;
using zelvo::test::TempDir;

namespace {

const QColor kTile(0, 109, 170);
// A pressed tile draws its border in this colour, and the tests check for it during the press and
// its absence afterwards.
const QColor kLightBlue(145, 182, 255);

// Pixel (0,20) lies on the tile's left edge, about mid-height of its 53-pixel height, where the
// border is drawn.
QColor borderOf(PictureBox* tile) { return QColor(tile->surface().pixel(0, 20)); }

// QPixmap has no equality operator, so the pictures are compared pixel for pixel through QImage.
bool samePicture(const QLabel* a, const QLabel* b) {
    return a->pixmap().toImage() == b->pixmap().toImage();
}

// isVisible also needs the window itself to be shown, so this is meaningful only after
// showAndActivate. A mix of shown and hidden tiles fails both this check and tilesHidden.
bool tilesShown(const FrmMain& frm) {
    return frm.caja1->isVisible() && frm.caja2->isVisible() && frm.caja3->isVisible();
}

bool tilesHidden(const FrmMain& frm) {
    return !frm.caja1->isVisible() && !frm.caja2->isVisible() && !frm.caja3->isVisible();
}

}  // namespace

// init builds a fresh window for every test and cleanup destroys it. openUrl is a public slot
// because QDesktopServices calls the handler by its name.
class MainScreenTest : public QObject {
    Q_OBJECT
public slots:
    // Records each file URL the window asks to open, in place of starting a program.
    void openUrl(const QUrl& url) { openedUrls << url; }

private slots:
    void init();
    void cleanup();
    void setUpRunsItsStepsAndTimers();
    void quickClickStartsWorkflowDuringPressWait_data();
    void quickClickStartsWorkflowDuringPressWait();
    void heldPressKeepsPressedLookUntilReleaseElsewhere_data();
    void heldPressKeepsPressedLookUntilReleaseElsewhere();
    void choosingAFileOpensTheSplitPanel();
    void choosingAPart0OpensTheJoinPanel();
    void joinPanelComesBackAboveTilesWithEarlierChoice();
    void helpBoxOpensHelp_data();
    void helpBoxOpensHelp();
    void doubleClickOnHelpOpensItOnce_data();
    void doubleClickOnHelpOpensItOnce();
    void f1OpensHelpWithAnyModifier_data();
    void f1OpensHelpWithAnyModifier();
    void onlyLeftPressOnBareBackgroundDrags_data();
    void onlyLeftPressOnBareBackgroundDrags();

private:
    void showAndActivate();
    void expectMissingHelpBox(ModalAnswerer& answerer);

    // Recreated by init for each test function.
    std::unique_ptr<FrmMain> frm;
    QList<QUrl> openedUrls;
    // One folder serves the whole run, so files written by one test stay there for later ones.
    TempDir folder;
};

void MainScreenTest::init() {
    openedUrls.clear();
    // No browser is started by a test; the help page must also be absent beside the test.
    QDesktopServices::setUrlHandler("file", this, "openUrl");
    // The handler is installed before the window is built, so any file URL opened during
    // construction is caught too.
    frm = std::make_unique<FrmMain>();
}

void MainScreenTest::cleanup() {
    // The window goes first, so nothing it does while being destroyed can reach the real handler.
    frm.reset();
    QDesktopServices::unsetUrlHandler("file");
}

void MainScreenTest::showAndActivate() {
    frm->show();
    frm->activateWindow();
    // Mouse grabs and key presses reach the window only once it is active, so every interactive
    // test starts here.
    QVERIFY(QTest::qWaitForWindowActive(frm.get()));
}

void MainScreenTest::setUpRunsItsStepsAndTimers() {
    QStringList steps;
    // Both hooks replace real work. The lambda checks the state at the moment registration runs:
    // the paint timer is already running, the window is on top, and timer_reg has not started yet.
    // This fixes the order setUp must keep.
    frm->registerFileType = [&] {
        steps << "register";
        QVERIFY(frm->Timer_pinta->isActive());
        QVERIFY(frm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!frm->timer_reg->isActive());
    };
    QList<int> ticks;
    frm->shortcutTick = [&](int tick) {
        ticks << tick;
        // Returning true keeps ticking. Ticks 1 and 2 return true and tick 3 returns false, which
        // stops timer_reg; hence the expected list {1, 2, 3}.
        return tick < 3;
    };
    frm->setUp();
    QCOMPARE(steps, QStringList{"register"});
    // Rows 0 and 134 are the first and last of the 135-pixel height, so these pixels sample the
    // colours setUp paints along the top and bottom edges.
    QCOMPARE(QColor(frm->surface().pixel(10, 0)), QColor(255, 255, 0));
    QCOMPARE(QColor(frm->surface().pixel(10, 134)), QColor(255, 106, 0));
    // Both progress boxes show 0 %: black with white text.
    for (PictureBox* box : {frm->Fra_cortar->picProgress, frm->Fra_pegar->barra}) {
        QCOMPARE(QColor(box->surface().pixel(1, 12)), QColor(Qt::black));
        bool whiteText = false;
        for (int x = 3; x < 20; ++x)
            for (int y = 0; y < 13; ++y) whiteText |= qBlue(box->surface().pixel(x, y)) > 200;
        QVERIFY(whiteText);
    }
    QVERIFY(frm->timer_reg->isActive());
    QCOMPARE(frm->timer_reg->interval(), 2000);
    frm->timer_reg->setInterval(20);  // the ticks' numbering, without waiting 2 s for each
    // The timer is expected to stop itself after the third tick; five seconds is only a ceiling.
    QVERIFY(QTest::qWaitFor([&] { return !frm->timer_reg->isActive(); }, 5000));
    QCOMPARE(ticks, (QList<int>{1, 2, 3}));
}

void MainScreenTest::quickClickStartsWorkflowDuringPressWait_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<Qt::MouseButton>("button");
    // Between them the rows cover every part of both tiles and every mouse button, so any button
    // on any part must start the workflow.
    QTest::newRow("split tile, left") << "caja1" << Qt::LeftButton;
    QTest::newRow("split picture, right") << "ImgCortar" << Qt::RightButton;
    QTest::newRow("split caption, middle") << "lblCortar" << Qt::MiddleButton;
    QTest::newRow("join tile, right") << "caja2" << Qt::RightButton;
    QTest::newRow("join picture, middle") << "ImgPegar" << Qt::MiddleButton;
    QTest::newRow("join caption, left") << "lblPegar" << Qt::LeftButton;
}

// QTest::mousePress returns only once the press handler returns. That handler waits for the press
// animation, and during the wait the timer at 40 ms delivers the release, which opens the file
// dialog. The recorded order proves the dialog runs inside the press handling.
void MainScreenTest::quickClickStartsWorkflowDuringPressWait() {
    QFETCH(QString, part);
    QFETCH(Qt::MouseButton, button);
    showAndActivate();
    auto* pressed = frm->findChild<QWidget*>(part);
    QVERIFY(pressed);
    // The split tile is chosen by name: caja1, ImgCortar or lblCortar.
    const bool split = part == "caja1" || part.contains("Cortar");
    PictureBox* tile = split ? frm->caja1 : frm->caja2;
    QLabel* picture = split ? frm->ImgCortar : frm->ImgPegar;
    QLabel* normal = split ? frm->c1 : frm->p1;

    QStringList order;
    ModalAnswerer answerer;
    // When the dialog appears, the tiles are already hidden and the picture is back to normal.
    // Rejecting the dialog means no file is chosen.
    answerer.then([&](QWidget* dialog) {
        order << "file dialog";
        QVERIFY(tilesHidden(*frm));
        QVERIFY(samePicture(picture, normal));
        QCOMPARE(dialog->windowTitle(), QString("Abrir"));
        QMetaObject::invokeMethod(dialog, "reject");
    });
    QTimer::singleShot(40, [&] {
        order << "release";
        QTest::mouseRelease(pressed, button, {}, QPoint(5, 5));
    });
    QTest::mousePress(pressed, button, {}, QPoint(5, 5));
    order << "press handled";

    QCOMPARE(order, (QStringList{"release", "file dialog", "press handled"}));
    QCOMPARE(answerer.unexpected(), 0);
    // With no file chosen, the tiles return and the border loses its pressed colour.
    QVERIFY(tilesShown(*frm));  // no file chosen: back to the main screen
    QVERIFY(borderOf(tile) != kLightBlue);
}

void MainScreenTest::heldPressKeepsPressedLookUntilReleaseElsewhere_data() {
    QTest::addColumn<bool>("split");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("split, left") << true << Qt::LeftButton;
    QTest::newRow("join, right") << false << Qt::RightButton;
}

void MainScreenTest::heldPressKeepsPressedLookUntilReleaseElsewhere() {
    QFETCH(bool, split);
    QFETCH(Qt::MouseButton, button);
    showAndActivate();
    PictureBox* tile = split ? frm->caja1 : frm->caja2;
    QLabel* picture = split ? frm->ImgCortar : frm->ImgPegar;
    ModalAnswerer answerer;
    // Only a press is sent, and the 100 ms wait covers the press animation. The pressed picture
    // and the light-blue border must then hold with no dialog open yet.
    QTest::mousePress(tile, button, {}, QPoint(40, 20));
    QTest::qWait(100);  // well after the press animation's wait
    QVERIFY(samePicture(picture, split ? frm->c2 : frm->p2));
    QCOMPARE(borderOf(tile), kLightBlue);
    QVERIFY(answerer.seen().empty());
    QVERIFY(tilesShown(*frm));

    // The answer is queued before the release, because the release opens the dialog straight away.
    answerer.cancel();
    // Released far from the tile: the tile kept the mouse, so the release still counts.
    QTest::mouseRelease(tile, button, {}, QPoint(-100, 60));
    QVERIFY(answerer.waitUntilAnswered());
    // Exactly one modal must appear, and it must be the file dialog.
    QCOMPARE(answerer.seen().size(), size_t(1));
    QCOMPARE(answerer.seen()[0].className, QString("QFileDialog"));
    QVERIFY(samePicture(picture, split ? frm->c1 : frm->p1));
    QVERIFY(borderOf(tile) != kLightBlue);
}

void MainScreenTest::choosingAFileOpensTheSplitPanel() {
    const QString source = QString::fromStdString(folder.file("Mi Informe.doc"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("datos");
    file.close();
    showAndActivate();
    ModalAnswerer answerer;
    answerer.pickFile(source);
    // The click handler runs the dialog modally and returns after it closes. A pending count of 0
    // shows the queued pick was used.
    frm->cmd_cortar_Click();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(frm->txtSFName->text(), source);
    QCOMPARE(frm->windowTitle(), QString(" Cortar como"));
    // The suggested name replaces the blank with "_": "Mi Informe.doc" becomes "Mi_Informe.doc".
    QCOMPARE(frm->Fra_cortar->txt_newname->text(), QString("Mi_Informe.doc"));
    // Moving from y 280 to (0, 0) brings the split panel into view.
    QCOMPARE(frm->Fra_cortar->pos(), QPoint(0, 0));
    QVERIFY(frm->Fra_cortar->Option1->isChecked());
    QVERIFY(tilesHidden(*frm));
}

void MainScreenTest::choosingAPart0OpensTheJoinPanel() {
    const QString part0 = QString::fromStdString(folder.file("informe.doc.0"));
    QFile file(part0);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    showAndActivate();
    // The join bar is filled to 100 first, so the black pixel at (200, 12) later proves that
    // opening the panel redraws the bar at 0 %.
    std::int16_t full = 100;
    frm->services().drawProgressBox(full, ProgressBox::join);
    ModalAnswerer answerer;
    answerer.pickFile(part0);
    frm->cmd_pegar_Click();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(frm->txtSegfname->text(), part0);
    // Unlike the split panel, the join leaves the window's caption at rest.
    QCOMPARE(frm->windowTitle(), QString(FrmMain::captionAtRest));
    QCOMPARE(frm->Fra_pegar->pos(), QPoint(0, 0));
    QCOMPARE(QColor(frm->Fra_pegar->barra->surface().pixel(200, 12)), QColor(Qt::black));
    QVERIFY(tilesHidden(*frm));
}

void MainScreenTest::joinPanelComesBackAboveTilesWithEarlierChoice() {
    showAndActivate();
    // A path already in txtSegfname makes a cancelled dialog still open the join panel.
    frm->txtSegfname->setText("/datos/informe.doc.0");  // left by an earlier Cancel
    ModalAnswerer answerer;
    answerer.cancel();
    frm->cmd_pegar_Click();
    QCOMPARE(frm->Fra_pegar->pos(), QPoint(0, 0));
    QVERIFY(tilesHidden(*frm));

    frm->Fra_pegar->move(0, 400);
    frm->txtSegfname->clear();
    // Once the path is cleared and the tiles are restored, a cancelled dialog leaves the panel
    // where it was, at y 400, and the tiles stay shown.
    frm->muestraCajas();
    answerer.cancel();
    frm->cmd_pegar_Click();
    QCOMPARE(frm->Fra_pegar->pos(), QPoint(0, 400));
    QVERIFY(tilesShown(*frm));
}

// No help file exists beside the test program, so every way of opening help ends in this
// information box. The box must be the only modal seen.
void MainScreenTest::expectMissingHelpBox(ModalAnswerer& answerer) {
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.seen().size(), size_t(1));
    QCOMPARE(answerer.seen()[0].title, QString(" Morvane"));
    QVERIFY(answerer.seen()[0].text.startsWith("Al parecer ha borrado el archivo de ayuda...\n"));
    QCOMPARE(answerer.seen()[0].icon, QMessageBox::Information);
}

void MainScreenTest::helpBoxOpensHelp_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("opens");
    QTest::newRow("box, left") << "caja3" << Qt::LeftButton << true;
    QTest::newRow("box, right") << "caja3" << Qt::RightButton << true;
    QTest::newRow("caption, left click") << "lblAyuda" << Qt::LeftButton << true;
    // The caption reacts only to a left click, while the box behind it reacts to both buttons.
    QTest::newRow("caption, right click") << "lblAyuda" << Qt::RightButton << false;
}

void MainScreenTest::helpBoxOpensHelp() {
    QFETCH(QString, part);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, opens);
    showAndActivate();
    ModalAnswerer answerer;
    if (opens) answerer.press(QMessageBox::Ok);
    auto* target = frm->findChild<QWidget*>(part);
    // caja3 is 24 pixels high, and its caption starts 5 pixels down. So (40, 2) hits the bare box,
    // while (40, 8) falls inside the caption.
    const QPoint inside = part == "caja3" ? QPoint(40, 2) : QPoint(40, 8);
    QTest::mouseClick(target, button, {}, inside);
    if (opens) {
        expectMissingHelpBox(answerer);
    } else {
        // The wait gives a box time to appear before the test asserts that none did.
        QTest::qWait(300);
        QVERIFY(answerer.seen().empty());
    }
}

void MainScreenTest::doubleClickOnHelpOpensItOnce_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QPoint>("inside");
    QTest::newRow("box") << "caja3" << QPoint(40, 2);
    QTest::newRow("caption") << "lblAyuda" << QPoint(40, 8);
}

// The window system's order for a double click: press, release, then the second press as a
// double click and its release, which arrive while the first press animation waits.
void MainScreenTest::doubleClickOnHelpOpensItOnce() {
    QFETCH(QString, part);
    QFETCH(QPoint, inside);
    showAndActivate();
    ModalAnswerer answerer;
    answerer.press(QMessageBox::Ok);
    auto* target = frm->findChild<QWidget*>(part);
    // The double click and its release are timed to arrive during the first press animation's
    // wait.
    QTimer::singleShot(20, [&] {
        QTest::mouseDClick(target, Qt::LeftButton, {}, inside);
        QTest::mouseRelease(target, Qt::LeftButton, {}, inside);
    });
    QTest::mousePress(target, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(target, Qt::LeftButton, {}, inside);
    expectMissingHelpBox(answerer);
    QTest::qWait(300);  // long enough for a second press animation and its box
    QCOMPARE(answerer.seen().size(), size_t(1));
    QCOMPARE(answerer.unexpected(), 0);
}

void MainScreenTest::f1OpensHelpWithAnyModifier_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("panelInView");
    // The modifier rows show F1 works with any modifier held.
    QTest::newRow("F1") << Qt::KeyboardModifiers() << false;
    QTest::newRow("Shift+F1") << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+F1") << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("Alt+F1") << Qt::KeyboardModifiers(Qt::AltModifier) << false;
    QTest::newRow("F1, split panel in view") << Qt::KeyboardModifiers() << true;
}

void MainScreenTest::f1OpensHelpWithAnyModifier() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, panelInView);
    showAndActivate();
    QWidget* focus = frm.get();
    if (panelInView) {
        // The tiles are hidden and the split panel brought into view, so the key press starts from
        // the panel's line edit.
        frm->ocultaCajas();
        frm->Fra_cortar->move(0, 0);
        frm->Fra_cortar->txt_newname->setFocus();
        focus = frm->Fra_cortar->txt_newname;
    }
    ModalAnswerer answerer;
    answerer.press(QMessageBox::Ok);
    QTest::keyClick(focus, Qt::Key_F1, modifiers);
    expectMissingHelpBox(answerer);
    // F1 must open help without typing anything into the focused edit.
    if (panelInView) QVERIFY(frm->Fra_cortar->txt_newname->text().isEmpty());
}

void MainScreenTest::onlyLeftPressOnBareBackgroundDrags_data() {
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("moves");
    // Point (260, 6) is above the tiles, which start at y 15. Point (50, 60) is on Image1, and
    // (180, 120) is on the caption labels. Only a left press on bare background may move the
    // window.
    QTest::newRow("background, left") << QPoint(260, 6) << Qt::LeftButton << true;
    QTest::newRow("background, right") << QPoint(260, 6) << Qt::RightButton << false;
    QTest::newRow("picture, left") << QPoint(50, 60) << Qt::LeftButton << false;
    QTest::newRow("title text, left") << QPoint(180, 120) << Qt::LeftButton << false;
}

void MainScreenTest::onlyLeftPressOnBareBackgroundDrags() {
    QFETCH(QPoint, where);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, moves);
    showAndActivate();
    const QPoint before = frm->pos();
    QTest::mousePress(frm.get(), button, {}, where);
    QTest::mouseMove(frm.get(), where + QPoint(30, 20));
    QTest::mouseRelease(frm.get(), button, {}, where + QPoint(30, 20));
    // The short wait lets the window system apply the move before the position is read.
    QTest::qWait(50);
    if (moves) {
        // The window moves by exactly the mouse's offset of (30, 20).
        QCOMPARE(frm->pos(), before + QPoint(30, 20));
    } else {
        QCOMPARE(frm->pos(), before);
    }
}

// The Q_OBJECT class is defined in this .cpp file, so its moc output is included after the test
// entry.
ZELVO_QT_TEST_MAIN(MainScreenTest)
#include "test_main_screen.moc"
