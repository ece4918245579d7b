// main() of the window tests: the offscreen platform unless the caller chose one (so the same
// tests run under xvfb-run), and a private XDG_RUNTIME_DIR of mode 0700.
#pragma once

#include <QApplication>
#include <QTest>

namespace zelvo::test {

// Sets QT_QPA_PLATFORM to offscreen when unset and XDG_RUNTIME_DIR to a fresh private folder.
void prepareQtTestEnvironment();

}  // namespace zelvo::test

#define ZELVO_QT_TEST_MAIN(TestClass)                      \
    int main(int argc, char** argv) {                      \
        zelvo::test::prepareQtTestEnvironment();           \
        QApplication app(argc, argv);                      \
        TestClass test;                                    \
        return QTest::qExec(&test, argc, argv);            \
    }
