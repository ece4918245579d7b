// The command line of the desktop program: the join of a part 0 and the split of any other
// file, first through scripted window services, then end to end through Form_Load with the real
// window, real message boxes and the real folder dialog, every one answered by the test.
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>

#include "engine/split.h"
#include "engine/join.h"
#include "engine/shared_values.h"
#include "window/FrmAbout.h"
#include "shell/startup.h"
#include "shell/command_line.h"
#include "shell/shell_test_env.h"
#include "shell/single_instance.h"
#include "support/ScriptedServices.h"
#include "window/DrawnButton.h"
#include "window/FrmMain.h"
#include "window/SplitPanel.h"

using namespace zelvo;
using zelvo::shell_test::privateHome;
using zelvo::test::ScriptedServices;
using zelvo::test::ShownMessage;
using zelvo::test::randomBytes;
using zelvo::test::readFile;
using zelvo::test::TempDir;
using zelvo::test::writeFile;

namespace {

// One lock for the whole test program, as one running copy holds it.
SingleInstance* runningCopy = nullptr;
const std::string kMorvane = "  Morvane";
const std::string kJoined = "Trabajo terminado.\nSe ha recreado el archivo original.";

std::vector<std::uint8_t> Part(const std::string& path) { return readFile(path); }

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Splits source into 1 MiB parts named after it in folder, with no question asked.
void MakePartSet(const std::string& source, const std::string& folder) {
    ScriptedServices services;
    const std::string name = std::filesystem::path(source).filename().string();
    QCOMPARE(QString::fromStdString(SplitFile(services, {source, folder, name, kCommandLinePartSize}).text),
             QString("good"));
}

// Answers the modal dialogs of the running code in order, from a timer: each step handles the
// active modal widget and records what a message box said.
class ModalAnswerer : public QObject {
public:
    using Step = std::function<void(QWidget*)>;

    ModalAnswerer() {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::answer);
        timer_.start();
    }

    static Step press(QMessageBox::StandardButton button) {
        return [button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY2(box, "a message box was expected");
            box->button(button)->click();
        };
    }
    static Step chooseFolder(const QString& folder) {
        return [folder](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY2(dialog, "the folder dialog was expected");
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(folder);
            // accept() is protected; the dialog's own confirm button does the same.
            QMetaObject::invokeMethod(dialog, "accept");
        };
    }
    static Step cancelDialog() {
        return [](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY2(dialog, "the folder dialog was expected");
            dialog->reject();
        };
    }

    std::deque<Step> steps;
    std::vector<ShownMessage> boxes;
    std::vector<QRect> frames;  // where each modal widget stood on the screen
    int unexpected = 0;

private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        // Boxes live on the stack, so a new one may take a closed one's address: only a
        // handled widget that still exists counts as seen.
        for (const auto& seen : handled_) {
            if (seen == modal) return;
        }
        handled_.emplace_back(modal);
        frames.push_back(modal->frameGeometry());
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.push_back({box->text().toStdString(),
                             box->button(QMessageBox::Yes) ? BoxButtons::yesNo : BoxButtons::ok,
                             IconOf(box->icon()), box->windowTitle().toStdString()});
        }
        if (steps.empty()) {
            ++unexpected;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            return;
        }
        Step step = steps.front();
        steps.pop_front();
        step(modal);
    }

    static BoxIcon IconOf(QMessageBox::Icon icon) {
        switch (icon) {
        case QMessageBox::Critical: return BoxIcon::critical;
        case QMessageBox::Question: return BoxIcon::question;
        case QMessageBox::Warning: return BoxIcon::exclamation;
        case QMessageBox::Information: return BoxIcon::information;
        default: return BoxIcon::none;
        }
    }

    QTimer timer_;
    std::vector<QPointer<QWidget>> handled_;
};

// The About window left by a closed main window, stopped so that it cannot end the test run.
FrmAbout* TakeAbout() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* about = qobject_cast<FrmAbout*>(widget); about && about->isVisible()) {
            about->Timer1->stop();
            return about;
        }
    }
    return nullptr;
}

// A command-line run has no window on the screen: its boxes and its folder browser open in the
// middle of the screen. Qt centres a window without an owner allowing for a frame it cannot
// measure yet (up to 10 pixels at the side and 40 on top), hence the allowance.
void CheckCentred(const std::vector<QRect>& frames) {
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY(!frames.empty());
    for (const QRect& frame : frames) {
        const QPoint off = frame.center() - centre;
        QVERIFY2(std::abs(off.x()) <= 12 && std::abs(off.y()) <= 42,
                 qPrintable(QString("a window at %1,%2 (%3 x %4)")
                                .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    }
}

void CompareBox(const ShownMessage& shown, const std::string& text, BoxIcon icon,
                const std::string& title) {
    QCOMPARE(QString::fromStdString(shown.text), QString::fromStdString(text));
    QCOMPARE(static_cast<int>(shown.icon), static_cast<int>(icon));
    QCOMPARE(QString::fromStdString(shown.title), QString::fromStdString(title));
}

}  // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void init() {
        cancelRequested = false;
    }

    // A split answered Yes with a folder: parts named after the file (blanks kept), 1 MiB each,
    // CRC field 7 even when the CRC box is ticked, the Cancel button hidden while it runs.
    void splitNamedAfterTheFileWithoutChecksum() {
        TempDir temp;
        std::filesystem::create_directory(temp.file("salida"));
        const std::string source = temp.file("Mi Informe.doc");
        const auto bytes = randomBytes(2500000, 7);
        writeFile(source, bytes);

        ScriptedServices services;
        services.options[EngineOption::storeCrc] = true;
        services.answers = {Answer::yes};
        services.folders = {temp.file("salida")};
        std::vector<bool> cancelVisible;
        bool hiddenWhileCopying = true;
        services.onEvents = [&](int) {
            hiddenWhileCopying = hiddenWhileCopying && !cancelVisible.empty() && !cancelVisible.back();
        };
        RunCommandLine(services, source, [&](bool visible) { cancelVisible.push_back(visible); });

        QCOMPARE(services.messages.size(), size_t(2));
        CompareBox(services.messages[0], "¿Desea cortar el archivo " + source + "?",
                   BoxIcon::question, " Confirme Operación");
        QCOMPARE(static_cast<int>(services.messages[0].buttons), static_cast<int>(BoxButtons::yesNo));
        CompareBox(services.messages[1], "Trabajo terminado.\nArchivo cortado en 3 Partes.",
                   BoxIcon::information, kMorvane);
        QCOMPARE(cancelVisible, (std::vector<bool>{false, true}));
        QVERIFY(services.eventCalls > 0);
        QVERIFY(hiddenWhileCopying);

        const std::string base = temp.file("salida/Mi Informe.doc");
        const auto part0 = Part(base + ".0");
        QVERIFY(part0.size() > 9);
        QCOMPARE((std::vector<std::uint8_t>(part0.begin() + 5, part0.begin() + 9)),
                 (std::vector<std::uint8_t>{7, 0, 0, 0}));
        QCOMPARE(Part(base + ".1").size(), size_t(1048576));
        QCOMPARE(Part(base + ".2").size(), size_t(2500000 - 2 * 1048576));
        QVERIFY(!Exists(base + ".3"));
        QCOMPARE(readFile(source), bytes);
    }

    // A relative path is taken from the current folder, with its blanks and its case.
    void relativePathIsMadeAbsolute() {
        TempDir temp;
        writeFile(temp.file("Datos Viejos.BIN"), randomBytes(10));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QString::fromStdString(temp.path().string())));
        ScriptedServices services;
        RunCommandLine(services, "Datos Viejos.BIN", {});
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(services.messages.size(), size_t(1));
        QCOMPARE(QString::fromStdString(services.messages[0].text),
                 QString::fromStdString("¿Desea cortar el archivo " +
                                        temp.file("Datos Viejos.BIN") + "?"));
    }

    // The split's refusals and failures, each with its box; nothing is written.
    void splitRefusals_data() {
        QTest::addColumn<QString>("name");       // file given on the command line
        QTest::addColumn<int>("length");         // bytes written to it
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("chooseFolder");
        QTest::addColumn<QString>("lastText");  // text of the last box; empty: only the question
        const QString sorry = "Lo siento, Debo saber donde guardar los archivos";
        QTest::newRow("answered No") << "a.bin" << 2000000 << false << true << "";
        QTest::newRow("folder choice cancelled") << "a.bin" << 2000000 << true << false << sorry;
        QTest::newRow("file not longer than a part")
            << "a.bin" << 1048576 << true << true
            << "Ese archivo es mas pequeño que el tamaño del corte";
    }
    void splitRefusals() {
        QFETCH(QString, name);
        QFETCH(int, length);
        QFETCH(bool, answerYes);
        QFETCH(bool, chooseFolder);
        QFETCH(QString, lastText);
        TempDir temp;
        std::filesystem::create_directory(temp.file("salida"));
        const std::string source = temp.file(name.toStdString());
        if (length >= 0) {
            writeFile(source, randomBytes(std::size_t(length)));
        }

        ScriptedServices services;
        services.answers = {answerYes ? Answer::yes : Answer::no};
        if (chooseFolder) services.folders = {temp.file("salida")};
        RunCommandLine(services, source, {});

        QVERIFY(!services.messages.empty());
        CompareBox(services.messages[0], "¿Desea cortar el archivo " + source + "?",
                   BoxIcon::question, " Confirme Operación");
        if (lastText.isEmpty()) {
            QCOMPARE(services.messages.size(), size_t(1));
            QVERIFY(services.browseTitles.empty());
        } else {
            QCOMPARE(services.messages.size(), size_t(2));
            CompareBox(services.messages[1], lastText.toStdString(), BoxIcon::critical, kMorvane);
        }
        QVERIFY(std::filesystem::is_empty(temp.file("salida")));
    }

    // A path that names nothing is told at once, whatever it ends in: no question, no folder
    // browser, nothing written.
    void missingPathIsToldAtOnce_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("any other file") << "no hay.bin";
        QTest::newRow("a part 0") << "no hay.0";
    }
    void missingPathIsToldAtOnce() {
        QFETCH(QString, name);
        TempDir temp;
        ScriptedServices services;
        services.answers = {Answer::yes};
        services.folders = {temp.path().string()};
        RunCommandLine(services, temp.file(name.toStdString()), {});
        QCOMPARE(services.messages.size(), size_t(1));
        CompareBox(services.messages[0], "Archivo NO existe!", BoxIcon::critical, kMorvane);
        QVERIFY(services.browseTitles.empty());
        QVERIFY(std::filesystem::is_empty(temp.path()));
    }

    // A part 0 is joined at once, without a question; a set that cannot be joined says why.
    void joinOfPartZero() {
        TempDir temp;
        const auto bytes = randomBytes(2200000, 3);
        writeFile(temp.file("informe final.doc"), bytes);
        MakePartSet(temp.file("informe final.doc"), temp.path().string());
        std::filesystem::remove(temp.file("informe final.doc"));

        ScriptedServices services;
        RunCommandLine(services, temp.file("informe final.doc.0"), {});
        QCOMPARE(services.messages.size(), size_t(1));
        CompareBox(services.messages[0], kJoined, BoxIcon::information, kMorvane);
        QCOMPARE(readFile(temp.file("informe final.doc")), bytes);
    }

    void joinFailureShowsTheEnginesText() {
        TempDir temp;
        writeFile(temp.file("roto.0"), std::vector<std::uint8_t>(100, 'x'));
        ScriptedServices reference;
        const JoinOutcome outcome = JoinParts(reference, {temp.file("roto.0")});
        QVERIFY(!outcome.good());
        const std::string reason = outcome.text;

        ScriptedServices services;
        RunCommandLine(services, temp.file("roto.0"), {});
        QCOMPARE(services.messages.size(), size_t(1));
        CompareBox(services.messages.back(), "Algo salio mal!\n" + reason, BoxIcon::critical,
                   kMorvane);
    }

    // End to end through Form_Load: the join runs with the window never set up, the window
    // closes into About, and nothing is registered.
    void formLoadJoinsAPartZero() {
        TempDir temp;
        const auto bytes = randomBytes(1500000, 5);
        writeFile(temp.file("foto.jpg"), bytes);
        MakePartSet(temp.file("foto.jpg"), temp.path().string());
        std::filesystem::remove(temp.file("foto.jpg"));

        FrmMain frmMain;
        ModalAnswerer answerer;
        answerer.steps = {ModalAnswerer::press(QMessageBox::Ok)};
        QCOMPARE(Form_Load(frmMain, instance(), {temp.file("foto.jpg.0")}),
                 StartOutcome::CommandLineRun);

        QCOMPARE(answerer.unexpected, 0);
        QCOMPARE(answerer.boxes.size(), size_t(1));
        CompareBox(answerer.boxes[0], kJoined, BoxIcon::information, kMorvane);
        QCOMPARE(readFile(temp.file("foto.jpg")), bytes);
        CheckCentred(answerer.frames);
        QVERIFY(!frmMain.isVisible());
        QVERIFY(!frmMain.timer_reg->isActive());
        QVERIFY(cancelRequested);
        QVERIFY(TakeAbout());
        QVERIFY(!QFile::exists(privateHome->dataHome() + "/applications/zelvo.desktop"));
        QVERIFY(!QFile::exists(privateHome->dataHome() + "/mime/packages/zelvo.xml"));
    }

    // End to end: the question, the real folder dialog, the report; and each refusal.
    void formLoadSplits_data() {
        QTest::addColumn<int>("answers");  // 0: No; 1: Yes then cancel the folder; 2: Yes, folder
        QTest::addColumn<QString>("lastText");
        QTest::addColumn<int>("parts");
        QTest::newRow("split") << 2 << "Trabajo terminado.\nArchivo cortado en 3 Partes." << 3;
        QTest::newRow("No") << 0 << "" << 0;
        QTest::newRow("folder cancelled")
            << 1 << "Lo siento, Debo saber donde guardar los archivos" << 0;
    }
    void formLoadSplits() {
        QFETCH(int, answers);
        QFETCH(QString, lastText);
        QFETCH(int, parts);
        TempDir temp;
        std::filesystem::create_directory(temp.file("destino con blancos"));
        const std::string source = temp.file("video $HOME 'x'.avi");
        writeFile(source, randomBytes(2300000, 9));

        FrmMain frmMain;
        const bool cancelShown = frmMain.Fra_cortar->b_Xcancelar->isVisibleTo(frmMain.Fra_cortar);
        ModalAnswerer answerer;
        answerer.steps = {ModalAnswerer::press(answers ? QMessageBox::Yes : QMessageBox::No)};
        if (answers == 1) answerer.steps.push_back(ModalAnswerer::cancelDialog());
        if (answers == 2) {
            answerer.steps.push_back(ModalAnswerer::chooseFolder(
                QString::fromStdString(temp.file("destino con blancos"))));
        }
        if (answers) answerer.steps.push_back(ModalAnswerer::press(QMessageBox::Ok));
        QCOMPARE(Form_Load(frmMain, instance(), {source}), StartOutcome::CommandLineRun);

        QCOMPARE(answerer.unexpected, 0);
        QVERIFY(answerer.steps.empty());
        QCOMPARE(answerer.boxes.size(), size_t(lastText.isEmpty() ? 1 : 2));
        CompareBox(answerer.boxes[0], "¿Desea cortar el archivo " + source + "?",
                   BoxIcon::question, " Confirme Operación");
        if (!lastText.isEmpty()) {
            CompareBox(answerer.boxes[1], lastText.toStdString(),
                       parts ? BoxIcon::information : BoxIcon::critical, kMorvane);
        }
        int found = 0;
        for (const auto& entry : std::filesystem::directory_iterator(temp.file("destino con blancos"))) {
            QVERIFY(entry.path().filename().string().rfind("video $HOME 'x'.avi.", 0) == 0);
            ++found;
        }
        QCOMPARE(found, parts);
        QCOMPARE(frmMain.Fra_cortar->b_Xcancelar->isVisibleTo(frmMain.Fra_cortar), cancelShown);
        CheckCentred(answerer.frames);
        QVERIFY(!frmMain.isVisible());
        QVERIFY(TakeAbout());
    }

private:
    static SingleInstance& instance() { return *runningCopy; }
};

int main(int argc, char** argv) {
    zelvo::shell_test::PrivateHome home;
    QApplication app(argc, argv);
    SingleInstance lock;
    runningCopy = &lock;
    TestCommandLine test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_command_line.moc"
