// Qt's own words are Spanish: the boxes' buttons, the file dialogs' and the folder browser's
// labels and buttons, Qt's own error box, and every text Qt looks up while they are shown.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "window/CFileDialog.h"
#include "window/FrmMain.h"
#include "window/SpanishTexts.h"
#include "window/support/ModalAnswerer.h"
#include "window/support/PanelTestKit.h"
#include "window/support/QtTestMain.h"

using namespace zelvo;
using namespace zelvo::test;

namespace {

bool spanishInstalled = false;

// Installed before the Spanish texts, so it is asked only for what they have no text for: it
// notes the lookup and gives nothing.
class UntranslatedTexts : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        if (sourceText && *sourceText) {
            missing << QString::fromUtf8(context) + " | " + QString::fromUtf8(sourceText);
        }
        return {};
    }
    bool isEmpty() const override { return false; }

    mutable QSet<QString> missing;
};

UntranslatedTexts* untranslated = nullptr;

QString withoutAccelerator(QString text) { return text.remove(u'&'); }

QString labelText(QWidget* dialog, const char* name) {
    auto* label = dialog->findChild<QLabel*>(name);
    return label ? label->text() : QString("(no %1)").arg(name);
}

QStringList buttonTexts(QWidget* dialog) {
    QStringList texts;
    if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) texts << button->text();
    }
    texts.sort();
    return texts;
}

}  // namespace

class SpanishTextsTest : public QObject {
    Q_OBJECT
private slots:
    void qtTranslationIsInstalled() { QVERIFY(spanishInstalled); }
    void boxButtons();
    void fileDialogLabels_data();
    void fileDialogLabels();
    void folderBrowserLabels();
    void qtsOwnErrorBox();
    void everyTextQtLookedUpWasSpanish();
};

void SpanishTextsTest::boxButtons() {
    FrmMain window;
    QStringList question;
    QStringList report;
    ModalAnswerer answers;
    auto noteButtons = [](QStringList& into) {
        return [&into](QWidget* modal) {
            for (QAbstractButton* button : static_cast<QMessageBox*>(modal)->buttons()) {
                into << withoutAccelerator(button->text());
            }
            static_cast<QMessageBox*>(modal)->buttons().constFirst()->click();
        };
    };
    answers.then(noteButtons(question)).then(noteButtons(report));
    window.services().showMessage(MessageKind::question, "¿Desea continuar?", BoxButtons::yesNo, BoxIcon::question, " Morvane");
    window.services().showMessage(MessageKind::notice, "Hecho.", BoxButtons::ok, BoxIcon::information, "  Morvane");
    QVERIFY(answers.waitUntilAnswered());
    question.sort();
    QCOMPARE(question, QStringList({"No", "Sí"}));
    QCOMPARE(report, QStringList({"Aceptar"}));
}

void SpanishTextsTest::fileDialogLabels_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("accept");
    QTest::newRow("open") << true << "&Abrir";
    QTest::newRow("save") << false << "&Guardar";
}

void SpanishTextsTest::fileDialogLabels() {
    QFETCH(bool, open);
    QFETCH(QString, accept);
    QStringList seen;
    ModalAnswerer answers;
    answers.then([&](QWidget* dialog) {
        seen << labelText(dialog, "lookInLabel") << labelText(dialog, "fileNameLabel")
             << labelText(dialog, "fileTypeLabel") << buttonTexts(dialog);
        // The detail view shows the types of the entries too.
        static_cast<QFileDialog*>(dialog)->setViewMode(QFileDialog::Detail);
        QTest::qWait(300);
        static_cast<QDialog*>(dialog)->reject();
    });
    CFileDialog dialog;
    dialog.setDialogTitle("Abrir");
    dialog.setFilter("All Files (*.*)|*.*");
    dialog.setInitialDir(QCoreApplication::applicationDirPath().toStdString());
    QVERIFY(!dialog.Show(open));
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(seen, QStringList({"Ver en:", "&Nombre de fichero:", "Ficheros de tipo:", accept,
                                "Cancelar"}));
}

void SpanishTextsTest::folderBrowserLabels() {
    FrmMain window;
    QStringList seen;
    ModalAnswerer answers;
    answers.then([&](QWidget* dialog) {
        seen << labelText(dialog, "fileNameLabel") << buttonTexts(dialog);
        static_cast<QDialog*>(dialog)->reject();
    });
    QCOMPARE(window.services().browseForFolder("Seleccione la carpeta DESTINO"), std::string());
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(seen, QStringList({"Directorio:", "&Seleccionar", "Cancelar"}));
}

// A typed name of a file that is not there: Qt's own box says so, in Spanish.
void SpanishTextsTest::qtsOwnErrorBox() {
    TempDir temp;
    const QString missing = QString::fromStdString(temp.file("no-esta.bin"));
    QString boxText;
    QStringList boxButtons;
    ModalAnswerer answers;
    QPointer<QDialog> fileDialog;
    answers.then([&](QWidget* modal) {
        fileDialog = static_cast<QDialog*>(modal);
        modal->findChild<QLineEdit*>("fileNameEdit")->setText(missing);
        // Accepted from the event loop, so that the answerer sees the box it brings up.
        QTimer::singleShot(0, fileDialog, &QDialog::accept);
    });
    answers.then([&](QWidget* modal) {
        auto* box = static_cast<QMessageBox*>(modal);
        boxText = box->text();
        for (QAbstractButton* button : box->buttons()) boxButtons << withoutAccelerator(button->text());
        box->buttons().constFirst()->click();
        QTimer::singleShot(0, fileDialog, &QDialog::reject);
    });
    CFileDialog dialog;
    dialog.setDialogTitle("Abrir");
    dialog.setFilter("All Files (*.*)|*.*");
    dialog.setFlags(CFileDialog::OFN_FILEMUSTEXIST | CFileDialog::OFN_HIDEREADONLY);
    QVERIFY(!dialog.Show(true));
    QVERIFY(answers.waitUntilAnswered());
    QCOMPARE(boxText, "no-esta.bin\nFichero no encontrado.\nVerifique que el nombre del fichero es correcto.");
    QCOMPARE(boxButtons, QStringList({"Aceptar"}));
}

// Run last: whatever the slots above made Qt show, Qt found a Spanish text for it.
void SpanishTextsTest::everyTextQtLookedUpWasSpanish() {
    QStringList missing(untranslated->missing.cbegin(), untranslated->missing.cend());
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join("\n")));
}

int main(int argc, char** argv) {
    prepareQtTestEnvironment();
    QApplication app(argc, argv);
    UntranslatedTexts lookups;
    untranslated = &lookups;
    app.installTranslator(untranslated);
    // Only what is looked up once the Spanish texts are in counts.
    untranslated->missing.clear();
    spanishInstalled = InstallSpanishTexts(app);
    SpanishTextsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_spanish_texts.moc"
