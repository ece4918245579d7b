// The join workflow end to end in the real window: the PEGAR tile, the open dialog for part 0,
// the join panel's three options, "Pegar Archivos", the report, Cancel and the panel's reset, on
// part sets cut into temporary folders.
#include <QTest>

#include <filesystem>

#include "engine/recovery.h"
#include "engine/split.h"
#include "engine/texts.h"
#include "support/JoinInProgress.h"
#include "support/ScriptedServices.h"
#include "engine/shared_values.h"
#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/PanelTestKit.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// 1,000,000 bytes per part, so the 3,200,000-byte source in PartSet gives three full parts, 0 to
// 2, and a last part 3 of 200,000 bytes.
constexpr std::int32_t kPartSize = 1'000'000;

// Cuts source into parts of kPartSize bytes in folder, named after the source's own name;
// true when the engine reported success.
bool cutPartSet(const std::string& source, const std::string& folder, const std::string& name,
                bool crc) {
    // Only the storeCrc option is set on a fresh ScriptedServices; when it is true the set records
    // the CRC-32 that the CRC tests below rely on.
    ScriptedServices services;
    services.options[EngineOption::storeCrc] = crc;
    return SplitFile(services, {source, folder + "/", name, kPartSize}).good();
}

// A part set of datos.bin (3,200,000 bytes: parts 0 to 3) in the folder "partes", and the
// window that joins it.
struct PartSet {
    // Keep temp first: members are set up in declaration order, and parts and part0 are built from
    // the folder that temp hands out.
    TempDir temp;
    std::vector<std::uint8_t> bytes = randomBytes(3'200'000, 21);
    std::string parts = temp.folder("partes");
    std::string part0 = parts + "/datos.bin.0";

    // The source is written into its own "origen" folder, so the file the join rebuilds as
    // "partes/datos.bin" never meets the original.
    bool cut(bool crc) {
        const std::string source = temp.folder("origen") + "/datos.bin";
        writeFile(source, bytes);
        return cutPartSet(source, parts, "datos.bin", crc);
    }
    // Only the first and last parts are checked; fileLength gives -1 for a file that is not there,
    // so a deleted part fails the "> 0" test.
    bool partsThere() const { return fileLength(part0) > 0 && fileLength(parts + "/datos.bin.3") > 0; }

    std::unique_ptr<FrmMain> window;
    // Answers are queued before the action that opens the boxes, and they are used in queue order;
    // waitUntilAnswered is true once all of them have been used.
    ModalAnswerer answers;

    // Cuts the set, opens the main window and the join panel on part 0, through the hidden
    // button the PEGAR tile presses; false when any step failed.
    bool open(bool crc) {
        // If the cut fails, no window is opened, because || stops at the first true operand.
        if (!cut(crc) || !(window = openMainWindow())) return false;
        // The open dialog appears inside the click, so the pick must already be queued when the
        // click runs.
        answers.pickFile(q(part0));
        window->cmd_pegar->click();
        // At (0, 0) the panel is in view; checkJoinPanelReset expects (0, 400) for a parked panel.
        return answers.waitUntilAnswered() && window->Fra_pegar->pos() == QPoint(0, 0);
    }
};

// The join panel's state between joins: parked, options at their defaults, no path.
void checkJoinPanelReset(FrmMain& window) {
    JoinPanel* panel = window.Fra_pegar;
    // After a join the panel is parked at (0, 400), not left at the (0, 140) seen when the open
    // dialog was cancelled.
    QCOMPARE(panel->pos(), QPoint(0, 400));
    QCOMPARE(window.txtSegfname->text(), QString());
    QVERIFY(panel->CheckDest->isChecked());
    QVERIFY(!panel->chkDelete1->isChecked());
    QVERIFY(!panel->chkCrcJoin->isChecked());
    QVERIFY(panel->pegar->isEnabledTo(panel));
    QVERIFY(!panel->isEnabled());
    for (QWidget* tile : {window.caja1, window.caja2, window.caja3}) QVERIFY(tile->isVisible());
    // The reset leaves the caption the join set while it ran.
    QCOMPARE(window.windowTitle(), QString("  Zelvo v3.1"));
}

}  // namespace

// QtTest runs the private slots in declaration order and calls init before each one; the _data
// slots supply rows for the slot with the same name.
class JoinWorkflowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void typicalJoinNextToTheParts();
    void fileDialogCancelledBringsTheTilesBack();
    void joinOptions_data();
    void joinOptions();
    void optionsAreReadWhenTheEngineNeedsThem();
    void failedJoinIsReportedAndThePanelReset();
    void damagedSetKeepsItsPartsThoughDeletionIsTicked();
    void vanishedPartIsNamedAndEnterNeverCancels();
    void doubleClickJoinsOnce_data();
    void doubleClickJoinsOnce();
    void missingPartWithRecoveryFilesIsRepairedOnYes_data();
    void missingPartWithRecoveryFilesIsRepairedOnYes();
    void cancelDuringJoinStopsAfterTheCurrentChunk();
    void cancelOnIdlePanelKeepsThePathAndDoesNotStopTheNextJoin();
};

void JoinWorkflowTest::init() {
    // cancelRequested is shared by the engine and the window, and a cancel on an idle panel leaves
    // it set (see the last test), so each test starts with it cleared.
    cancelRequested = false;
}

void JoinWorkflowTest::typicalJoinNextToTheParts() {
    PartSet set;
    QVERIFY(set.cut(false));
    set.window = openMainWindow();
    FrmMain* window = set.window.get();
    QVERIFY(window);
    JoinPanel* panel = window->Fra_pegar;
    ModalAnswerer& answers = set.answers;
    answers.pickFile(q(set.part0));
    // Clicking the caja2 tile opens the same dialog as cmd_pegar. The dialog title "Abrir" is
    // checked next.
    click(window->caja2);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.seen().at(0).title, QString("Abrir"));
    QCOMPARE(panel->pos(), QPoint(0, 0));
    for (QWidget* tile : {window->caja1, window->caja2, window->caja3}) QVERIFY(!tile->isVisible());
    QCOMPARE(window->windowTitle(), QString(" Zelvo v3.1"));
    QCOMPARE(window->txtSegfname->text(), q(set.part0));

    const std::string rebuilt = set.parts + "/datos.bin";
    bool pegarDisabledWhileJoining = false;
    QString captionWhileJoining;
    // OnceWhen runs its action once, when the condition first holds. The action here samples the
    // panel while the copy is running.
    OnceWhen duringCopy([&] { return bytesJoinedSoFar(set.parts) >= 0; }, [&] {
        pegarDisabledWhileJoining = !panel->pegar->isEnabled();
        captionWhileJoining = window->windowTitle();
    });
    // Queued before the click: the report box appears only at the end of the join.
    answers.press(QMessageBox::Ok);
    click(panel->pegar);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.unexpected(), 0);
    QVERIFY(duringCopy.done());
    QVERIFY(pegarDisabledWhileJoining);
    QCOMPARE(captionWhileJoining, QString("  Zelvo v3.1"));

    const SeenModal& report = answers.seen().back();
    QCOMPARE(report.text, QString("Trabajo terminado.\nSe ha recreado el archivo original."));
    QCOMPARE(report.icon, QMessageBox::Information);
    QCOMPARE(report.title, QString("  Morvane"));
    // CheckDest is ticked by default, so the file is rebuilt in the parts folder under the
    // source's own name.
    QVERIFY(readFile(rebuilt) == set.bytes);
    // chkDelete1 starts unticked, so the first and last parts stay.
    QVERIFY(set.partsThere());
    checkJoinPanelReset(*window);
}

void JoinWorkflowTest::fileDialogCancelledBringsTheTilesBack() {
    auto window = openMainWindow();
    QVERIFY(window);
    ModalAnswerer answers;
    answers.cancel();
    click(window->caja2);
    QVERIFY(answers.waitUntilAnswered());
    for (QWidget* tile : {window->caja1, window->caja2, window->caja3}) QVERIFY(tile->isVisible());
    // A cancelled dialog leaves the panel at (0, 140): neither in view at (0, 0) nor parked at (0,
    // 400). It also leaves no path in txtSegfname.
    QCOMPARE(window->Fra_pegar->pos(), QPoint(0, 140));
    QCOMPARE(window->windowTitle(), QString(" Zelvo v3.1"));
    QCOMPARE(window->txtSegfname->text(), QString());
}

void JoinWorkflowTest::joinOptions_data() {
    QTest::addColumn<bool>("nextToParts");  // CheckDest
    QTest::addColumn<bool>("checkCrc");     // chkCrcJoin, on a set cut with a CRC-32
    QTest::addColumn<bool>("deleteParts");  // chkDelete(1)
    QTest::newRow("next to the parts") << true << false << false;
    QTest::newRow("into a chosen folder") << false << false << false;
    QTest::newRow("CRC checked") << true << true << false;
    QTest::newRow("parts deleted") << true << false << true;
    QTest::newRow("all three into a chosen folder") << false << true << true;
}

void JoinWorkflowTest::joinOptions() {
    QFETCH(bool, nextToParts);
    QFETCH(bool, checkCrc);
    QFETCH(bool, deleteParts);
    PartSet set;
    QVERIFY(set.open(checkCrc));
    FrmMain* window = set.window.get();
    JoinPanel* panel = window->Fra_pegar;
    ModalAnswerer& answers = set.answers;
    const std::string target = nextToParts ? set.parts : set.temp.folder("destino");
    if (!nextToParts) click(panel->CheckDest);
    if (checkCrc) click(panel->chkCrcJoin);
    if (deleteParts) click(panel->chkDelete1);
    // The order of the queued answers matters: first the folder dialog, then the report's Ok.
    if (!nextToParts) answers.pickFile(q(target));
    answers.press(QMessageBox::Ok);
    click(panel->Label1);  // the caption starts it too
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.unexpected(), 0);
    QCOMPARE(answers.seen().back().text, QString("Trabajo terminado.\nSe ha recreado el archivo original."));
    QVERIFY(readFile(target + "/datos.bin") == set.bytes);
    // With deletion ticked the first and last parts are gone; otherwise both remain.
    QCOMPARE(set.partsThere(), !deleteParts);
    checkJoinPanelReset(*window);
}

void JoinWorkflowTest::optionsAreReadWhenTheEngineNeedsThem() {
    PartSet set;
    QVERIFY(set.open(false));
    FrmMain* window = set.window.get();
    JoinPanel* panel = window->Fra_pegar;
    ModalAnswerer& answers = set.answers;
    // "Borrar fuentes " ticked only while the copy runs still counts: it is read at the end.
    OnceWhen duringCopy([&] { return bytesJoinedSoFar(set.parts) >= 0; },
                        [&] { panel->chkDelete1->setChecked(true); });
    answers.press(QMessageBox::Ok);
    click(panel->pegar);
    QVERIFY(answers.waitUntilAnswered());
    QVERIFY(duringCopy.done());
    QVERIFY(readFile(set.parts + "/datos.bin") == set.bytes);
    QVERIFY(!set.partsThere());
    checkJoinPanelReset(*window);
}

void JoinWorkflowTest::doubleClickJoinsOnce_data() {
    QTest::addColumn<bool>("onCaption");
    QTest::newRow("button") << false;
    QTest::newRow("caption") << true;
}

// The window system's order for a double click: press, release, then the second press as a
// double click and its release, which arrive while the first click's press animation waits.
// The second click starts no join of its own, so no refusal follows the report.
void JoinWorkflowTest::doubleClickJoinsOnce() {
    QFETCH(bool, onCaption);
    PartSet set;
    QVERIFY(set.open(false));
    JoinPanel* panel = set.window->Fra_pegar;
    // The cast gives the two branches of the conditional one common type, QWidget*.
    QWidget* target = onCaption ? static_cast<QWidget*>(panel->Label1) : panel->pegar;
    const QPoint middle = target->rect().center();
    // The 20 ms timer is armed before the first press, so the double click and its release arrive
    // while the first click is still being handled.
    QTimer::singleShot(20, [&] {
        QTest::mouseDClick(target, Qt::LeftButton, {}, middle);
        QTest::mouseRelease(target, Qt::LeftButton, {}, middle);
    });
    set.answers.press(QMessageBox::Ok);
    QTest::mousePress(target, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(target, Qt::LeftButton, {}, middle);
    QVERIFY(set.answers.waitUntilAnswered());
    QCOMPARE(set.answers.unexpected(), 0);
    // Exactly two boxes: a second join would have added a box of its own.
    QCOMPARE(set.answers.seen().size(), std::size_t{2});  // the file dialog and the report
    QCOMPARE(set.answers.seen().back().text,
             QString("Trabajo terminado.\nSe ha recreado el archivo original."));
    QVERIFY(readFile(set.parts + "/datos.bin") == set.bytes);
    checkJoinPanelReset(*set.window);
}

// Three bytes changed in part 3 of a set that records a CRC-32, "Borrar fuentes " ticked and
// "Check   CRC" left as it is: the check runs all the same before any part goes.
void JoinWorkflowTest::damagedSetKeepsItsPartsThoughDeletionIsTicked() {
    PartSet set;
    QVERIFY(set.cut(true));
    const std::string part3 = set.parts + "/datos.bin.3";
    std::vector<std::uint8_t> damaged = readFile(part3);
    // XOR with 0xff inverts every bit of bytes 100 to 102. The length stays the same, so only the
    // CRC-32 check can catch the damage.
    for (int i = 100; i < 103; ++i) damaged[i] ^= 0xff;
    writeFile(part3, damaged);
    set.window = openMainWindow();
    QVERIFY(set.window);
    set.answers.pickFile(q(set.part0));
    set.window->cmd_pegar->click();
    QVERIFY(set.answers.waitUntilAnswered());
    JoinPanel* panel = set.window->Fra_pegar;
    // Ticked by hand; "Check   CRC" (chkCrcJoin) is confirmed unticked on the next lines.
    click(panel->chkDelete1);
    QVERIFY(panel->chkDelete1->isChecked());
    QVERIFY(!panel->chkCrcJoin->isChecked());
    set.answers.press(QMessageBox::Ok);
    click(panel->pegar);
    QVERIFY(set.answers.waitUntilAnswered());
    QCOMPARE(set.answers.unexpected(), 0);
    const SeenModal& report = set.answers.seen().back();
    // The engine text uses "\r\n"; the box shows "\n", so the expected text is converted before
    // the comparison.
    QCOMPARE(report.text, QString(texts::kCrcMismatch).replace("\r\n", "\n"));
    QCOMPARE(report.icon, QMessageBox::Critical);
    QVERIFY(set.partsThere());
    // Part 1 is still its full 1,000,000 bytes, and fileLength -1 on the next line shows that no
    // rebuilt file was left behind.
    QCOMPARE(fileLength(set.parts + "/datos.bin.1"), 1'000'000LL);
    QCOMPARE(fileLength(set.parts + "/datos.bin"), -1LL);
    checkJoinPanelReset(*set.window);
}

// The last part taken away while the first ones are copied: the prompts name it, and Enter on
// each box (two prompts, then the question, whose default is No) keeps asking, cycle after
// cycle; the part put back, the next Enter lets the join finish.
void JoinWorkflowTest::vanishedPartIsNamedAndEnterNeverCancels() {
    PartSet set;
    QVERIFY(set.open(false));
    const std::string last = set.parts + "/datos.bin.3";
    // The part is moved to a file outside the parts folder, so the join cannot find it until it is
    // renamed back.
    const std::string aside = set.temp.file("aparte");
    OnceWhen duringCopy([&] { return bytesJoinedSoFar(set.parts) >= 0; },
                        [&] { std::filesystem::rename(last, aside); });
    ModalAnswerer& answers = set.answers;
    // The boxes, in order, are seen[1..7]: prompts at 1 and 2, the question at 3, prompts at 4 and
    // 5, the question again at 6, and the report at 7. These five Enters answer boxes 1 to 5.
    for (int box = 0; box < 5; ++box) answers.pressEnter();
    // This handles box 6, the second question: the part is put back first, then Return picks the
    // default No, and with the part present the join goes on.
    answers.then([&](QWidget* modal) {
        std::filesystem::rename(aside, last);
        QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
    });
    answers.pressEnter();  // the report
    click(set.window->Fra_pegar->pegar);
    // Seven boxes and a full copy take longer, so the wait is raised to 20000 ms.
    QVERIFY(answers.waitUntilAnswered(20000));
    QCOMPARE(answers.unexpected(), 0);
    const std::vector<SeenModal>& seen = answers.seen();
    QCOMPARE(seen.size(), std::size_t{1 + 7});  // the file dialog, then the boxes
    // Each prompt and question names the missing part's full path in square brackets.
    const QString named = "[" + q(last) + "]";
    for (std::size_t box : {1, 2, 4, 5}) {
        QVERIFY2(seen[box].text.startsWith("Coloque el CD o el Diskette"), qPrintable(seen[box].text));
        QVERIFY(seen[box].text.contains(named));
    }
    for (std::size_t box : {3, 6}) {
        QVERIFY(seen[box].text.startsWith("Lo siento, no puedo encontrar la siguiente parte...."));
        QVERIFY(seen[box].text.contains(named));
        QCOMPARE(seen[box].defaultButton, QMessageBox::No);
    }
    QCOMPARE(seen.back().text, QString("Trabajo terminado.\nSe ha recreado el archivo original."));
    QVERIFY(readFile(set.parts + "/datos.bin") == set.bytes);
}

void JoinWorkflowTest::failedJoinIsReportedAndThePanelReset() {
    PartSet set;
    QVERIFY(set.open(true));
    FrmMain* window = set.window.get();
    JoinPanel* panel = window->Fra_pegar;
    ModalAnswerer& answers = set.answers;
    // Same length, one byte changed: only the CRC-32 can tell.
    std::vector<std::uint8_t> part1 = readFile(set.parts + "/datos.bin.1");
    // One byte in the middle of part 1 is changed by XOR with 0x5A; the part keeps its
    // 1,000,000-byte length.
    part1.at(500) ^= 0x5A;
    writeFile(set.parts + "/datos.bin.1", part1);
    const std::string target = set.temp.folder("destino");
    click(panel->CheckDest);
    click(panel->chkCrcJoin);
    click(panel->chkDelete1);
    // pickFile returns the answerer, so the folder pick and the report's Ok are queued in one
    // chain, in that order.
    answers.pickFile(q(target)).press(QMessageBox::Ok);
    click(panel->pegar);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.unexpected(), 0);
    const SeenModal& failure = answers.seen().back();
    QCOMPARE(failure.text, q(texts::kCrcMismatch).replace("\r\n", "\n"));
    QCOMPARE(failure.icon, QMessageBox::Critical);
    QCOMPARE(failure.title, QString("  Morvane"));
    // Deletion, the CRC check and a chosen folder were all ticked, yet after the mismatch both
    // parts remain.
    QVERIFY(set.partsThere());
    checkJoinPanelReset(*window);
}

void JoinWorkflowTest::missingPartWithRecoveryFilesIsRepairedOnYes_data() {
    QTest::addColumn<bool>("repair");
    QTest::newRow("Yes repairs, then joins") << true;
    QTest::newRow("No leaves the set as it is") << false;
}

void JoinWorkflowTest::missingPartWithRecoveryFilesIsRepairedOnYes() {
    QFETCH(bool, repair);
    PartSet set;
    QVERIFY(set.open(true));
    ScriptedServices quiet;
    // The recovery files are made while all the parts are still there; the "good" text confirms
    // that they were written before part 2 is removed.
    QCOMPARE(q(CreateRecovery(quiet, ProgressBox::split, set.parts + "/datos.bin", 3, 1).text), QString("good"));
    QVERIFY(std::filesystem::remove(set.parts + "/datos.bin.2"));
    FrmMain* window = set.window.get();
    JoinPanel* panel = window->Fra_pegar;
    ModalAnswerer& answers = set.answers;
    // The first answer goes to the repair question and the second to the final box, either the
    // report or the missing-part message.
    answers.press(repair ? QMessageBox::Yes : QMessageBox::No).press(QMessageBox::Ok);
    click(panel->pegar);
    // Repairing and then joining can take long, so the wait is 60000 ms.
    QVERIFY(answers.waitUntilAnswered(60000));
    QCOMPARE(answers.unexpected(), 0);

    const std::vector<SeenModal>& seen = answers.seen();
    // The question is always the next-to-last box, right before the report or the failure.
    const SeenModal& question = seen.at(seen.size() - 2);
    QCOMPARE(question.text, q(texts::kRepairQuestion).replace("\r\n", "\n"));
    QCOMPARE(question.title, q(texts::kConfirmTitle));
    QCOMPARE(question.icon, QMessageBox::Question);
    const SeenModal& report = seen.back();
    if (repair) {
        QCOMPARE(report.text, q(std::string(texts::kJobDone) + "\n" + texts::kRebuilt));
        QVERIFY(readFile(set.parts + "/datos.bin") == set.bytes);
    } else {
        // Answering No ends the join with the missing-part text for part 2's path, and no rebuilt
        // file is made.
        QCOMPARE(report.text, q(texts::MissingPart(set.parts + "/datos.bin.2")).replace("\r\n", "\n"));
        QVERIFY(!std::filesystem::exists(set.parts + "/datos.bin"));
    }
    QCOMPARE(std::filesystem::exists(set.parts + "/datos.bin.2"), repair);
    // After either answer, no name in the parts folder may begin with a dot.
    for (const auto& entry : std::filesystem::directory_iterator(set.parts))
        QVERIFY2(!entry.path().filename().string().starts_with("."), entry.path().c_str());
    checkJoinPanelReset(*window);
}

void JoinWorkflowTest::cancelDuringJoinStopsAfterTheCurrentChunk() {
    PartSet set;
    QVERIFY(set.open(false));
    FrmMain* window = set.window.get();
    JoinPanel* panel = window->Fra_pegar;
    ModalAnswerer& answers = set.answers;
    click(panel->chkDelete1);

    const std::string rebuilt = set.parts + "/datos.bin";
    long long writtenAtCancel = -1;
    QPoint panelAfterCancel;
    bool tilesAfterCancel = false;
    bool pegarAfterCancel = false;
    QString captionAfterCancel;
    // The condition asks for more than zero bytes, so the cancel comes after some data has
    // actually been written.
    OnceWhen cancelMidway([&] { return bytesJoinedSoFar(set.parts) > 0; }, [&] {
        writtenAtCancel = bytesJoinedSoFar(set.parts);
        // Everything after the click is sampled at once: the panel is already parked and reset
        // while the engine is still finishing its chunk.
        click(panel->b_Xcancelar2);
        panelAfterCancel = panel->pos();
        tilesAfterCancel = window->caja1->isVisible() && window->caja2->isVisible();
        pegarAfterCancel = panel->pegar->isEnabledTo(panel);
        captionAfterCancel = window->windowTitle();
    });
    answers.press(QMessageBox::Ok);
    click(panel->pegar);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.unexpected(), 0);
    QVERIFY(cancelMidway.done());

    QCOMPARE(panelAfterCancel, QPoint(0, 400));
    QVERIFY(tilesAfterCancel);
    QVERIFY(pegarAfterCancel);
    QCOMPARE(captionAfterCancel, QString("  Zelvo v3.1"));
    const SeenModal& stopped = answers.seen().back();
    QCOMPARE(stopped.text, QString("Operación cancelada por el usuario...."));
    QCOMPARE(stopped.icon, QMessageBox::Critical);
    // The copy stopped part way, and what it had written went with it.
    QVERIFY(writtenAtCancel < static_cast<long long>(set.bytes.size()));
    QCOMPARE(fileLength(rebuilt), -1LL);
    QVERIFY(set.partsThere());
    checkJoinPanelReset(*window);
}

void JoinWorkflowTest::cancelOnIdlePanelKeepsThePathAndDoesNotStopTheNextJoin() {
    PartSet set;
    QVERIFY(set.open(false));
    FrmMain* window = set.window.get();
    JoinPanel* panel = window->Fra_pegar;
    ModalAnswerer& answers = set.answers;
    click(panel->chkDelete1);
    // Label2 is cancelled with no join running, and it still parks the panel and sets
    // cancelRequested.
    click(panel->Label2);  // the caption cancels too
    QVERIFY(cancelRequested);
    QCOMPARE(panel->pos(), QPoint(0, 400));
    QCOMPARE(window->windowTitle(), QString("  Zelvo v3.1"));
    for (QWidget* tile : {window->caja1, window->caja2, window->caja3}) QVERIFY(tile->isVisible());
    // The cancel keeps the chosen path and the ticked deletion box; only the panel's position, the
    // caption and the tiles change.
    QCOMPARE(window->txtSegfname->text(), q(set.part0));
    QVERIFY(panel->chkDelete1->isChecked());

    // The dialog cancelled: the part 0 chosen before still stands and the panel comes back.
    answers.cancel();
    // The dialog is cancelled again, yet with a path already set the panel comes back into view
    // instead of stopping at (0, 140).
    window->cmd_pegar->click();
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(panel->pos(), QPoint(0, 0));
    for (QWidget* tile : {window->caja1, window->caja2, window->caja3}) QVERIFY(!tile->isVisible());

    answers.press(QMessageBox::Ok);
    click(panel->pegar);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.unexpected(), 0);
    QCOMPARE(answers.seen().back().text, QString("Trabajo terminado.\nSe ha recreado el archivo original."));
    QVERIFY(readFile(set.parts + "/datos.bin") == set.bytes);
    // The deletion ticked before the idle cancel still applies, so the parts are gone after the
    // join.
    QVERIFY(!set.partsThere());
    checkJoinPanelReset(*window);
}

ZELVO_QT_TEST_MAIN(JoinWorkflowTest)

#include "test_join_workflow.moc"
