// Qt's own words (box buttons, the file dialogs' labels, Qt's error texts) in Spanish, as
// every other text of the program.
#pragma once

class QCoreApplication;

namespace zelvo {

// Makes Spanish the language of everything Qt itself shows in app: Qt's Spanish translation
// (qtbase_es from Qt's translations folder, Debian's qt6-translations-l10n), Zelvo's own
// Spanish for the few texts that translation lacks, and Spanish as the default locale (so
// file-type descriptions come in Spanish too). Call once, after the application object is made
// and before any window is. Returns false when Qt's translation file was not found; the texts
// it would have given stay English then.
bool InstallSpanishTexts(QCoreApplication& app);

}  // namespace zelvo
