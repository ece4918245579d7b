// A file beyond 2 GiB through the real window: the size box takes 2048 MB (one byte past what a
// signed 32-bit size can hold), the split panel cuts a sparse source named in two scripts, and
// the join panel rebuilds it under that name.
#include <filesystem>

#include <QTest>

#include "engine/part_format.h"
#include "engine/shared_values.h"
#include "support/SparseFile.h"
#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/SplitPanel.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/PanelTestKit.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

constexpr std::int64_t kPartSize = std::int64_t{2048} << 20;
// Two parts: 2 GiB and 1 MiB + 7 bytes.
constexpr std::int64_t kSourceLength = kPartSize + (1 << 20) + 7;
// Long enough for GiBs written to a busy disk.
constexpr int kCopyTimeoutMs = 400'000;

}  // namespace

class LargeFileWorkflowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { cancelRequested = false; }
    void splitAndJoinBeyondTwoGigabytes();
};

void LargeFileWorkflowTest::splitAndJoinBeyondTwoGigabytes() {
    TempDir temp;
    const std::string name = "Vídeo 日本.mkv";
    const std::string source = temp.file(name);
    MakeMarkedSparseFile(source, kSourceLength, BoundaryOffsets(kSourceLength, kPartSize));
    auto window = openMainWindow();
    QVERIFY(window);
    SplitPanel& split = *window->Fra_cortar;
    ModalAnswerer answers;
    answers.pickFile(q(source));
    click(window->caja1);
    QVERIFY(answers.waitUntilAnswered());
    QVERIFY(reactivate(*window));
    click(split.Option2);
    QTest::keyClicks(split.txtSegSize, "2048");
    answers.press(QMessageBox::Yes).press(QMessageBox::Ok);
    click(split.lblInitialize);
    QVERIFY(answers.waitUntilAnswered(kCopyTimeoutMs));
    QCOMPARE(answers.unexpected(), 0);
    const SeenModal& report = answers.seen().back();
    QCOMPARE(report.icon, QMessageBox::Information);
    QVERIFY2(report.text.endsWith("Archivo cortado en 2 Partes."), qPrintable(report.text));

    // The suggested base name, lower-cased: blanks became "_".
    const std::string base = temp.file("vídeo_日本.mkv");
    const std::optional<PartHeader> header = ReadPartHeader(base + ".0");
    QVERIFY(header.has_value());
    QCOMPARE(header->name, name);
    QCOMPARE(header->size, kSourceLength);
    QCOMPARE(header->partSize, kPartSize);
    QCOMPARE(fileLength(base + ".0"), header->headerLength + kPartSize);
    QCOMPARE(fileLength(base + ".1"), kSourceLength - kPartSize);

    // The join rebuilds the source's name next to the parts; the source steps aside for it.
    const std::string original = temp.file("original.bin");
    std::filesystem::rename(source, original);
    answers.pickFile(q(base + ".0"));
    click(window->caja2);
    QVERIFY(answers.waitUntilAnswered());
    QVERIFY(reactivate(*window));
    answers.press(QMessageBox::Ok);
    click(window->Fra_pegar->pegar);
    QVERIFY(answers.waitUntilAnswered(kCopyTimeoutMs));
    QCOMPARE(answers.unexpected(), 0);
    QCOMPARE(answers.seen().back().text, QString("Trabajo terminado.\nSe ha recreado el archivo original."));
    QCOMPARE(FirstDifference(original, source), std::int64_t{-1});
    // The GiBs of real blocks go now rather than with the folder.
    for (const std::string& written : {base + ".0", base + ".1", source}) std::filesystem::remove(written);
}

ZELVO_QT_TEST_MAIN(LargeFileWorkflowTest)

#include "test_large_file_workflow.moc"
