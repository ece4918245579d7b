#include "window/DestinationPanel.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

#include <filesystem>
#include <system_error>

#include "engine/ask_destination_folder.h"
#include "engine/path_helpers.h"
#include "engine/texts.h"
#include "window/DrawnLook.h"
#include "window/FolderNameFilter.h"
#include "window/FrmMain.h"
#include "window/LayoutKit.h"
#include "window/PanelMessages.h"
#include "window/SplitLogic.h"
#include "window/SplitPanel.h"

namespace zelvo {

namespace {

constexpr int kGivenUpTop = 400;
constexpr int kContinuedTop = 467;

// The character code a key press brings to the name box, as the key filter counts it, or
// nothing for keys that type no character (arrows, Home, Delete, Tab ...), which the box and
// the window handle as usual.
std::optional<int> typedCharacter(const QKeyEvent& key) {
    if (key.key() == Qt::Key_Backspace) return kBackspaceKey;
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) return std::nullopt;
    // Pasting is no typing: a name could bring in characters the filter keeps out.
    if (key.matches(QKeySequence::Paste)) return 0;
    const Qt::KeyboardModifiers command = Qt::ControlModifier | Qt::MetaModifier;
    if ((key.modifiers() & command) && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) {
        return key.key() - Qt::Key_A + 1;  // Ctrl+A is 1 ... Ctrl+Z is 26
    }
    const QString text = key.text();
    if (text.isEmpty() || key.key() == Qt::Key_Delete) return std::nullopt;
    return text.at(0).unicode();
}

bool isFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

QRadioButton* makeDestinationOption(QWidget* parent, const QString& name, const QString& text,
                                    const QRect& place, bool selected) {
    QRadioButton* option = makeOption(parent, name, text, place, Qt::black, selected);
    QFont font("Times New Roman");
    font.setPixelSize(13);
    option->setFont(font);
    option->hide();
    return option;
}

}  // namespace

// Built bottom of the stacking order first, so each control lies above those before it.
DestinationPanel::DestinationPanel(FrmMain* owner) : QFrame(owner), frmMain(owner) {
    shapePanel(this, "Fra_destino", QRect(0, 420, 311, 136));

    des_sel = makeDestinationOption(this, "des_sel",
                                    "Copiar las partes en la carpeta seleccionada.",
                                    QRect(18, 55, 281, 15), true);
    des_nue = makeDestinationOption(this, "des_nue",
                                    "Crear nueva carpeta en la carpeta seleccionada.",
                                    QRect(18, 75, 281, 15), false);

    btn_select = new DrawnButton("Seleccionar Carpeta Destino", " Select Target Folder ", 205,
                                 "lblselect", this);
    btn_select->setObjectName("btn_select");
    btn_select->setGeometry(55, 20, 206, 26);
    lblselect = btn_select->caption();

    cmdHecho = new DrawnButton("Continuar...", " Done! ", 116, "lblHecho", this);
    cmdHecho->setObjectName("cmdHecho");
    cmdHecho->setGeometry(185, 100, 116, 26);
    cmdHecho->hide();
    lblHecho = cmdHecho->caption();

    Txt_Folder = new QLineEdit(this);
    Txt_Folder->setObjectName("Txt_Folder");
    Txt_Folder->setGeometry(35, 100, 141, 19);
    Txt_Folder->hide();

    connectHandlers();
    Txt_Folder->setAccessibleName("Nombre de la carpeta nueva");
    chainTabOrder({btn_select, des_sel, des_nue, Txt_Folder, cmdHecho});
}

void DestinationPanel::connectHandlers() {
    connect(btn_select, &DrawnButton::clicked, this, &DestinationPanel::btn_select_Click);
    connect(cmdHecho, &DrawnButton::clicked, this, &DestinationPanel::cmdHecho_Click);
    connect(des_sel, &QRadioButton::clicked, this, &DestinationPanel::des_sel_Click);
    connect(des_nue, &QRadioButton::clicked, this, &DestinationPanel::des_nue_Click);
    focusWhenChosen(des_nue, Txt_Folder);
    // Only typed letters may reach the name: no context-menu paste, no dropped text.
    Txt_Folder->setContextMenuPolicy(Qt::NoContextMenu);
    Txt_Folder->setAcceptDrops(false);
    Txt_Folder->installEventFilter(this);
}

void DestinationPanel::btn_select_Click() {
    pushbutton(*btn_select);
    WindowServices& services = frmMain->services();
    for (;;) {
        chosenFolder_ = AskDestinationFolder(services);
        if (!TrimBlanks(chosenFolder_).empty()) {
            des_sel->show();
            des_nue->show();
            cmdHecho->show();
            cmdHecho->setFocus();
            return;
        }
        if (services.showMessage(MessageKind::question, texts::kCancelQuestion, BoxButtons::yesNoDefaultNo,
                                 BoxIcon::question, texts::kQuestionTitle) == Answer::yes) {
            giveUpSplit();
            return;
        }
    }
}

void DestinationPanel::goBack() {
    putPanelAway();
    frmMain->Fra_cortar->backFromDestination();
}

void DestinationPanel::giveUpSplit() {
    move(0, kGivenUpTop);
    frmMain->Fra_cortar->resetSplitSetup();
}

void DestinationPanel::des_sel_Click() {
    Txt_Folder->clear();
    Txt_Folder->hide();
}

void DestinationPanel::des_nue_Click() {
    Txt_Folder->clear();
    Txt_Folder->show();
    Txt_Folder->setFocus();
}


bool DestinationPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Txt_Folder && event->type() == QEvent::InputMethod) {
        typeComposedText(static_cast<QInputMethodEvent*>(event)->commitString());
        return true;
    }
    if (watched != Txt_Folder || event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(watched, event);
    }
    std::optional<int> typed = typedCharacter(*static_cast<QKeyEvent*>(event));
    if (!typed) return false;
    FolderNameBox box{Txt_Folder->text().toStdU16String(), Txt_Folder->cursorPosition()};
    if (Txt_Folder_KeyPress(*typed, box) != 0) return false;
    if (*typed == kBackspaceKey) {
        Txt_Folder->setText(QString::fromStdU16String(box.text));
        Txt_Folder->setCursorPosition(box.caret);
    }
    return true;
}

// Characters composed with dead keys or an input method arrive as committed text, not as key
// presses; they pass the same filter, one by one.
void DestinationPanel::typeComposedText(const QString& committed) {
    FolderNameBox box{Txt_Folder->text().toStdU16String(), Txt_Folder->cursorPosition()};
    QString letters;
    for (QChar c : committed) {
        if (Txt_Folder_KeyPress(c.unicode(), box) != 0) letters += c;
    }
    if (!letters.isEmpty()) Txt_Folder->insert(letters);
}

void DestinationPanel::cmdHecho_Click() {
    pushbutton(*cmdHecho);
    if (des_nue->isChecked()) settleNewFolder();
    putPanelAway();
    frmMain->Fra_cortar->setDestinationFolder(chosenFolder_, folderToCreate_);
    frmMain->Fra_cortar->cortar_archivo();
}

void DestinationPanel::settleNewFolder() {
    folderToCreate_ = false;
    const QString name = QString::fromStdString(TrimBlanks(Txt_Folder->text().toStdString()));
    if (name.isEmpty()) {
        frmMain->services().showMessage(MessageKind::notice, 
            "No ingreso nombre de la carpeta a crear...\r\n\r\nUsare la carpeta seleccionada!",
            BoxButtons::ok, BoxIcon::exclamation, texts::kQuestionTitle);
        return;
    }
    if (!chosenFolder_.ends_with('/')) chosenFolder_ += '/';
    const std::string newFolder = chosenFolder_ + name.toLower().toStdString();
    // A folder of that name that is there already is the one the user asked for; the split
    // driver's write test still applies to it. Any other entry of that name: the parts go into
    // the chosen folder. A new folder is made only once the user has confirmed the split.
    if (isFolder(newFolder)) {
        chosenFolder_ = newFolder;
    } else if (!EntryExists(newFolder)) {
        chosenFolder_ = newFolder;
        folderToCreate_ = true;
    }
}

void DestinationPanel::putPanelAway() {
    move(0, kContinuedTop);
    Txt_Folder->clear();
    Txt_Folder->hide();
    des_nue->hide();
    des_sel->setChecked(true);
    des_sel->hide();
}

}  // namespace zelvo
