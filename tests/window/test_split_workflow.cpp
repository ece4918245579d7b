// The split workflow end to end in the real window: the CORTAR tile, the file dialog, the split
// panel's options, "Metele Zelvo", cortar_archivo's checks, question and report, Cancel, and the
// panel's reset, on real files in temporary folders.
#include <filesystem>
#include <algorithm>
#include <fstream>

#include <QRadioButton>
#include <QTest>

#include "engine/file_error.h"
#include "engine/part_format.h"
#include "engine/shared_values.h"
#include "support/ForcedCrc.h"
#include "window/DestinationPanel.h"
#include "window/FrmMain.h"
#include "window/SplitLogic.h"
#include "window/SplitPanel.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/PanelTestKit.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

// Drives the split workflow through the real main window on real files in temporary folders. Every
// file dialog, question and report is answered by a ModalAnswerer whose answers are queued before
// the click that opens them, because the boxes run modally inside that click. SplitSession and the
// helpers below open a source in the split panel, and each test then sets options, starts the
// split and checks the boxes seen, in order, and the part files on disk. The shared checks pin the
// state every finished or abandoned split must leave, and init clears the global Cancel flag
// before each case.
constexpr int kPresetPartSize = 1447034;
// The question and report titles differ only in their leading blanks: one for the question, two
// for reports and refusals. The window caption likewise reads "  Zelvo v3.1" with two blanks while
// the question is up and right after a Cancel.
const QString kQuestionTitle = " Morvane";
const QString kReportTitle = "  Morvane";

// Message boxes show CR LF as a bare LF, so an expected text that may hold CR LF is compared after
// the same change.
QString shown(const std::string& text) { return QString::fromStdString(text).replace("\r\n", "\n"); }
QString q(const std::string& text) { return QString::fromStdString(text); }

// What every finished or abandoned split leaves: the main screen, the panel parked at 400,
// the source, base name and name box empty, the start button enabled, no Cancel pending.
void checkSplitSetupReset(FrmMain& window) {
    SplitPanel* panel = window.Fra_cortar;
    QCOMPARE(window.windowTitle(), QString(" Zelvo v3.1"));
    QCOMPARE(panel->pos(), QPoint(0, 400));
    for (QWidget* tile : {window.caja1, window.caja2, window.caja3}) QVERIFY(tile->isVisible());
    QCOMPARE(window.txtSFName->text(), QString());
    QCOMPARE(panel->txt_newname->text(), QString());
    // The start button is enabled for the next split; the parked panel takes no keys.
    QVERIFY(panel->lblInitialize->isEnabledTo(panel));
    QVERIFY(panel->Label3->isEnabledTo(panel));
    QVERIFY(!panel->isEnabled());
    QCOMPARE(panel->Label3->text(), QString("Metele Zelvo"));
    // The global Cancel flag must be down after every reset;
    // cancelOnIdlePanelDoesNotStopTheNextSplit relies on this check after a Cancel on an idle
    // panel.
    QVERIFY(!cancelRequested);
}

// After a split that reached the engine: preset size again, Option1 selected, no CRC.
void checkOptionsRestored(SplitPanel& panel) {
    // 1.38 is the preset part size in MB of 1048576 bytes: 1447034 / 1048576 ≈ 1.38, the size
    // kPresetPartSize pins in bytes.
    QCOMPARE(panel.txtSegSize->text(), QString("1.38"));
    QVERIFY(panel.txtSegSize->isReadOnly());
    QVERIFY(panel.Option1->isChecked());
    QVERIFY(!panel.chkCrc->isChecked());
}

// The data of a part set joined by hand: part 0 after its header, then parts 1 .. count-1.
std::vector<std::uint8_t> dataOfParts(const std::string& base, int count) {
    // An unreadable header yields an empty vector, which then fails any comparison with non-empty
    // source bytes.
    std::optional<PartHeader> header = ReadPartHeader(base + ".0");
    if (!header) return {};
    std::vector<std::uint8_t> data = readFile(base + ".0");
    // The header length is clamped to part 0's size, so a header that claims more bytes than the
    // file holds erases only what is there instead of running past the end.
    const auto headerLength = std::min(static_cast<std::size_t>(header->headerLength), data.size());
    data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(headerLength));
    // Parts after 0 carry no header and are appended whole, in index order.
    for (int k = 1; k < count; ++k) {
        const std::vector<std::uint8_t> part = readFile(base + "." + std::to_string(k));
        data.insert(data.end(), part.begin(), part.end());
    }
    return data;
}

// Sums the sizes of base.0, base.1, ... up to the first index whose fileLength is below 0, so
// parts written so far count even mid-split; a missing part 0 gives 0.
long long lengthOfParts(const std::string& base) {
    long long total = 0;
    for (int k = 0; fileLength(base + "." + std::to_string(k)) >= 0; ++k)
        total += fileLength(base + "." + std::to_string(k));
    return total;
}

}  // namespace

// Each slot is one Qt Test case, and a _data slot supplies the rows its namesake runs once per
// row.
class SplitWorkflowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void typicalSplitNextToTheSource();
    void fileDialogCancelledBringsTheTilesBack();
    void baseNameFromTheNameBox_data();
    void baseNameFromTheNameBox();
    void baseNameWithASeparatorIsRefused_data();
    void baseNameWithASeparatorIsRefused();
    void typedSizes_data();
    void typedSizes();
    void answeringNoWritesNothing();
    void newSplitStartsFromThePresetSize();
    void unwritableFolderIsRefused();
    void crcStoredAndSourceDeleted();
    void failedSourceDeletionIsReported();
    void sourceChangedDuringTheSplitIsKept();
    void checksumTheHeaderCannotRecordIsReported();
    void cancelDuringSplitStopsAfterTheCurrentChunk();
    void cancelOnIdlePanelDoesNotStopTheNextSplit();
};

// Runs before every test function and every data row; cancelRequested is global, so a Cancel left
// by one case would otherwise reach the next.
void SplitWorkflowTest::init() {
    cancelRequested = false;
}

void SplitWorkflowTest::typicalSplitNextToTheSource() {
    TempDir temp;
    const std::string source = temp.file("Mi Informe.doc");
    const std::vector<std::uint8_t> bytes = randomBytes(3'000'000);
    writeFile(source, bytes);
    auto window = openMainWindow();
    QVERIFY(window);
    SplitPanel* panel = window->Fra_cortar;

    // The file dialog opens modally inside the CORTAR click, so its answer, the source's path,
    // must be queued first.
    ModalAnswerer answers;
    answers.pickFile(q(source));
    click(window->caja1);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.seen().at(0).title, QString("Abrir"));
    QCOMPARE(window->windowTitle(), QString(" Cortar como"));
    QCOMPARE(panel->pos(), QPoint(0, 0));
    for (QWidget* tile : {window->caja1, window->caja2, window->caja3}) QVERIFY(!tile->isVisible());
    QCOMPARE(window->txtSFName->text(), q(source));
    // The name box offers the source name with its blank turned into an underscore; the parts
    // below are then written lower-cased, as mi_informe.doc.
    QCOMPARE(panel->txt_newname->text(), QString("Mi_Informe.doc"));
    QVERIFY(panel->Option1->isChecked());
    QCOMPARE(panel->txtSegSize->text(), QString("1.38"));
    QVERIFY(panel->chkOrigen->isChecked());

    QString captionWhileAsking;
    bool startDisabledWhileAsking = false;
    // The lambda runs while the question is still open and before Yes is pressed, so it records
    // the caption and the start button mid-question; Ok then answers the report.
    pressAfter(answers, QMessageBox::Yes, [&] {
        captionWhileAsking = window->windowTitle();
        startDisabledWhileAsking = !panel->lblInitialize->isEnabled();
    });
    answers.press(QMessageBox::Ok);
    click(panel->lblInitialize);
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(answers.unexpected(), 0);
    QCOMPARE(captionWhileAsking, QString("  Zelvo v3.1"));
    QVERIFY(startDisabledWhileAsking);

    // seen() keeps every modal in order: 0 is the file dialog, 1 the question and 2 the report.
    const SeenModal& question = answers.seen().at(1);
    QCOMPARE(question.title, kQuestionTitle);
    // With Origen=Destino ticked, the question names the source's own folder, ending in a slash.
    QCOMPARE(question.text, q("Los cortes seran guardados en: " + temp.path().string() +
                              "/\n\nDesea continuar con la operación?"));
    QCOMPARE(question.icon, QMessageBox::Warning);
    QCOMPARE(question.buttons.size(), 2);
    QVERIFY(question.buttons.contains(QMessageBox::Yes) && question.buttons.contains(QMessageBox::No));
    QCOMPARE(question.defaultButton, QMessageBox::Yes);

    const std::string base = temp.file("mi_informe.doc");
    // Worked example: part 0 holds 1447034 data bytes after its header, part 1 another 1447034,
    // and part 2 the rest, 3000000 - 2 × 1447034 = 105932; there is no part 3.
    QCOMPARE(fileLength(base + ".1"), kPresetPartSize);
    QCOMPARE(fileLength(base + ".2"), 105932LL);
    QCOMPARE(fileLength(base + ".3"), -1LL);
    QVERIFY(dataOfParts(base, 3) == bytes);
    // With the delete box left unticked, the source stays byte for byte.
    QCOMPARE(readFile(source), bytes);

    const SeenModal& report = answers.seen().at(2);
    QCOMPARE(report.title, kReportTitle);
    QCOMPARE(report.icon, QMessageBox::Information);
    // The split takes well under a second, but it may cross a second's boundary.
    QVERIFY2(report.text == shown(ElapsedText(0) + "Archivo cortado en 3 Partes.") ||
                 report.text == shown(ElapsedText(1) + "Archivo cortado en 3 Partes."),
             qPrintable(report.text));
    checkSplitSetupReset(*window);
    checkOptionsRestored(*panel);
}

void SplitWorkflowTest::fileDialogCancelledBringsTheTilesBack() {
    auto window = openMainWindow();
    QVERIFY(window);
    ModalAnswerer answers;
    answers.cancel();
    click(window->caja1);
    QVERIFY(answers.waitUntilAnswered());
    for (QWidget* tile : {window->caja1, window->caja2, window->caja3}) QVERIFY(tile->isVisible());
    // A cancelled file dialog leaves the panel at 280, not at the 400 where a finished split parks
    // it, and records no source.
    QCOMPARE(window->Fra_cortar->pos(), QPoint(0, 280));
    QCOMPARE(window->windowTitle(), QString(" Zelvo v3.1"));
    QCOMPARE(window->txtSFName->text(), QString());
}

void SplitWorkflowTest::baseNameFromTheNameBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("partBase");
    // An empty or all-blank name box falls back to the source's file name as it stands; a typed
    // name is trimmed and lower-cased, accented letters included, with inner blanks kept.
    QTest::newRow("emptied: the source's own name, case and blanks kept")
        << QString() << QString("Mi Informe.doc");
    QTest::newRow("only blanks: the source's own name") << QString("   ") << QString("Mi Informe.doc");
    QTest::newRow("trimmed, lower case, inner blank kept")
        << QString("  Mis Partes  ") << QString("mis partes");
    QTest::newRow("accented letters lowered") << QString("ÑANDÚ") << QString("ñandú");
}

void SplitWorkflowTest::baseNameFromTheNameBox() {
    QFETCH(QString, typed);
    QFETCH(QString, partBase);
    SplitSession split;
    QVERIFY(split.open(1'500'000, 7, split.temp.file("Mi Informe.doc")));
    split.panel().txt_newname->setText(typed);
    split.answers.press(QMessageBox::Yes).press(QMessageBox::Ok);
    click(split.panel().Label3);  // the caption starts it too
    QVERIFY(split.answers.waitUntilAnswered());
    const std::string base = split.temp.file(partBase.toStdString());
    // Part 0 takes the preset 1447034 data bytes, which leaves 1500000 - 1447034 = 52966 for part
    // 1, so there are two parts.
    QCOMPARE(fileLength(base + ".1"), 1'500'000LL - kPresetPartSize);
    QVERIFY(dataOfParts(base, 2) == split.bytes);
}

void SplitWorkflowTest::typedSizes_data() {
    QTest::addColumn<int>("sourceLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");  // empty: the split succeeds
    QTest::addColumn<int>("parts");
    // Sizes are in MB of 1048576 bytes. "0,5" is read only up to the comma, giving a size of 0,
    // which is refused; "3" is 3145728 bytes, more than a 2000000-byte file.
    QTest::newRow("0,5 reads as 0") << 3'000'000 << "0,5" << "Tamaño incorrecto" << 0;
    QTest::newRow("3 MB for a smaller file")
        << 2'000'000 << "3" << "Ese archivo es mas pequeño que el tamaño del corte" << 0;
    // 2048 MB is accepted as a size but exceeds the file. 4097 MB must be refused the same way,
    // since a size wrapped to 1 MB would instead split the file into three parts.
    QTest::newRow("2048 MB fits, larger than the file")
        << 3'000'000 << "2048" << "Ese archivo es mas pequeño que el tamaño del corte" << 0;
    QTest::newRow("4097 MB does not wrap to 1 MB")
        << 3'000'000 << "4097" << "Ese archivo es mas pequeño que el tamaño del corte" << 0;
    QTest::newRow("absurd") << 3'000'000 << "1e30" << "Tamaño incorrecto" << 0;
    QTest::newRow("negative") << 3'000'000 << "-1" << "Tamaño incorrecto" << 0;
    // 2 MB is 2097152 bytes, so 3000000 bytes become part 0 plus 902848 in part 1. " 1 Mb" is
    // 1048576 bytes, giving 1048576, 1048576 and 902848 across three parts.
    QTest::newRow("2 MB") << 3'000'000 << "2" << "" << 2;
    QTest::newRow("blanks and a unit after the number") << 3'000'000 << " 1 Mb" << "" << 3;
}

void SplitWorkflowTest::typedSizes() {
    QFETCH(int, sourceLength);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(int, parts);
    SplitSession split;
    QVERIFY(split.open(static_cast<std::size_t>(sourceLength), 3));
    SplitPanel& panel = split.panel();
    // Option2 unlocks the size box, focuses it and selects the preset text, so the keys typed next
    // replace 1.38 rather than add to it.
    click(panel.Option2);
    QVERIFY(panel.Option2->isChecked());
    QVERIFY(!panel.txtSegSize->isReadOnly());
    QVERIFY(panel.txtSegSize->hasFocus());
    QCOMPARE(panel.txtSegSize->selectedText(), QString("1.38"));
    QTest::keyClicks(panel.txtSegSize, typed);
    QCOMPARE(panel.txtSegSize->text(), typed);

    split.answers.press(QMessageBox::Yes).press(QMessageBox::Ok);
    click(panel.lblInitialize);
    QVERIFY(split.answers.waitUntilAnswered());
    // The last box is either the report or a refusal; both carry the report title and differ only
    // in icon.
    const SeenModal& result = split.answers.seen().back();
    QCOMPARE(result.title, kReportTitle);
    if (refusal.isEmpty()) {
        QCOMPARE(result.icon, QMessageBox::Information);
        QVERIFY2(result.text.endsWith(QString("Archivo cortado en %1 Partes.").arg(parts)),
                 qPrintable(result.text));
    } else {
        QCOMPARE(result.icon, QMessageBox::Critical);
        QCOMPARE(result.text, refusal);
    }
    // Parts are expected beside the source, under its own name. Index parts must not exist, and
    // after a success index parts-1 must hold data; a refusal, with parts 0, leaves no part 0.
    const std::string base = split.source + ".";
    QCOMPARE(fileLength(base + std::to_string(parts)), -1LL);
    if (parts > 0) QVERIFY(fileLength(base + std::to_string(parts - 1)) > 0);
    // A refused size returns the panel and its options to the same state as a finished split.
    checkSplitSetupReset(*split.window);
    checkOptionsRestored(panel);
}

void SplitWorkflowTest::baseNameWithASeparatorIsRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("sourceFolder");  // "Origen=Destino " ticked
    QTest::newRow("out of the folder") << QString("../escape") << true;
    QTest::newRow("into a folder below") << QString("sub/partes") << true;
    QTest::newRow("backslash") << QString("a\\b") << true;
    // Unticking Origen=Destino would open a folder browser, but the refusal must come before it.
    QTest::newRow("before any folder is asked for") << QString("../escape") << false;
}

// A typed name that would put the parts anywhere but in the folder the question names is
// refused before any question or folder browser; the panel stays open with the name, and a
// mended name splits as usual.
void SplitWorkflowTest::baseNameWithASeparatorIsRefused() {
    QFETCH(QString, typed);
    QFETCH(bool, sourceFolder);
    SplitSession split;
    const std::string inner = split.temp.folder("dentro");
    // The source sits in a subfolder, so "../escape" would land in the temporary root, where the
    // directory walk below would catch it.
    QVERIFY(split.open(2'000'000, 3, inner + "/datos.bin"));
    SplitPanel& panel = split.panel();
    // A click toggles the box, so this unticks Origen=Destino for the last row.
    if (!sourceFolder) click(panel.chkOrigen);
    panel.txt_newname->setText(typed);
    // Only Ok is queued, so any question or browser would count as an unexpected modal.
    split.answers.press(QMessageBox::Ok);
    click(panel.lblInitialize);
    QVERIFY(split.answers.waitUntilAnswered());
    QCOMPARE(split.answers.unexpected(), 0);
    const SeenModal& refusal = split.answers.seen().back();
    QCOMPARE(refusal.text, QString("Lo siento, el nombre de las partes no puede llevar \"/\" ni \"\\\" !"));
    QCOMPARE(refusal.title, QString("  Morvane"));
    QCOMPARE(refusal.icon, QMessageBox::Critical);
    std::size_t entries = 0;
    // Only the subfolder and the source may exist afterwards; any other entry was created by the
    // refused split.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(split.temp.path())) {
        QVERIFY2(entry.path() == inner || entry.path() == split.source, entry.path().c_str());
        ++entries;
    }
    QCOMPARE(entries, std::size_t(2));
    QCOMPARE(panel.pos(), QPoint(0, 0));
    QCOMPARE(split.window->windowTitle(), QString(" Cortar como"));
    QCOMPARE(panel.txt_newname->text(), typed);
    QVERIFY(panel.lblInitialize->isEnabled());

    QVERIFY(reactivate(*split.window));
    // A second click ticks Origen=Destino again, so the mended split writes beside the source
    // without a browser; the refused attempt leaves the box as it was.
    if (!sourceFolder) click(panel.chkOrigen);
    panel.txt_newname->setText("bueno");
    split.answers.press(QMessageBox::Yes).press(QMessageBox::Ok);
    click(panel.lblInitialize);
    QVERIFY(split.answers.waitUntilAnswered());
    // 2000000 - 1447034 = 552966 bytes land in bueno.1 inside the source's folder.
    QCOMPARE(fileLength(inner + "/bueno.1"), 2'000'000LL - kPresetPartSize);
}

void SplitWorkflowTest::answeringNoWritesNothing() {
    SplitSession split;
    QVERIFY(split.open(2'000'000));
    SplitPanel& panel = split.panel();
    // Ticking CRC and delete here shows that a No leaves the options as set, rather than reset.
    click(panel.chkCrc);
    click(panel.chkDelete0);
    // Only No is queued, because answering No must end the workflow without any report.
    split.answers.press(QMessageBox::No);
    click(panel.lblInitialize);
    QVERIFY(split.answers.waitUntilAnswered());
    QCOMPARE(split.answers.unexpected(), 0);
    QCOMPARE(fileLength(split.source + ".0"), -1LL);
    QCOMPARE(fileLength(split.source), 2'000'000LL);
    checkSplitSetupReset(*split.window);
    // The engine never ran: the options stay as the user left them.
    QVERIFY(panel.chkCrc->isChecked());
    QVERIFY(panel.chkDelete0->isChecked());
    QVERIFY(panel.chkOrigen->isChecked());
}

// A size typed for a split that was then turned down is not the next split's size: CORTAR
// chooses the preset again, though the panel is parked (and disabled) when it does.
void SplitWorkflowTest::newSplitStartsFromThePresetSize() {
    SplitSession split;
    QVERIFY(split.open(3'000'000));
    SplitPanel& panel = split.panel();
    click(panel.Option2);
    // The focused size box has 1.38 selected, so typing replaces it with 1.
    QTest::keyClicks(panel.txtSegSize, "1");
    QCOMPARE(panel.txtSegSize->text(), QString("1"));
    split.answers.press(QMessageBox::No);
    click(panel.lblInitialize);
    QVERIFY(split.answers.waitUntilAnswered());
    // After No the panel is parked and disabled, yet reopening must still restore the preset size.
    QVERIFY(!panel.isEnabled());

    QVERIFY(split.reopen());
    QVERIFY(panel.Option1->isChecked());
    QVERIFY(!panel.Option2->isChecked());
    QCOMPARE(panel.txtSegSize->text(), QString("1.38"));
    QVERIFY(panel.txtSegSize->isReadOnly());
    split.answers.press(QMessageBox::Yes).press(QMessageBox::Ok);
    click(panel.lblInitialize);
    QVERIFY(split.answers.waitUntilAnswered());
    QVERIFY(split.answers.seen().back().text.endsWith("Archivo cortado en 3 Partes."));
    // With the 1 MB typed earlier the file would also make 3 parts, but part 1 would be 1048576
    // bytes; the preset's 1447034 is what tells the two apart.
    QCOMPARE(fileLength(split.source + ".1"), static_cast<long long>(kPresetPartSize));
}

void SplitWorkflowTest::unwritableFolderIsRefused() {
    SplitSession split;
    const std::string folder = split.temp.folder("solo lectura");
    QVERIFY(split.open(2'000'000, 1, folder + "/datos.bin"));
    LockedFolder locked(folder);
    if (!locked.active()) QSKIP("this system cannot make a folder refuse new files");
    // The refusal comes before the question, so Ok is the only answer queued.
    split.answers.press(QMessageBox::Ok);
    click(split.panel().lblInitialize);
    QVERIFY(split.answers.waitUntilAnswered());
    QCOMPARE(split.answers.unexpected(), 0);
    const SeenModal& refusal = split.answers.seen().back();
    QCOMPARE(refusal.text, q("Lo siento, NO puedo escribir en  " + folder + "/ !"));
    QCOMPARE(refusal.icon, QMessageBox::Critical);
    QCOMPARE(refusal.title, kReportTitle);
    checkSplitSetupReset(*split.window);
}

void SplitWorkflowTest::crcStoredAndSourceDeleted() {
    SplitSession split;
    QVERIFY(split.open(2'000'000, 5));
    SplitPanel& panel = split.panel();
    // With both boxes ticked, the CRC goes into part 0's header and the source is deleted once
    // every part is written.
    click(panel.chkCrc);
    click(panel.chkDelete0);
    split.answers.press(QMessageBox::Yes).press(QMessageBox::Ok);
    click(panel.lblInitialize);
    QVERIFY(split.answers.waitUntilAnswered());
    QCOMPARE(split.answers.unexpected(), 0);
    QCOMPARE(split.answers.seen().back().icon, QMessageBox::Information);
    QCOMPARE(fileLength(split.source), -1LL);
    std::optional<PartHeader> header = ReadPartHeader(split.source + ".0");
    QVERIFY(header);
    QVERIFY(header->crcField >= 700);
    QVERIFY(dataOfParts(split.source, 2) == split.bytes);
    // The CRC box returns to unticked after a split, while the delete box keeps its state.
    checkOptionsRestored(panel);
    QVERIFY(panel.chkDelete0->isChecked());
}

void SplitWorkflowTest::failedSourceDeletionIsReported() {
    SplitSession split;
    const std::string sourceFolder = split.temp.folder("fuente");
    const std::string partsFolder = split.temp.folder("partes");
    // Source and parts live in separate folders, so the source's folder can be locked against
    // deletion while the parts are still written elsewhere.
    QVERIFY(split.open(2'000'000, 9, sourceFolder + "/datos.bin"));
    LockedFolder locked(sourceFolder);
    if (!locked.active()) QSKIP("this system cannot make a folder keep its files");
    // With Origen=Destino unticked, the start button opens a folder browser, answered with the
    // parts folder; the split itself then starts from the destination panel's cmdHecho.
    click(split.panel().chkOrigen);
    click(split.panel().chkDelete0);
    split.answers.pickFile(q(partsFolder));
    click(split.panel().lblInitialize);
    QVERIFY(split.answers.waitUntilAnswered());
    // Three answers are queued: Yes to the question, Ok to the report and Ok to the warning about
    // the kept source.
    split.answers.press(QMessageBox::Yes).press(QMessageBox::Ok).press(QMessageBox::Ok);
    click(split.window->Fra_destino->cmdHecho);
    QVERIFY(split.answers.waitUntilAnswered());
    QCOMPARE(split.answers.unexpected(), 0);

    const auto& seen = split.answers.seen();
    // The split itself succeeded, so its report comes second to last and the deletion warning
    // last.
    QCOMPARE(seen.at(seen.size() - 2).icon, QMessageBox::Information);
    const SeenModal& kept = seen.back();
    QCOMPARE(kept.title, kReportTitle);
    QCOMPARE(kept.icon, QMessageBox::Warning);
    // The warning names the source and gives the system's reason for the refusal, taken from the
    // lock.
    QCOMPARE(kept.text, q("No pude borrar el archivo fuente:\n" + split.source + "\n" + SystemReason(locked.refusal()) +
                          "\n\nLas partes quedaron guardadas; el archivo fuente sigue en su lugar."));
    QCOMPARE(readFile(split.source), split.bytes);
    // In the parts folder the parts are named after the source.
    QVERIFY(dataOfParts(partsFolder + "/datos.bin", 2) == split.bytes);
    checkSplitSetupReset(*split.window);
}

// "Borrar fuente " keeps a source that was written to while it was cut, and says why.
void SplitWorkflowTest::sourceChangedDuringTheSplitIsKept() {
    SplitSession split;
    QVERIFY(split.open(3'000'000, 15));
    click(split.panel().chkDelete0);
    // Once part 0 holds data, the source gets 12 more bytes, so it no longer matches what is being
    // cut.
    OnceWhen appendMidway([&] { return fileLength(split.source + ".0") > 0; },
                          [&] { std::ofstream(split.source, std::ios::app) << "linea nueva\n"; });
    split.answers.press(QMessageBox::Yes).press(QMessageBox::Ok).press(QMessageBox::Ok);
    click(split.panel().lblInitialize);
    QVERIFY(split.answers.waitUntilAnswered());
    QCOMPARE(split.answers.unexpected(), 0);
    QVERIFY(appendMidway.done());

    const auto& seen = split.answers.seen();
    QVERIFY2(seen.at(seen.size() - 2).text.endsWith("Archivo cortado en 3 Partes."),
             qPrintable(seen.at(seen.size() - 2).text));
    const SeenModal& kept = seen.back();
    QCOMPARE(kept.title, kReportTitle);
    QCOMPARE(kept.icon, QMessageBox::Warning);
    QCOMPARE(kept.text, q("El archivo fuente cambió durante el corte:\n" + split.source +
                          "\n\nNo lo borré, porque las partes no tienen esos cambios; el archivo fuente sigue en "
                          "su lugar."));
    // The size is the 3000000 original bytes plus the 12 appended, while the parts hold only the
    // original 3000000.
    QCOMPARE(fileLength(split.source), 3'000'012LL);
    QVERIFY(dataOfParts(split.source, 3) == split.bytes);
    checkSplitSetupReset(*split.window);
}

// A CRC-32 whose field every reader takes as "no CRC" gets a line of its own in the report.
void SplitWorkflowTest::checksumTheHeaderCannotRecordIsReported() {
    SplitSession split;
    QVERIFY(split.open(2'000'000, 17));
    // After open, the source is rewritten with bytes of the same length whose CRC-32 is
    // 0x80000000, the value the header field cannot record as a CRC.
    const std::vector<std::uint8_t> bytes = bytesWithCrc(2'000'000, 0x80000000u);
    writeFile(split.source, bytes);
    click(split.panel().chkCrc);
    split.answers.press(QMessageBox::Yes).press(QMessageBox::Ok);
    click(split.panel().lblInitialize);
    QVERIFY(split.answers.waitUntilAnswered());
    QCOMPARE(split.answers.unexpected(), 0);
    const SeenModal& report = split.answers.seen().back();
    QCOMPARE(report.icon, QMessageBox::Information);
    QVERIFY2(report.text.endsWith(q("Archivo cortado en 2 Partes.\n\nAviso: el CRC-32 de este archivo no se puede "
                                    "guardar en la parte 0 (el formato lo leería como \"sin CRC\"), así que al "
                                    "pegar no se podrá verificar.")),
             qPrintable(report.text));
    std::optional<PartHeader> header = ReadPartHeader(split.source + ".0");
    QVERIFY(header);
    // The header still stores CrcFieldValue of that CRC, and it is the report that warns a join
    // cannot check it.
    QCOMPARE(header->crcField, CrcFieldValue(0x80000000u));
    QVERIFY(dataOfParts(split.source, 2) == bytes);
    checkSplitSetupReset(*split.window);
}

void SplitWorkflowTest::cancelDuringSplitStopsAfterTheCurrentChunk() {
    SplitSession split;
    QVERIFY(split.open(3'000'000, 11));
    SplitPanel& panel = split.panel();
    FrmMain& window = *split.window;
    click(panel.chkDelete0);

    const std::string& base = split.source;
    // The Cancel runs once, from inside the split, when part 0 first has data; the lambda records
    // how much was written and the window's state right after the click.
    long long writtenAtCancel = -1;
    QString captionAfterCancel;
    QPoint panelAfterCancel;
    bool tilesAfterCancel = false;
    OnceWhen cancelMidway([&] { return fileLength(base + ".0") > 0; }, [&] {
        writtenAtCancel = lengthOfParts(base);
        click(panel.b_Xcancelar);
        captionAfterCancel = window.windowTitle();
        panelAfterCancel = panel.pos();
        tilesAfterCancel = window.caja1->isVisible() && window.caja2->isVisible();
    });
    split.answers.press(QMessageBox::Yes).press(QMessageBox::Ok);
    click(panel.lblInitialize);
    QVERIFY(split.answers.waitUntilAnswered());
    QCOMPARE(split.answers.unexpected(), 0);
    QVERIFY(cancelMidway.done());

    // Cancel returns the window to the main screen at once, with the two-blank caption, while the
    // engine is still finishing its chunk.
    QCOMPARE(captionAfterCancel, QString("  Zelvo v3.1"));
    QCOMPARE(panelAfterCancel, QPoint(0, 400));
    QVERIFY(tilesAfterCancel);
    // One more chunk (at most 512 KiB) after the Cancel, then the engine stops; the parts it
    // wrote stay, and the box says which and where.
    const long long written = lengthOfParts(base);
    // 512 KiB is 524288 bytes, the most that may be written after the Cancel.
    QVERIFY2(written <= writtenAtCancel + 524288, qPrintable(QString::number(written)));
    QCOMPARE(fileLength(base + ".2"), -1LL);
    // The box names the parts left: only datos.bin.0, or datos.bin.0 to datos.bin.1 when part 1
    // was started before the engine stopped.
    const QString left = fileLength(base + ".1") >= 0 ? "datos.bin.0 a datos.bin.1" : "datos.bin.0";
    const SeenModal& stopped = split.answers.seen().back();
    QCOMPARE(stopped.text, "Operación cancelada por el usuario....\n\nLas partes ya escritas (" + left +
                               ") quedan en la carpeta:\n" + q(split.temp.path().string()) +
                               "/\nNo forman un juego completo.");
    QCOMPARE(stopped.icon, QMessageBox::Critical);
    QCOMPARE(stopped.title, kReportTitle);
    // The delete box was ticked, yet a cancelled split leaves the source untouched.
    QCOMPARE(readFile(split.source), split.bytes);
    checkSplitSetupReset(window);
    checkOptionsRestored(panel);
}

void SplitWorkflowTest::cancelOnIdlePanelDoesNotStopTheNextSplit() {
    SplitSession split;
    QVERIFY(split.open(3'000'000, 13));
    SplitPanel& panel = split.panel();
    FrmMain& window = *split.window;
    click(panel.Label4);  // the caption cancels too
    // A Cancel with no split running still raises the global flag and returns the window to the
    // main screen.
    QVERIFY(cancelRequested);
    QCOMPARE(window.windowTitle(), QString("  Zelvo v3.1"));
    QCOMPARE(panel.pos(), QPoint(0, 400));
    for (QWidget* tile : {window.caja1, window.caja2, window.caja3}) QVERIFY(tile->isVisible());
    QCOMPARE(window.txtSFName->text(), QString());
    QCOMPARE(panel.txt_newname->text(), QString());

    // A split started after reopening, with the flag still raised, must run to the end with three
    // full parts, and the reset check then finds the flag down.
    QVERIFY(split.reopen());
    QCOMPARE(window.windowTitle(), QString(" Cortar como"));
    split.answers.press(QMessageBox::Yes).press(QMessageBox::Ok);
    click(panel.lblInitialize);
    QVERIFY(split.answers.waitUntilAnswered());
    QCOMPARE(split.answers.unexpected(), 0);
    QVERIFY2(split.answers.seen().back().text.endsWith("Archivo cortado en 3 Partes."),
             qPrintable(split.answers.seen().back().text));
    QVERIFY(dataOfParts(split.source, 3) == split.bytes);
    checkSplitSetupReset(window);
}

ZELVO_QT_TEST_MAIN(SplitWorkflowTest)

#include "test_split_workflow.moc"
