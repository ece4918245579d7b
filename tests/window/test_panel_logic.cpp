// The split and destination panels' pure logic: Remplaza, the size box's number, the elapsed
// line of the split report and the new-folder name box's key filter.
#include <QTest>

#include <limits>
#include <optional>
#include <string>

#include "window/FolderNameFilter.h"
#include "window/SplitLogic.h"
#include "window/support/QtTestMain.h"

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::optional<std::int64_t>)

namespace {

// QTest's QCOMPARE on std::string prints nothing useful; compare as QString.
QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

class PanelLogicTest : public QObject {
    Q_OBJECT

private slots:
    // Each column is read by name in remplaza(), so names and types must match its QFETCH lines.
    // start is a 1-based character position, and values of 1 or less count as 1. A count of -1
    // replaces every match. compare 0 matches exactly, and compare 1 ignores case.
    void remplaza_data() {
        QTest::addColumn<std::string>("expression");
        QTest::addColumn<std::string>("find");
        QTest::addColumn<std::string>("replaceWith");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("compare");
        QTest::addColumn<std::string>("expected");
        // The lambda pushes its arguments in the order the columns were declared, so adding or
        // reordering a column means changing this lambda and every row together.
        auto row = [](const char* name, std::string e, std::string f, std::string r, int s, int c,
                      int cmp, std::string x) {
            QTest::newRow(name) << e << f << r << s << c << cmp << x;
        };
        row("suggested name", "Mi Informe.doc", " ", "_", 1, -1, 0, "Mi_Informe.doc");
        row("two blanks in a row", "a  b", " ", "_", 1, -1, 0, "a__b");
        row("no blanks", "Informe.doc", " ", "_", 1, -1, 0, "Informe.doc");
        // Each "a" becomes "aa", and the search resumes after the inserted text: three matches
        // give six letters. If the search rescanned the inserted text, it would never end.
        row("never rescans inserted text", "aaa", "a", "aa", 1, -1, 0, "aaaaaa");
        // The result keeps the text before start, as the next row shows ("ab" kept before "x"). A
        // start past the last character gives an empty string rather than the expression.
        row("start past the end", "abc", "b", "x", 4, -1, 0, "");
        row("start on the last character", "abc", "c", "x", 3, -1, 0, "abx");
        row("start 0 counts as 1", "abc", "a", "x", 0, -1, 0, "xbc");
        row("negative start counts as 1", "abc", "a", "x", -7, -1, 0, "xbc");
        row("empty expression", "", " ", "_", 1, -1, 0, "");
        row("empty find", "a b", "", "_", 1, -1, 0, "a b");
        row("count 1: first only", "a a a", " ", "_", 1, 1, 0, "a_a a");
        row("count 2", "a a a a", " ", "_", 1, 2, 0, "a_a_a a");
        row("count 0: nothing", "a a", " ", "_", 1, 0, 0, "a a");
        // Character 3 of "a b c d" is 'b', so the blank at character 2 lies before start and
        // stays. Only the two blanks after it become "_".
        row("text before start kept", "a b c d", " ", "_", 3, -1, 0, "a b_c_d");
        row("replace with nothing", "a b c", " ", "", 1, -1, 0, "abc");
        row("exact compare", "ABCabc", "b", "x", 1, -1, 0, "ABCaxc");
        row("compare 1 ignores case", "ABCabc", "b", "x", 1, -1, 1, "AxCaxc");
        // Ignoring case covers accented letters too: "AÑO" matches "año" here but not under
        // compare 0 in the next row.
        row("compare 1 with accents", "Año AÑO", "año", "x", 1, -1, 1, "x x");
        row("accents differ exactly", "año AÑO", "año", "x", 1, -1, 0, "x AÑO");
        // start counts characters, not bytes. "ñ" takes two bytes in UTF-8, yet start 3 still
        // lands on 'b', the third character.
        row("start counts characters", "ñab", "b", "x", 3, -1, 0, "ñax");
        row("start past the end in characters", "ñ", "ñ", "x", 2, -1, 0, "");
        row("multibyte replacement", "a b", " ", "ü", 1, -1, 0, "aüb");
        // Bytes that are not valid UTF-8 come through unchanged around the replaced blank.
        row("invalid UTF-8 kept", "\xff a\xc3", " ", "_", 1, -1, 0, "\xff_a\xc3");
    }
    void remplaza() {
        QFETCH(std::string, expression);
        QFETCH(std::string, find);
        QFETCH(std::string, replaceWith);
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(int, compare);
        QFETCH(std::string, expected);
        QCOMPARE(q(zelvo::Remplaza(expression, find, replaceWith, start, count, compare)), q(expected));
    }

    // These rows show the reading rules. Blanks are skipped anywhere. The number ends at the first
    // character that cannot continue it, such as a comma, a second point, a letter or a second
    // exponent. Text with no digits reads as 0, and too large a magnitude reads as infinity of its
    // sign.
    void sizeBoxNumber_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<double>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("preset") << std::string("1.38") << 1.38;
        QTest::newRow("whole") << std::string("2") << 2.0;
        QTest::newRow("comma ends the number") << std::string("0,5") << 0.0;
        QTest::newRow("comma after digits") << std::string("1,5") << 1.0;
        QTest::newRow("blanks skipped everywhere") << std::string("  2 . 5 ") << 2.5;
        QTest::newRow("empty") << std::string("") << 0.0;
        QTest::newRow("no number") << std::string("abc") << 0.0;
        QTest::newRow("only a point") << std::string(".") << 0.0;
        QTest::newRow("only a sign") << std::string("-") << 0.0;
        QTest::newRow("two signs") << std::string("--2") << 0.0;
        QTest::newRow("negative") << std::string("-1") << -1.0;
        QTest::newRow("plus sign") << std::string("+3") << 3.0;
        QTest::newRow("leading point") << std::string(".5") << 0.5;
        QTest::newRow("second point stops") << std::string("1.5.2") << 1.5;
        QTest::newRow("unit after") << std::string("3Mb") << 3.0;
        QTest::newRow("letter inside") << std::string("1x2") << 1.0;
        QTest::newRow("exponent") << std::string("1e1") << 10.0;
        QTest::newRow("negative exponent") << std::string("1E-1") << 0.1;
        QTest::newRow("exponent without digits") << std::string("1e") << 1.0;
        QTest::newRow("exponent sign without digits") << std::string("1e+x") << 1.0;
        QTest::newRow("second exponent stops") << std::string("1e1e1") << 10.0;
        QTest::newRow("overflow") << std::string("1e400") << inf;
        QTest::newRow("negative overflow") << std::string("-1e400") << -inf;
        QTest::newRow("underflow") << std::string("1e-400") << 0.0;
        // Four hundred zeros after the point push the value below the smallest double, and the
        // expected result is 0 rather than a failure.
        QTest::newRow("underflow by zeros") << ("0." + std::string(400, '0') + "1") << 0.0;
        QTest::newRow("overflow by digits") << ("1" + std::string(400, '0') + "e-1") << inf;
    }
    void sizeBoxNumber() {
        QFETCH(std::string, text);
        QFETCH(double, expected);
        // QCOMPARE on doubles uses Qt's fuzzy comparison rather than bit equality.
        QCOMPARE(zelvo::ReadSizeBoxNumber(text), expected);
    }

    // The box's number is taken as megabytes of 1048576 bytes each, and the fraction of a byte is
    // dropped. For example, 1.38 × 1048576 = 1447034.88, which becomes 1447034. Negative or
    // unrepresentable sizes give no value.
    void partSize_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::optional<std::int64_t>>("expected");
        using Bytes = std::optional<std::int64_t>;
        QTest::newRow("preset 1.38 MB") << std::string("1.38") << Bytes(1447034);
        QTest::newRow("2 MB") << std::string("2") << Bytes(2097152);
        QTest::newRow("0,5 reads as 0") << std::string("0,5") << Bytes(0);
        QTest::newRow("minus zero") << std::string("-0") << Bytes(0);
        QTest::newRow("just below 2048 MB") << std::string("2047.999") << Bytes(2147482599);
        // 2048 × 1048576 = 2147483648, one past the largest 32-bit signed value, yet it is still
        // expected exactly.
        QTest::newRow("2048 MB, past 32 bits") << std::string("2048") << Bytes(2147483648);
        QTest::newRow("4095 MB for FAT32") << std::string("4095") << Bytes(4293918720);
        QTest::newRow("4096 MB, no wrap to 0") << std::string("4096") << Bytes(4294967296);
        QTest::newRow("4097 MB, no wrap to 1 MB") << std::string("4097") << Bytes(4296015872);
        QTest::newRow("a fraction of a byte is cut") << std::string("4095.0000001") << Bytes(4293918720);
        // 8796093022207 × 1048576 = 2^63 − 2^20, the largest whole-megabyte size below 2^63. One
        // megabyte more reaches 2^63 and gives no value.
        QTest::newRow("largest that fits 64 bits") << std::string("8796093022207") << Bytes(9223372036853727232);
        QTest::newRow("2^63 bytes is beyond 64 bits") << std::string("8796093022208") << Bytes();
        QTest::newRow("absurd") << std::string("1e30") << Bytes();
        QTest::newRow("negative") << std::string("-1") << Bytes();
        // Any value below zero is refused, however small, while "-0" gives 0.
        QTest::newRow("tiny negative") << std::string("-0.0000001") << Bytes();
        QTest::newRow("infinite") << std::string("1e400") << Bytes();
    }
    void partSize() {
        QFETCH(std::string, text);
        QFETCH(std::optional<std::int64_t>, expected);
        QCOMPARE(zelvo::PartSizeFromSizeBox(text), expected);
    }

    // Up to 59 seconds, only seconds are shown. Past a minute, minutes and seconds are padded to
    // two digits, and hours are not padded: 3725 gives "1h:02m:05". "segundo" is singular when the
    // seconds part is 1, as in 61. Every row whose seconds part is 0, and the negative one,
    // expects no text at all.
    void elapsedText_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<std::string>("between");  // between "Demore solo:  " and CR LF CR LF
        QTest::newRow("1") << qint64(1) << std::string("1 segundo !");
        QTest::newRow("5") << qint64(5) << std::string("5 segundos !");
        QTest::newRow("10") << qint64(10) << std::string("10 segundos !");
        QTest::newRow("59") << qint64(59) << std::string("59 segundos !");
        QTest::newRow("61") << qint64(61) << std::string("1m:01 segundo !");
        QTest::newRow("65") << qint64(65) << std::string("1m:05 segundos !");
        QTest::newRow("605") << qint64(605) << std::string("10m:05 segundos !");
        QTest::newRow("3605") << qint64(3605) << std::string("1h:00m:05 segundos !");
        QTest::newRow("3725") << qint64(3725) << std::string("1h:02m:05 segundos !");
        QTest::newRow("36005") << qint64(36005) << std::string("10h:00m:05 segundos !");
        QTest::newRow("100 hours") << qint64(360005) << std::string("100h:00m:05 segundos !");
        QTest::newRow("0") << qint64(0) << std::string();
        QTest::newRow("60") << qint64(60) << std::string();
        QTest::newRow("120") << qint64(120) << std::string();
        QTest::newRow("3600") << qint64(3600) << std::string();
        QTest::newRow("clock set back") << qint64(-5) << std::string();
    }
    void elapsedText() {
        QFETCH(qint64, seconds);
        QFETCH(std::string, between);
        // Only a non-empty expectation is wrapped in the report's lead-in and two CR LF pairs. An
        // empty one stays empty.
        std::string expected = between.empty() ? "" : "Demore solo:  " + between + "\r\n\r\n";
        QCOMPARE(q(zelvo::ElapsedText(seconds)), q(expected));
    }

    // Only the space character is trimmed: a text that starts and ends with tabs comes back
    // unchanged. Text made only of blanks trims to empty.
    void trimBlanks_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("expected");
        QTest::newRow("both ends") << std::string("  a b  ") << std::string("a b");
        QTest::newRow("only blanks") << std::string("   ") << std::string();
        QTest::newRow("empty") << std::string() << std::string();
        QTest::newRow("tabs are not blanks") << std::string("\t a \t") << std::string("\t a \t");
    }
    void trimBlanks() {
        QFETCH(std::string, text);
        QFETCH(std::string, expected);
        QCOMPARE(q(zelvo::TrimBlanks(text)), q(expected));
    }

    // An empty refusal means the name is accepted. Refused names include ".." even though it has
    // no slash.
    void baseNameRefusal_data() {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain name") << std::string("mi_informe.doc") << false;
        QTest::newRow("blanks and accents") << std::string("mis partes ñandú") << false;
        QTest::newRow("dots only") << std::string("..") << true;
        QTest::newRow("out of the folder") << std::string("../escape") << true;
        QTest::newRow("absolute") << std::string("/tmp/partes") << true;
        QTest::newRow("trailing slash") << std::string("partes/") << true;
        QTest::newRow("backslash") << std::string("a\\b") << true;
    }
    void baseNameRefusal() {
        QFETCH(std::string, name);
        QFETCH(bool, refused);
        const std::string refusal = zelvo::BaseNameRefusal(name);
        // Every refused name must get the same message, so this checks emptiness first and then
        // the exact text.
        QCOMPARE(refusal.empty(), !refused);
        if (refused) {
            QCOMPARE(refusal, std::string("Lo siento, el nombre de las partes no puede llevar \"/\" "
                                          "ni \"\\\" !"));
        }
    }

    // passed is what Txt_Folder_KeyPress returns. The ASCII letters A–Z and a–z come back
    // unchanged and leave the box alone. Every other key returns 0, and that includes Backspace.
    // The neighbours '@', '[', '`' and '{' test both ends of each letter range.
    void folderKeyPress_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("passed");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<int>("caretAfter");
        // Most rows start with the caret at 5, the end of "abcde".
        const QString five = "abcde";
        auto row = [&](const char* name, int key, QString text, int caret, int passed,
                       QString after, int caretAfter) {
            QTest::newRow(name) << key << text << caret << passed << after << caretAfter;
        };
        row("a", 'a', five, 5, 'a', five, 5);
        row("z", 'z', five, 5, 'z', five, 5);
        row("A", 'A', five, 5, 'A', five, 5);
        row("Z", 'Z', five, 5, 'Z', five, 5);
        row("@ before A", '@', five, 5, 0, five, 5);
        row("[ after Z", '[', five, 5, 0, five, 5);
        row("` before a", '`', five, 5, 0, five, 5);
        row("{ after z", '{', five, 5, 0, five, 5);
        row("digit", '1', five, 5, 0, five, 5);
        row("blank", ' ', five, 5, 0, five, 5);
        row("hyphen", '-', five, 5, 0, five, 5);
        row("slash", '/', five, 5, 0, five, 5);
        row("point", '.', five, 5, 0, five, 5);
        row("n with tilde", 0xF1, five, 5, 0, five, 5);
        row("e acute", 0xE9, five, 5, 0, five, 5);
        row("Enter", 13, five, 5, 0, five, 5);
        row("Escape", 27, five, 5, 0, five, 5);
        row("Ctrl+V", 22, five, 5, 0, five, 5);
        // Backspace removes the character before the caret and moves the caret back one. With the
        // caret at 3, 'c' goes, leaving "abde" with the caret at 2. At caret 0, or on an empty
        // box, nothing changes.
        row("Backspace after the third of five", 8, five, 3, 0, "abde", 2);
        row("Backspace after the second", 8, five, 2, 0, "acde", 1);
        row("Backspace after the first", 8, five, 1, 0, "bcde", 0);
        row("Backspace at the start", 8, five, 0, 0, five, 0);
        row("Backspace at the end", 8, five, 5, 0, "abcd", 4);
        row("Backspace on an empty box", 8, QString(), 0, 0, QString(), 0);
    }
    void folderKeyPress() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, passed);
        QFETCH(QString, textAfter);
        QFETCH(int, caretAfter);
        // The box holds UTF-16 text and a caret, and Txt_Folder_KeyPress edits it in place. That
        // is why text and caret are checked after the call as well as the returned key.
        zelvo::FolderNameBox box{text.toStdU16String(), caret};
        QCOMPARE(zelvo::Txt_Folder_KeyPress(key, box), passed);
        QCOMPARE(QString::fromStdU16String(box.text), textAfter);
        QCOMPARE(box.caret, caretAfter);
    }
};

ZELVO_QT_TEST_MAIN(PanelLogicTest)

#include "test_panel_logic.moc"
