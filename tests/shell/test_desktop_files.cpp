// The desktop-integration files: their texts, their safety with odd program paths, the
// mimeapps.list edit, ownership, and the registration checked with the real XDG tools.
#include <QApplication>
#include <QMimeDatabase>
#include <QtTest>
#include <filesystem>
#include <sys/stat.h>

#include "shell/desktop_files.h"
#include "shell/shell_test_env.h"
#include "shell/xdg_integration.h"

using namespace zelvo;
using zelvo::shell_test::FileContent;
using zelvo::shell_test::privateHome;
using zelvo::shell_test::RunTool;
using zelvo::test::TempDir;
using zelvo::shell_test::ToolInstalled;
using zelvo::shell_test::WriteText;

namespace {

// A program that writes each of its arguments on a line of record.
void WriteRecorder(const QString& programPath, const QString& record) {
    // The folder is made first, whole chain included, because the test folders hold blanks,
    // quotes, dollars and backslashes that must exist on disk before the script can be written
    // there.
    QDir().mkpath(QFileInfo(programPath).absolutePath());
    // The redirect wraps the whole loop, so each run empties the record and leaves one line per
    // argument; printf with '%s' writes a leading dash or a backslash exactly as received, and a
    // run with no arguments leaves an empty record.
    WriteText(programPath, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                               QFile::encodeName(record) + "'\n");
    // Owner read, write and execute only, so gio and /bin/sh can start the script directly; a
    // failing QVERIFY here marks the test failed and returns from this helper only.
    QVERIFY(QFile::setPermissions(programPath, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner));
}

// Returns the permission bits, setuid, setgid and sticky included, with the file-type bits masked
// away, so 0755 compares directly; a path that stat cannot read gives 0, and stat follows links.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

}  // namespace

// Checks the desktop-integration helpers first as plain text functions, then through the real XDG
// tools, skipping a test when a tool it needs is not installed; each _data slot feeds its rows to
// the slot of the same name.
class TestDesktopFiles : public QObject {
    Q_OBJECT

private slots:
    // Each of ", $, ` gets two backslashes before it and a backslash becomes four, the Exec
    // quoting layer and then the string escape of a desktop entry; % is doubled so it is not read
    // as a field code, while ; & | ' and accented letters pass unchanged inside the quotes.
    void execQuotedPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/usr/bin/zelvo" << "\"/usr/bin/zelvo\"";
        QTest::newRow("blank") << "/opt/mis programas/zelvo" << "\"/opt/mis programas/zelvo\"";
        QTest::newRow("double quote") << "/a\"b/zelvo" << "\"/a\\\\\"b/zelvo\"";
        QTest::newRow("dollar and backtick") << "/a$(rm)`x`/zelvo" << "\"/a\\\\$(rm)\\\\`x\\\\`/zelvo\"";
        QTest::newRow("backslash") << "/a\\b/zelvo" << "\"/a\\\\\\\\b/zelvo\"";
        QTest::newRow("percent") << "/a%f/zelvo" << "\"/a%%f/zelvo\"";
        QTest::newRow("shell characters") << "/a;b&c|d'e/zelvo" << "\"/a;b&c|d'e/zelvo\"";
        QTest::newRow("accented") << "/home/señor/zelvo" << "\"/home/señor/zelvo\"";
    }
    // Every row must give a value, and the whole quoted text must match, quotes included.
    void execQuotedPath() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const auto quoted = ExecQuotedPath(path.toStdString());
        QVERIFY(quoted.has_value());
        QCOMPARE(QString::fromStdString(*quoted), expected);
    }

    // The empty path, a newline or a tab, a 0xff byte that is never valid UTF-8, and a 0xc3 lead
    // byte with nothing after it.
    void execQuotedPathRefusesWhatCannotBeWritten_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("newline") << QByteArray("/a\nb/zelvo");
        QTest::newRow("tab") << QByteArray("/a\tb/zelvo");
        QTest::newRow("not UTF-8") << QByteArray("/a\xff/zelvo");
        QTest::newRow("cut UTF-8") << QByteArray("/a\xc3");
    }
    // All three builders must refuse the same paths, so no launcher or service menu is ever
    // written from one.
    void execQuotedPathRefusesWhatCannotBeWritten() {
        QFETCH(QByteArray, path);
        QVERIFY(!ExecQuotedPath(path.toStdString()).has_value());
        QVERIFY(!LauncherEntry(path.toStdString()).has_value());
        QVERIFY(!ServiceMenuEntry(path.toStdString()).has_value());
    }

    // A launcher for a program in an awkward folder passes desktop-file-validate and, started by
    // a real desktop launcher, runs that program with the file as its only argument.
    void launcherRunsOnlyTheProgram_data() {
        // Folder names the launcher must carry through as one word: blanks, quotes, $HOME,
        // backticks, ; & | and backslashes.
        QTest::addColumn<QString>("folder");
        QTest::newRow("blanks") << "mis programas";
        QTest::newRow("shell characters") << "a \"b\" $HOME `id`; c & d | e 'f'";
        QTest::newRow("backslash") << "a\\b\\\\c";
    }
    // The recorder stands in the awkward folder, the launcher is built from its local-encoding
    // bytes, and gio starts it with a part name holding blanks and $x; the record must then hold
    // exactly that name, proving it arrived as one argument and was never expanded.
    void launcherRunsOnlyTheProgram() {
        QFETCH(QString, folder);
        TempDir temp;
        const QString base = QString::fromStdString(temp.path().string());
        const QString program = base + "/" + folder + "/zelvo";
        const QString record = base + "/record.txt";
        WriteRecorder(program, record);
        const auto entry = LauncherEntry(QFile::encodeName(program).toStdString());
        QVERIFY(entry.has_value());
        const QString desktopFile = base + "/zelvo.desktop";
        WriteText(desktopFile, QByteArray::fromStdString(*entry));
        // Validation runs only where the tool exists, and any output, warnings included, fails the
        // test.
        if (ToolInstalled("desktop-file-validate")) {
            const auto validation = RunTool("desktop-file-validate", {desktopFile});
            QVERIFY2(validation.exitCode == 0 && validation.output.isEmpty(),
                     qPrintable(validation.output));
        }
        // The skip comes after the validation, so that check still counts on a system without gio.
        if (!ToolInstalled("gio")) QSKIP("gio is not installed");
        const QString part = base + "/mi informe $x.doc.0";
        const auto launch = RunTool("gio", {"launch", desktopFile, part});
        QVERIFY2(launch.exitCode == 0, qPrintable(launch.output));
        // gio launch can return before the program has written its record, so the comparison is
        // retried for up to 10 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(FileContent(record), QFile::encodeName(part) + "\n", 10000);
    }

    // A leading dash must reach the program as ./-style so it cannot be taken for an option; with
    // nothing selected the record must be empty.
    void nautilusScriptRunsOnlyTheProgram_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << "informe.doc.0" << QByteArray("informe.doc.0\n");
        QTest::newRow("blanks and shell characters") << "a b $(id) `x`.0"
                                                     << QByteArray("a b $(id) `x`.0\n");
        QTest::newRow("leading dash") << "-style" << QByteArray("./-style\n");
        QTest::newRow("nothing selected") << QString() << QByteArray();
    }
    // The program sits in a folder whose name has a single quote, double quotes and $dir, so the
    // generated script must quote the path for the shell.
    void nautilusScriptRunsOnlyTheProgram() {
        QFETCH(QString, argument);
        QFETCH(QByteArray, expected);
        TempDir temp;
        const QString base = QString::fromStdString(temp.path().string());
        const QString program = base + "/it's \"odd\" $dir/zelvo";
        const QString record = base + "/record.txt";
        WriteRecorder(program, record);
        const QString script = base + "/script";
        WriteText(script, QByteArray::fromStdString(
                              NautilusScript(QFile::encodeName(program).toStdString())));
        QStringList arguments{script};
        // An empty row means the script runs with no argument at all, not with an empty one.
        if (!argument.isEmpty()) arguments << argument;
        const auto run = RunTool("/bin/sh", arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QCOMPARE(FileContent(record), expected);
    }

    // Rows of mimeapps.list text before and after WithDefaultHandler sets our type's default.
    void defaultHandlerKeepsOtherLines_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString ours = "application/x-zelvo-part0=zelvo.desktop;";
        // With no text, a new Default Applications section holding only our line is made.
        QTest::newRow("no file") << "" << "[Default Applications]\n" + ours + "\n";
        // When the section is absent it is appended after a blank line, and the other sections
        // stay as they were.
        QTest::newRow("other sections only")
            << "[Added Associations]\ntext/plain=gedit.desktop;\n"
            << "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n" +
                   ours + "\n";
        // Our line goes straight after the section header, before the other defaults, and the
        // missing final newline is added.
        QTest::newRow("section with other defaults, no final newline")
            << "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\nimage/png=eog.desktop;"
            << "# mine\n[Default Applications]\n" + ours +
                   "\ntext/plain=gedit.desktop;\nimage/png=eog.desktop;\n";
        // Every line for our type in that section goes, even one with blanks around the key and
        // the equals sign and no semicolon; the same type under Removed Associations is kept.
        QTest::newRow("another default of our type, repeated")
            << "[Default Applications]\napplication/x-zelvo-part0=otro.desktop;\n"
               "text/plain=gedit.desktop;\n application/x-zelvo-part0 = viejo.desktop\n"
               "[Removed Associations]\napplication/x-zelvo-part0=otro.desktop;\n"
            << "[Default Applications]\n" + ours +
                   "\ntext/plain=gedit.desktop;\n"
                   "[Removed Associations]\napplication/x-zelvo-part0=otro.desktop;\n";
        // Text that already has our line comes back unchanged.
        QTest::newRow("already ours") << "[Default Applications]\n" + ours + "\n"
                                      << "[Default Applications]\n" + ours + "\n";
        // The other lines keep their CR LF endings; the inserted line ends with LF only.
        QTest::newRow("CR LF lines kept")
            << "[Default Applications]\r\ntext/plain=gedit.desktop;\r\n"
            << "[Default Applications]\r\n" + ours + "\ntext/plain=gedit.desktop;\r\n";
    }
    void defaultHandlerKeepsOtherLines() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(QString::fromStdString(WithDefaultHandler(before.toStdString())), after);
    }

    // Rows of user-dirs text read with "/h" as the home folder.
    void desktopFolderFromUserDirs_data() {
        QTest::addColumn<QString>("userDirs");
        QTest::addColumn<QString>("expected");  // "-" for none
        // With no text the folder falls back to Desktop under the home.
        QTest::newRow("no file") << "" << "/h/Desktop";
        QTest::newRow("under home") << "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n"
                                    << "/h/Escritorio";
        // A trailing slash is dropped, and comments and other keys are ignored.
        QTest::newRow("absolute, trailing slash")
            << "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/D\"\nXDG_DESKTOP_DIR=\"/data/mesa/\"\n"
            << "/data/mesa";
        // With the key set twice, the later value wins.
        QTest::newRow("last assignment counts")
            << "XDG_DESKTOP_DIR=\"$HOME/uno\"\nXDG_DESKTOP_DIR=\"$HOME/dos\"\n" << "/h/dos";
        // An escaped quote inside the quoted value becomes a plain quote.
        QTest::newRow("escaped quote") << "XDG_DESKTOP_DIR=\"$HOME/mi \\\"mesa\\\"\""
                                       << "/h/mi \"mesa\"";
        // A value naming the home folder itself means no desktop folder at all.
        QTest::newRow("switched off") << "XDG_DESKTOP_DIR=\"$HOME/\"\n" << "-";
        // A value without quotes is ignored, so the default applies.
        QTest::newRow("unquoted is ignored") << "XDG_DESKTOP_DIR=$HOME/x\n" << "/h/Desktop";
    }
    // No folder is shown as "-" so the rows can be compared as text.
    void desktopFolderFromUserDirs() {
        QFETCH(QString, userDirs);
        QFETCH(QString, expected);
        const auto folder = DesktopFolderFromUserDirs(userDirs.toStdString(), "/h");
        QCOMPARE(folder ? QString::fromStdString(*folder) : QString("-"), expected);
    }

    // Only a regular file carrying our marker is ever replaced.
    void writeOwnedFileReplacesOnlyOurFiles() {
        // The first write makes the missing sub folder and the file with 0755; the same text again
        // reports Unchanged; new text still carrying the marker is Written and takes the new mode
        // 0644.
        TempDir temp;
        const std::string path = temp.file("sub/zelvo.desktop");
        // The marker in the text is what makes later writes treat this file as ours.
        const std::string ours = std::string("a\n") + kOwnershipMarker + "\n";
        QCOMPARE(WriteOwnedFile(path, ours, 0755), WriteOutcome::Written);
        QCOMPARE(FileContent(QString::fromStdString(path)), QByteArray::fromStdString(ours));
        QCOMPARE(ModeOf(path), mode_t(0755));
        QCOMPARE(WriteOwnedFile(path, ours, 0755), WriteOutcome::Unchanged);
        const std::string newer = ours + "b\n";
        QCOMPARE(WriteOwnedFile(path, newer, 0644), WriteOutcome::Written);
        QCOMPARE(FileContent(QString::fromStdString(path)), QByteArray::fromStdString(newer));
        QCOMPARE(ModeOf(path), mode_t(0644));

        // A file without the marker is Foreign and keeps its own text.
        const std::string foreign = temp.file("foreign.desktop");
        WriteText(QString::fromStdString(foreign), "[Desktop Entry]\nName=Otro\n");
        QCOMPARE(WriteOwnedFile(foreign, ours, 0644), WriteOutcome::Foreign);
        QCOMPARE(FileContent(QString::fromStdString(foreign)),
                 QByteArray("[Desktop Entry]\nName=Otro\n"));

        // A link is left alone even when it points at a file of ours.
        const std::string link = temp.file("link.desktop");
        // Even pointing at our file, the link reports Foreign, stays a link, and its target keeps
        // the newer text.
        std::filesystem::create_symlink(path, link);
        QCOMPARE(WriteOwnedFile(link, ours, 0644), WriteOutcome::Foreign);
        QVERIFY(std::filesystem::is_symlink(link));
        QCOMPARE(FileContent(QString::fromStdString(path)), QByteArray::fromStdString(newer));

        // A folder under the file's name is Foreign as well.
        std::filesystem::create_directory(temp.file("folder.desktop"));
        QCOMPARE(WriteOwnedFile(temp.file("folder.desktop"), ours, 0644), WriteOutcome::Foreign);

        // No temporary file is left behind by any of this.
        int entries = 0;
        // Only zelvo.desktop may stand in sub after all these writes.
        for (const auto& entry : std::filesystem::directory_iterator(temp.file("sub"))) {
            QVERIFY2(entry.path().filename() == "zelvo.desktop", entry.path().c_str());
            ++entries;
        }
        QCOMPARE(entries, 1);
    }

    // A folder that cannot be made (a file stands where it should be) is a failure, not a write.
    void writeOwnedFileFailsWhereNoFolderCanBe() {
        // A plain file where the folder should be makes the write fail one level down and two
        // levels down alike, and the file itself is left untouched.
        TempDir temp;
        WriteText(QString::fromStdString(temp.file("plain")), "x");
        QCOMPARE(WriteOwnedFile(temp.file("plain/zelvo.desktop"), kOwnershipMarker, 0644),
                 WriteOutcome::Failed);
        QCOMPARE(WriteOwnedFile(temp.file("plain/sub/zelvo.desktop"), kOwnershipMarker, 0644),
                 WriteOutcome::Failed);
        QCOMPARE(FileContent(QString::fromStdString(temp.file("plain"))), QByteArray("x"));
    }

    // The installed copies are the same texts the program writes for the user.
    void installedDataFiles() {
        // The shipped MIME package must equal MimePackage byte for byte; that check runs whether
        // or not the validator exists.
        const QString data = QStringLiteral(ZELVO_SOURCE_DIR) + "/data/";
        QCOMPARE(FileContent(data + "zelvo-mime.xml"), QByteArray::fromStdString(MimePackage()));
        if (!ToolInstalled("desktop-file-validate")) QSKIP("desktop-file-validate is missing");
        const auto validation = RunTool("desktop-file-validate", {data + "zelvo.desktop"});
        QVERIFY2(validation.exitCode == 0 && validation.output.isEmpty(),
                 qPrintable(validation.output));
    }

    // The registration into the private home, checked with the real tools: the files, a clean
    // desktop entry, the MIME cache, the default handler, and the type of a ".0" file.
    void registrationSeenByTheDesktopTools() {
        // Any one missing tool skips the whole test.
        for (const char* tool : {"update-mime-database", "update-desktop-database",
                                 "desktop-file-validate", "xdg-mime"}) {
            if (!ToolInstalled(tool)) QSKIP(qPrintable(QString(tool) + " is not installed"));
        }
        const QString config = privateHome->configHome();
        const QString data = privateHome->dataHome();
        // User lines written before registration, so the test can see which ones survive.
        const QByteArray userLines =
            "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
            "image/png=eog.desktop;\n";
        WriteText(config + "/mimeapps.list", userLines);

        // A program path with a blank, which the launcher has to quote.
        const std::string program = "/opt/mis programas/zelvo";
        RegisterFileType(program, XdgFoldersFromEnvironment());

        // Registration must leave the MIME package, the MIME cache, a launcher equal to
        // LauncherEntry for this program, the desktop cache and a clean validation, and put our
        // default first in the user's section with the other lines kept.
        QCOMPARE(FileContent(data + "/mime/packages/zelvo.xml"),
                 QByteArray::fromStdString(MimePackage()));
        QVERIFY(QFile::exists(data + "/mime/mime.cache"));
        const QString entry = data + "/applications/zelvo.desktop";
        QCOMPARE(FileContent(entry), QByteArray::fromStdString(*LauncherEntry(program)));
        QVERIFY(QFile::exists(data + "/applications/mimeinfo.cache"));
        const auto validation = RunTool("desktop-file-validate", {entry});
        QVERIFY2(validation.exitCode == 0 && validation.output.isEmpty(),
                 qPrintable(validation.output));
        QCOMPARE(FileContent(config + "/mimeapps.list"),
                 "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
                 "application/x-zelvo-part0=zelvo.desktop;\nimage/png=eog.desktop;\n");

        // xdg-mime reads the edited mimeapps.list and must name our launcher.
        const auto query = RunTool("xdg-mime", {"query", "default", kPart0MimeType});
        QCOMPARE(query.output.trimmed(), QString("zelvo.desktop"));

        // The length 15 is given so the embedded zero bytes stay in the file; with the .0 name,
        // this content must come out as our type.
        TempDir temp;
        WriteText(QString::fromStdString(temp.file("informe.doc.0")),
                  QByteArray("?????\x07\0\0\0?????a", 15));
        const QMimeDatabase mimes;
        QCOMPARE(mimes.mimeTypeForFile(QString::fromStdString(temp.file("informe.doc.0"))).name(),
                 QString(kPart0MimeType));

        // A second start changes nothing the user keeps, and points at the newer program.
        RegisterFileType("/usr/local/bin/zelvo", XdgFoldersFromEnvironment());
        QCOMPARE(FileContent(entry),
                 QByteArray::fromStdString(*LauncherEntry("/usr/local/bin/zelvo")));
        QVERIFY(FileContent(config + "/mimeapps.list").startsWith("[Added Associations]\n"
                                                                  "text/plain=gedit.desktop;\n"));
    }

    // With Zelvo registered, the desktop tells part 0 files by their content: an ELF library
    // and a text file whose names end in ".0" keep their own types, a part 0 under any name is
    // ours, and Zelvo is the default handler of that type.
    void partZeroKnownByContentOnly_data() {
        // Rows of file name, kind of content and the type the desktop must report.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("content");  // "elf", "text" or "part0"
        QTest::addColumn<QString>("type");
        // A .so.0 library and a .0 text file keep their own types, while part 0 content is ours
        // even under a name with no .0.
        QTest::newRow("ELF library") << "libx.so.0" << "elf" << "application/x-sharedlib";
        QTest::newRow("text file") << "notes.0" << "text" << "text/plain";
        QTest::newRow("part 0") << "anything.0" << "part0" << kPart0MimeType;
        QTest::newRow("part 0 under another name") << "copia de seguridad" << "part0"
                                                   << kPart0MimeType;
    }
    void partZeroKnownByContentOnly() {
        QFETCH(QString, name);
        QFETCH(QString, content);
        QFETCH(QString, type);
        // Any one missing tool skips the row.
        for (const char* tool : {"update-mime-database", "update-desktop-database", "gio",
                                 "xdg-mime"}) {
            if (!ToolInstalled(tool)) QSKIP(qPrintable(QString(tool) + " is not installed"));
        }
        TempDir temp;
        // gio lists only handlers whose program is there.
        const QString program = QString::fromStdString(temp.file("bin/zelvo"));
        // The recorder is only there as an executable file for gio to find.
        WriteRecorder(program, QString::fromStdString(temp.file("record.txt")));
        RegisterFileType(QFile::encodeName(program).toStdString(), XdgFoldersFromEnvironment());
        const QString file = QString::fromStdString(temp.file(name.toStdString()));
        // The ELF content is a copy of this running test program.
        if (content == "elf") {
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), file));
        } else if (content == "text") {
            WriteText(file, "Notas del viaje: llevar el cargador.\n");
        } else {
            // The explicit length 45 keeps the zero bytes; the digits are appended after them.
            WriteText(file, QByteArray("?????\x07\0\0\0?????informe.doc?????20?????10?????", 45) +
                                "0123456789");
        }
        // The match includes the trailing newline, so a longer type name sharing this prefix would
        // not pass.
        const auto info = RunTool("gio", {"info", "--attributes=standard::content-type", file});
        QVERIFY2(info.exitCode == 0, qPrintable(info.output));
        QVERIFY2(info.output.contains("standard::content-type: " + type + "\n"),
                 qPrintable(info.output));

        // Both xdg-mime and the first line of gio's list must name our launcher as the default.
        const auto byXdgMime = RunTool("xdg-mime", {"query", "default", kPart0MimeType});
        QCOMPARE(byXdgMime.output.trimmed(), QString(kDesktopFileName));
        const auto byGio = RunTool("gio", {"mime", kPart0MimeType});
        QVERIFY2(byGio.output.section('\n', 0, 0).endsWith(QString(kDesktopFileName)),
                 qPrintable(byGio.output));
    }

    // The registration leaves another program's zelvo.desktop alone and does not make it the
    // default; its own MIME package still goes in.
    void registrationLeavesForeignFilesAlone() {
        // The folders are built inside the temp folder by hand, so nothing from the environment is
        // touched.
        TempDir temp;
        const XdgFolders folders{temp.path().string(), temp.file("data"), temp.file("config")};
        const QString entry = QString::fromStdString(temp.file("data/applications/zelvo.desktop"));
        // A launcher without our marker is already in place.
        WriteText(entry, "[Desktop Entry]\nName=Otro programa\n");
        RegisterFileType("/usr/bin/zelvo", folders);
        // That launcher keeps its text, no mimeapps.list is created, yet our MIME package is
        // written.
        QCOMPARE(FileContent(entry), QByteArray("[Desktop Entry]\nName=Otro programa\n"));
        QVERIFY(!QFile::exists(QString::fromStdString(temp.file("config/mimeapps.list"))));
        QCOMPARE(FileContent(QString::fromStdString(temp.file("data/mime/packages/zelvo.xml"))),
                 QByteArray::fromStdString(MimePackage()));
    }
};

// The private home is built before QApplication and destroyed after it, so every test runs inside
// it.
int main(int argc, char** argv) {
    zelvo::shell_test::PrivateHome home;
    QApplication app(argc, argv);
    TestDesktopFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_desktop_files.moc"
