// Answers the modal boxes and dialogs a test brings up, in order, and records what each one
// showed. A timer looks for QApplication::activeModalWidget() while the box waits in its own
// event loop; a box that appears with no answer left is recorded as unexpected and closed, so
// a test fails instead of waiting for ever.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

namespace zelvo::test {

struct SeenModal {
    QString className;  // e.g. "QMessageBox", "QFileDialog"
    QString title;
    QString text;  // a message box's text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;  // in the box's own order
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

class ModalAnswerer : public QObject {
public:
    using Answer = std::function<void(QWidget* modal)>;

    ModalAnswerer();

    // Queues an answer of one's own for the next modal widget.
    ModalAnswerer& then(Answer answer);
    // Queues: press this standard button of the next message box.
    ModalAnswerer& press(QMessageBox::StandardButton button);
    // Queues: type this path into the next file dialog's name field and accept it (files and
    // folders alike).
    ModalAnswerer& pickFile(const QString& path);
    // Queues: cancel the next dialog or box (reject()).
    ModalAnswerer& cancel();
    // Queues: press Enter in the next modal widget, as a user without a mouse answers a box (its
    // default button).
    ModalAnswerer& pressEnter();

    // What pickFile does, for answers of one's own that look at the dialog first.
    static void typeIntoFileDialog(QWidget* modal, const QString& path);

    // Every modal widget met so far, answered or not.
    const std::vector<SeenModal>& seen() const { return seen_; }
    // Modal widgets that came with no answer left (they were closed).
    int unexpected() const { return unexpected_; }
    // Answers not used yet.
    int pending() const { return static_cast<int>(answers_.size()); }
    // Handles events until every queued answer has been used or timeoutMs has passed.
    bool waitUntilAnswered(int timeoutMs = 10000);

private:
    void poll();

    QTimer timer_;
    std::deque<Answer> answers_;
    std::vector<SeenModal> seen_;
    int unexpected_ = 0;
};

}  // namespace zelvo::test
