#include "window/SpanishTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace zelvo {
namespace {

struct SpanishText {
    const char* context;
    const char* source;
    const char* spanish;
};

// What the file dialogs show that Qt's Spanish translation has no text for.
constexpr SpanishText kMissingFromQt[] = {
    {"QAbstractFileIconProvider", "Folder", "Carpeta"},
    {"QAbstractFileIconProvider", "Drive", "Unidad"},
    // Not shown, but read by Qt to lay widgets out: Spanish runs left to right.
    {"QGuiApplication", "QT_LAYOUT_DIRECTION", "LTR"},
};

// Answers only the texts of kMissingFromQt; installed before Qt's translation, so it is asked
// last.
class MissingTextsTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        if (!context || !sourceText) return {};
        for (const SpanishText& text : kMissingFromQt) {
            if (std::strcmp(context, text.context) == 0 &&
                std::strcmp(sourceText, text.source) == 0) {
                return QString::fromUtf8(text.spanish);
            }
        }
        return {};
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

bool InstallSpanishTexts(QCoreApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    app.installTranslator(new MissingTextsTranslator(&app));
    auto* qtTexts = new QTranslator(&app);
    if (!qtTexts->load(QStringLiteral("qtbase_es"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtTexts;
        return false;
    }
    app.installTranslator(qtTexts);
    return true;
}

}  // namespace zelvo
