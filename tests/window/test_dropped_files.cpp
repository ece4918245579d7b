// A file dropped on the window, as the window system brings a drag to it (a drag enter and a
// drop sent to the window, which finds the widget under the pointer that takes drops): on the
// main screen a part 0 opens the join panel and any other file the split panel, with the file
// chosen; a text box never receives the file's address; what is not one local file is refused.
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "window/FrmMain.h"
#include "window/JoinPanel.h"
#include "window/SplitPanel.h"
#include "window/support/PanelTestKit.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

// Drags urls over the window to point (in the window's coordinates) and drops them there;
// true when the drop was taken.
bool dropOn(FrmMain& window, QPoint point, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    // File managers offer the addresses as text too, which a text box would take.
    if (!urls.isEmpty()) data.setText(urls.first().toString());
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &drop);
    return drop.isAccepted();
}

QList<QUrl> fileUrl(const std::string& path) { return {QUrl::fromLocalFile(QString::fromStdString(path))}; }

}  // namespace

class DroppedFilesTest : public QObject {
    Q_OBJECT
private slots:
    void droppedFileOpensItsPanel_data();
    void droppedFileOpensItsPanel();
    void dropOnTheNameBoxLeavesItUnchanged();
    void whatIsNotOneLocalFileIsRefused();
};

void DroppedFilesTest::droppedFileOpensItsPanel_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("joins");
    QTest::newRow("part 0") << "informe.bin.0" << true;
    QTest::newRow("another file") << "Mi Informe.bin" << false;
}

void DroppedFilesTest::droppedFileOpensItsPanel() {
    QFETCH(QString, name);
    QFETCH(bool, joins);
    TempDir temp;
    const std::string path = temp.file(name.toStdString());
    writeFile(path, randomBytes(100, 1));
    auto window = openMainWindow();
    QVERIFY(window);
    // On the picture: the drop reaches the window through a control that takes none itself.
    QVERIFY(dropOn(*window, QPoint(40, 60), fileUrl(path)));
    QTRY_VERIFY(!window->caja1->isVisible());
    if (joins) {
        QCOMPARE(window->Fra_pegar->pos(), QPoint(0, 0));
        QCOMPARE(window->txtSegfname->text(), QString::fromStdString(path));
    } else {
        QCOMPARE(window->Fra_cortar->pos(), QPoint(0, 0));
        QCOMPARE(window->txtSFName->text(), QString::fromStdString(path));
        QCOMPARE(window->Fra_cortar->txt_newname->text(), QString("Mi_Informe.bin"));
        QCOMPARE(window->windowTitle(), QString(" Cortar como"));
    }
}

void DroppedFilesTest::dropOnTheNameBoxLeavesItUnchanged() {
    SplitSession split;
    QVERIFY(split.open(100));
    QLineEdit* name = split.panel().txt_newname;
    const QString before = name->text();
    const std::string other = split.temp.file("otro archivo.bin");
    writeFile(other, randomBytes(10, 2));
    const QPoint onTheBox = name->mapTo(split.window.get(), name->rect().center());
    dropOn(*split.window, onTheBox, fileUrl(other));
    QTest::qWait(50);
    QCOMPARE(name->text(), before);
    QCOMPARE(split.window->txtSFName->text(), QString::fromStdString(split.source));
}

void DroppedFilesTest::whatIsNotOneLocalFileIsRefused() {
    TempDir temp;
    const std::string a = temp.file("a.bin");
    const std::string b = temp.file("b.bin");
    writeFile(a, {'a'});
    writeFile(b, {'b'});
    auto window = openMainWindow();
    QVERIFY(window);
    const QList<QList<QUrl>> refused{fileUrl(a) + fileUrl(b), fileUrl(temp.path().string()),
                                     {QUrl("https://example.org/a.bin")}};
    for (const QList<QUrl>& urls : refused) QVERIFY(!dropOn(*window, QPoint(40, 60), urls));
    QTest::qWait(50);
    QVERIFY(window->caja1->isVisible());
}

ZELVO_QT_TEST_MAIN(DroppedFilesTest)
#include "test_dropped_files.moc"
