/*
 * Answers modal widgets during tests by polling every 10 ms for the active modal widget, marking
 * it so it is handled once, recording its title, text, icon and buttons, and applying the next
 * queued answer or closing it as unexpected. Each builder method queues one answer and returns the
 * object, so calls chain.
 */
#include "window/support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace zelvo::test {
namespace {

// A dynamic property set on a widget once it is handled; the timer fires again while the box is
// still open, and the mark keeps it from getting a second answer.
const char* const kAnsweredMark = "zelvoTestAnswered";

SeenModal describe(QWidget* modal) {
    SeenModal seen;
    seen.className = modal->metaObject()->className();
    seen.title = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << box->standardButton(button);
        }
        // The default button is recorded only when the box has one; otherwise it stays NoButton.
        if (box->defaultButton()) seen.defaultButton = box->standardButton(box->defaultButton());
    }
    return seen;
}

void closeModal(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        // reject() ends a dialog's own event loop as Cancel would; a widget that is no dialog is
        // closed instead.
        dialog->reject();
    } else {
        modal->close();
    }
}

}  // namespace

ModalAnswerer::ModalAnswerer() {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer_.start();
}

ModalAnswerer& ModalAnswerer::then(Answer answer) {
    answers_.push_back(std::move(answer));
    return *this;
}

ModalAnswerer& ModalAnswerer::press(QMessageBox::StandardButton button) {
    return then([button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A missing button, or a widget that is no message box, is closed rather than left
        // waiting.
        QAbstractButton* target = box ? box->button(button) : nullptr;
        if (target) {
            target->click();
        } else {
            closeModal(modal);
        }
    });
}

ModalAnswerer& ModalAnswerer::pickFile(const QString& path) {
    return then([path](QWidget* modal) { typeIntoFileDialog(modal, path); });
}

void ModalAnswerer::typeIntoFileDialog(QWidget* modal, const QString& path) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (!name) {
        closeModal(modal);
        return;
    }
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, reached through QDialog
}

ModalAnswerer& ModalAnswerer::pressEnter() {
    return then([](QWidget* modal) { QTest::keyClick(modal->windowHandle(), Qt::Key_Return); });
}

ModalAnswerer& ModalAnswerer::cancel() {
    return then([](QWidget* modal) { closeModal(modal); });
}

bool ModalAnswerer::waitUntilAnswered(int timeoutMs) {
    // Returns false when timeoutMs passes with answers still queued; events keep being handled
    // meanwhile so the timer can run.
    return QTest::qWaitFor([this] { return answers_.empty(); }, timeoutMs);
}

void ModalAnswerer::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal->property(kAnsweredMark).toBool()) return;
    modal->setProperty(kAnsweredMark, true);
    seen_.push_back(describe(modal));
    if (answers_.empty()) {
        ++unexpected_;
        closeModal(modal);
        return;
    }
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    answer(modal);
}

}  // namespace zelvo::test
