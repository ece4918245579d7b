#include "window/FrmMain.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <utility>
#include <vector>

#include "engine/draw_progress.h"
#include "engine/shared_values.h"
#include "window/CFileDialog.h"
#include "engine/part_set.h"
#include "engine/path_helpers.h"
#include "engine/texts.h"
#include "window/FrmAbout.h"
#include "window/Help.h"
#include "window/DestinationPanel.h"
#include "window/DrawnAccessibility.h"
#include "window/DrawnButton.h"
#include "window/DrawnLook.h"
#include "window/JoinPanel.h"
#include "window/LayoutKit.h"
#include "window/Pictures.h"
#include "window/QtWindowServices.h"
#include "window/SplitLogic.h"
#include "window/SplitPanel.h"

namespace zelvo {
namespace {

const QColor kTileColour(0, 109, 170);

QLabel* makeImage(QWidget* parent, const QString& name, const QPixmap& picture, const QRect& place) {
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    image->setGeometry(place);
    image->setPixmap(picture);
    return image;
}

PictureBox* makeTile(QWidget* parent, const QString& name, const QRect& place) {
    auto* tile = new PictureBox(kTileColour, parent);
    tile->setObjectName(name);
    tile->setGeometry(place);
    return tile;
}

QLabel* makeTileCaption(QWidget* tile, const QString& name, const QString& text,
                        const QColor& colour, const QString& toolTip) {
    QLabel* caption = makeLabel(tile, name, text, QRect(0, 35, 91, 21), colour, toolTip);
    caption->setFont(arialPixels(11, true));
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return caption;
}

}  // namespace

FrmMain::FrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      background_(311, 135, QImage::Format_RGB32),
      services_(std::make_unique<QtWindowServices>(*this)) {
    setObjectName("frmMain");
    setWindowTitle(captionAtRest);
    setWindowIcon(programIcon());
    // Every window and box of the program carries the icon, also those a command-line run shows
    // without an owner.
    QApplication::setWindowIcon(programIcon());
    setFixedSize(311, 135);
    setFont(arialPixels(11, false));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    background_.fill(kWindowBackground);
    InstallDrawnAccessibility();
    buildControls();
    // The window sees every key before the control that has the focus (F1 anywhere), and
    // every move of a panel.
    qApp->installEventFilter(this);
    keepKeysInView();
}

FrmMain::~FrmMain() = default;

// Built bottom of the stacking order first, so each control lies above those before it.
void FrmMain::buildControls() {
    buildHolders();
    buildTitleAndPictures();
    Fra_cortar = new SplitPanel(this);
    Fra_pegar = new JoinPanel(this);

    timer_reg = new QTimer(this);
    timer_reg->setObjectName("timer_reg");
    timer_reg->setInterval(2000);
    connect(timer_reg, &QTimer::timeout, this, &FrmMain::timer_reg_Timer);
    Timer_pinta = new QTimer(this);
    Timer_pinta->setObjectName("Timer_pinta");
    Timer_pinta->setInterval(300);
    Timer_pinta->setSingleShot(true);
    Timer_pinta->setTimerType(Qt::PreciseTimer);
    connect(Timer_pinta, &QTimer::timeout, this, &FrmMain::Timer_pinta_Timer);

    buildTiles();
    Fra_destino = new DestinationPanel(this);
}

void FrmMain::buildHolders() {
    txtSFName = makeLabel(this, "txtSFName", QString(), QRect(0, 205, 216, 19), Qt::black);
    paintBackground(txtSFName, QColor(0, 128, 0));
    txtSFName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    txtSegfname = makeLabel(this, "txtSegfname", QString(), QRect(0, 185, 216, 19), Qt::black);
    paintBackground(txtSegfname, QColor(23, 159, 210));
    txtSegfname->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void FrmMain::buildTitleAndPictures() {
    Image1 = makeImage(this, "Image1", picture("program"), QRect(-2, 5, 114, 132));
    const QString title = "Morvane's  Zelvo";
    mensaje2 = makeLabel(this, "mensaje(2)", title, QRect(127, 112, 223, 19), QColor(128, 128, 128));
    mensaje1 = makeLabel(this, "mensaje(1)", title, QRect(125, 110, 223, 19), Qt::white);
    mensaje0 = makeLabel(this, "mensaje(0)", title, QRect(126, 111, 223, 19), Qt::black);
    for (QLabel* copy : {mensaje2, mensaje1, mensaje0}) copy->setFont(arialPixels(16, true));

    c1 = makeImage(this, "c1", picture("split"), QRect(115, 200, 48, 29));
    c2 = makeImage(this, "c2", picture("split-pressed"), QRect(105, 200, 48, 29));
    p1 = makeImage(this, "p1", picture("join"), QRect(105, 200, 42, 29));
    p2 = makeImage(this, "p2", picture("join-pressed"), QRect(100, 200, 42, 29));
}

void FrmMain::buildTiles() {
    caja1 = makeTile(this, "caja1", QRect(110, 15, 91, 53));
    const QString splitTip = " Split a File ";
    caja1->setToolTip(splitTip);
    lblCortar = makeTileCaption(caja1, "lblCortar", "CORTAR", Qt::white, splitTip);
    ImgCortar = makeImage(caja1, "ImgCortar", c1->pixmap(), QRect(23, 5, 48, 29));
    ImgCortar->setToolTip(splitTip);

    caja2 = makeTile(this, "caja2", QRect(215, 15, 91, 53));
    const QString joinTip = " Rebuild a File ";
    caja2->setToolTip(joinTip);
    lblPegar = makeTileCaption(caja2, "lblPegar", " PEGAR", Qt::white, joinTip);
    ImgPegar = makeImage(caja2, "ImgPegar", p1->pixmap(), QRect(25, 5, 42, 29));
    ImgPegar->setToolTip(joinTip);

    cmd_cortar = new QPushButton("cortar", this);
    cmd_cortar->setObjectName("cmd_cortar");
    cmd_cortar->setGeometry(135, 550, 61, 18);
    connect(cmd_cortar, &QPushButton::clicked, this, &FrmMain::cmd_cortar_Click);
    cmd_pegar = new QPushButton("pegar", this);
    cmd_pegar->setObjectName("cmd_pegar");
    cmd_pegar->setGeometry(75, 550, 56, 16);
    connect(cmd_pegar, &QPushButton::clicked, this, &FrmMain::cmd_pegar_Click);
    // Only a released tile starts a workflow: the keyboard must never reach these triggers,
    // or a key could start a second split or join while the tiles are hidden.
    cmd_cortar->setFocusPolicy(Qt::NoFocus);
    cmd_pegar->setFocusPolicy(Qt::NoFocus);

    caja3 = makeTile(this, "caja3", QRect(160, 78, 91, 24));
    lblAyuda = makeLabel(caja3, "lblAyuda", "HELP", QRect(0, 5, 91, 21), QColor(255, 224, 192),
                         " Ayuda ");
    lblAyuda->setFont(arialPixels(11, true));
    lblAyuda->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // The tiles take the focus as buttons do; Space or Enter press and release them.
    caja1->setAccessibleName("CORTAR");
    caja2->setAccessibleName("PEGAR");
    caja3->setAccessibleName("HELP");
    caja3->setAccessibleDescription(lblAyuda->toolTip());
    for (PictureBox* tile : {caja1, caja2, caja3}) tile->setFocusPolicy(Qt::StrongFocus);
    chainTabOrder({caja1, caja2, caja3});
    lastTile_ = caja1;

    for (QWidget* part : {static_cast<QWidget*>(caja1), static_cast<QWidget*>(ImgCortar),
                          static_cast<QWidget*>(lblCortar), static_cast<QWidget*>(caja2),
                          static_cast<QWidget*>(ImgPegar), static_cast<QWidget*>(lblPegar),
                          static_cast<QWidget*>(caja3), static_cast<QWidget*>(lblAyuda)}) {
        part->installEventFilter(this);
    }
}

WindowServices& FrmMain::services() { return *services_; }

void FrmMain::setUp() {
    FadeBox(background_, rgb(255, 255, 0), rgb(255, 104, 0));
    update();
    Timer_pinta->start();
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (wasVisible) show();
    if (registerFileType) registerFileType();
    DrawProgress(services(), 0, ProgressBox::split);
    DrawProgress(services(), 0, ProgressBox::join);
    timer_reg->start();
}

void FrmMain::Timer_pinta_Timer() {
    for (QWidget* w : {static_cast<QWidget*>(Fra_pegar), static_cast<QWidget*>(Fra_pegar->Frame3),
                       static_cast<QWidget*>(Fra_cortar),
                       static_cast<QWidget*>(Fra_cortar->Option1),
                       static_cast<QWidget*>(Fra_cortar->Option2)}) {
        paintBackground(w, kWindowBackground);
    }
    const std::int32_t panel = rgb(192, 208, 240);
    dibuja(*caja1, rgb(255, 224, 0), rgb(255, 184, 0));
    dibuja(*caja2, rgb(255, 220, 0), rgb(255, 184, 0));
    dibuja(*caja3, rgb(255, 168, 0), rgb(255, 144, 0));
    dibuja(*Fra_pegar->pegar, panel, panel);
    dibuja(*Fra_pegar->b_Xcancelar2, panel, panel);
    dibuja(*Fra_cortar->lblInitialize, panel, panel);
    dibuja(*Fra_cortar->b_Xcancelar, panel, panel);
    dibuja(*Fra_destino->btn_select, panel, panel);
    dibuja(*Fra_destino->cmdHecho, panel, panel);
    Timer_pinta->stop();
}

void FrmMain::timer_reg_Timer() {
    ++regTicks_;
    if (!shortcutTick || !shortcutTick(regTicks_)) timer_reg->stop();
}

void FrmMain::ocultaCajas() {
    caja1->hide();
    caja2->hide();
    caja3->hide();
}

void FrmMain::muestraCajas() {
    caja1->show();
    caja2->show();
    caja3->show();
    // The focus left with the panel that was put away: the keyboard finds the tile it started from.
    const QWidget* focused = focusWidget();
    if (!focused || !focused->isVisible() || !focused->isEnabled()) lastTile_->setFocus();
}

void FrmMain::cmd_cortar_Click() {
    lastTile_ = caja1;
    ocultaCajas();
    Fra_cortar->choosePresetSize();
    txtSFName_Click();
    if (TrimBlanks(txtSFName->text().toStdString()).empty()) return;
    openSplitPanel();
}

void FrmMain::openSplitPanel() {
    lastTile_ = caja1;
    setWindowTitle(captionSplitOpen);
    const std::string name = TrimBlanks(FileNameOf(txtSFName->text().toStdString()));
    Fra_cortar->suggestBaseName(QString::fromStdString(Remplaza(name, " ", "_", 1, -1, 0)));
    Fra_cortar->move(0, 0);
    Fra_cortar->txt_newname->setFocus();
}

void FrmMain::txtSFName_Click() {
    CFileDialog dialog;
    dialog.setDialogTitle("Abrir");
    dialog.setFilter("All Files (*.*)|*.*");
    dialog.setFilterIndex(0);
    dialog.setFlags(CFileDialog::OFN_FILEMUSTEXIST | CFileDialog::OFN_HIDEREADONLY);  // 4100
    dialog.setHWndParent(this);
    dialog.setInitialDir(lastFolder_);
    if (dialog.Show(true)) {
        lastFolder_ = FolderOf(dialog.Filename());
        txtSFName->setText(QString::fromStdString(dialog.Filename()));
        Fra_cortar->setSource(dialog.Filename());
    } else {
        muestraCajas();
    }
}

void FrmMain::cmd_pegar_Click() {
    lastTile_ = caja2;
    ocultaCajas();
    txtSegfname_Click();
    if (TrimBlanks(txtSegfname->text().toStdString()).empty()) return;
    // A cancelled dialog showed the tiles again while an earlier choice still stands; they
    // lie above the join panel, so they go before the panel comes in.
    ocultaCajas();
    openJoinPanel();
}

void FrmMain::openJoinPanel() {
    lastTile_ = caja2;
    Fra_pegar->showPart0(txtSegfname->text());
    Fra_pegar->move(0, 0);
    DrawProgress(services(), 0, ProgressBox::join);
    Fra_pegar->pegar->setFocus();
}

void FrmMain::txtSegfname_Click() {
    CFileDialog dialog;
    dialog.setDialogTitle("Abrir");
    dialog.setFilter("All Files (*.0)|*.0");
    dialog.setFilterIndex(0);
    dialog.setFlags(CFileDialog::OFN_FILEMUSTEXIST | CFileDialog::OFN_HIDEREADONLY |
                    CFileDialog::OFN_CREATEPROMPT);  // 12292
    dialog.setHWndParent(this);
    dialog.setInitialDir(lastFolder_);
    if (dialog.Show(true)) {
        lastFolder_ = FolderOf(dialog.Filename());
        txtSegfname->setText(QString::fromStdString(dialog.Filename()));
    } else {
        muestraCajas();
    }
}

void FrmMain::ayuda() { zelvo::ayuda(*this, services()); }

FileTaken FrmMain::takeFile(const std::string& path) {
    if (about_) return FileTaken::closing;
    if (!idleOnMainScreen()) {
        sayBusy(path);
        return FileTaken::busy;
    }
    comeToFront();
    if (path.empty()) return FileTaken::opened;
    lastFolder_ = FolderOf(path);
    ocultaCajas();
    const QString chosen = QString::fromStdString(path);
    if (IsPart0Path(path)) {
        txtSegfname->setText(chosen);
        openJoinPanel();
    } else {
        Fra_cortar->choosePresetSize();
        txtSFName->setText(chosen);
        Fra_cortar->setSource(path);
        openSplitPanel();
    }
    return FileTaken::opened;
}

bool FrmMain::idleOnMainScreen() const {
    return hasBeenShown() && isVisible() && caja1->isVisible() && !tileHeld_ && !Fra_cortar->isEnabled() &&
           !Fra_pegar->isEnabled() && !Fra_destino->isEnabled() && !QApplication::activeModalWidget();
}

void FrmMain::comeToFront() {
    if (!isVisible()) return;
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

// Not modal: a box with its own event loop here would stop a running split or join until it
// is answered. It belongs to the box or dialog that is up, so that one does not block it.
void FrmMain::sayBusy(const std::string& path) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal) {
        modal->raise();
        modal->activateWindow();
    } else {
        comeToFront();
    }
    if (busyNotice_) busyNotice_->close();
    QWidget* owner = modal ? modal : (hasBeenShown() ? this : nullptr);
    busyNotice_ = new QMessageBox(QMessageBox::Information, texts::kMakerTitle,
                                  "Zelvo está ocupado con otro trabajo; termínelo o cancélelo y vuelva a abrir:\n" +
                                      QString::fromStdString(path),
                                  QMessageBox::Ok, owner);
    busyNotice_->setTextFormat(Qt::PlainText);
    busyNotice_->setAttribute(Qt::WA_DeleteOnClose);
    busyNotice_->setWindowModality(Qt::NonModal);
    busyNotice_->show();
}

namespace {

// The one local file a drag brings, or an empty text (several files, a folder, a web address).
QString droppedFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
    const QString path = urls.first().toLocalFile();
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace

void FrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFile(*event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void FrmMain::dropEvent(QDropEvent* event) {
    const QString dropped = droppedFile(*event->mimeData());
    if (dropped.isEmpty()) return;
    event->acceptProposedAction();
    const std::string path = QFile::encodeName(dropped).toStdString();
    // Taken once the drop is over: the file manager waits for the drop's answer meanwhile.
    QTimer::singleShot(0, this, [this, path] { takeFile(path); });
}

void FrmMain::tilePressed(PictureBox* tile) {
    tileHeld_ = true;
    if (tile == caja1) {
        ImgCortar->setPixmap(c2->pixmap());
    } else {
        ImgPegar->setPixmap(p2->pixmap());
    }
    push_ini(*tile);
}

bool FrmMain::tileKeyPressed(QObject* watched, const QKeyEvent& key) {
    auto* tile = qobject_cast<PictureBox*>(watched);
    if (tile != caja1 && tile != caja2 && tile != caja3) return false;
    if (!IsClickKey(key)) return false;
    if (key.isAutoRepeat()) return true;
    if (tile == caja3) {
        pushbutton(*caja3);
        ayuda();
        return true;
    }
    tilePressed(tile);
    tileReleased(tile);
    return true;
}

// Escape is the "Cancelar" of the panel in view, or the destination panel's step back.
bool FrmMain::escapePressed() {
    if (Fra_cortar->isEnabled()) {
        Fra_cortar->b_Xcancelar_Click();
    } else if (Fra_pegar->isEnabled()) {
        Fra_pegar->b_Xcancelar2_Click();
    } else if (Fra_destino->isEnabled()) {
        Fra_destino->goBack();
    } else {
        return false;
    }
    return true;
}

void FrmMain::tileReleased(PictureBox* tile) {
    tileHeld_ = false;
    if (tile == caja1) {
        ImgCortar->setPixmap(c1->pixmap());
        push_Fin(*caja1);
        cmd_cortar->click();
    } else {
        ImgPegar->setPixmap(p1->pixmap());
        push_Fin(*caja2);
        cmd_pegar->click();
    }
}

bool FrmMain::isPanel(const QObject* object) const {
    return object == Fra_cortar || object == Fra_pegar || object == Fra_destino;
}

bool FrmMain::inView(const QWidget* panel) const { return panel->geometry().intersects(rect()); }

// A panel out of view, parked below the inner area or covered by the destination panel, is
// disabled: it leaves the focus chain and no key reaches its controls, so Tab moves only
// among what the user sees and a stray key cannot tick a hidden option. Disabled first, so
// that focus leaving a panel never lands in another one going out of view.
void FrmMain::keepKeysInView() {
    const bool destinationInView = inView(Fra_destino);
    const QRect destination = Fra_destino->geometry();
    std::vector<std::pair<QWidget*, bool>> reach;
    for (QWidget* panel : {static_cast<QWidget*>(Fra_cortar), static_cast<QWidget*>(Fra_pegar)}) {
        const bool covered = destinationInView && destination.contains(panel->geometry());
        reach.emplace_back(panel, inView(panel) && !covered);
    }
    reach.emplace_back(Fra_destino, destinationInView);
    for (const auto& [panel, reachable] : reach) {
        if (!reachable) panel->setEnabled(false);
    }
    for (const auto& [panel, reachable] : reach) {
        if (reachable) panel->setEnabled(true);
    }
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Move && isPanel(watched)) {
        keepKeysInView();
        return false;
    }
    if (type == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this) return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (key.key() == Qt::Key_F1) {
            ayuda();
            return true;
        }
        if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) return escapePressed();
        return tileKeyPressed(watched, key);
    }
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool release = type == QEvent::MouseButtonRelease;
    if (!press && !release) return QWidget::eventFilter(watched, event);

    PictureBox* tile = nullptr;
    if (watched == caja1 || watched == ImgCortar || watched == lblCortar) tile = caja1;
    if (watched == caja2 || watched == ImgPegar || watched == lblPegar) tile = caja2;
    if (tile) {
        if (press) tilePressed(tile);
        if (release) tileReleased(tile);
        return true;
    }
    // The second press of a double click is no new press and starts no new click: help opens
    // once.
    if (watched == caja3) {
        if (type == QEvent::MouseButtonPress) {
            pushbutton(*caja3);
            ayuda();
        }
        return true;
    }
    if (watched == lblAyuda) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (press) helpPressStartsClick_ = type == QEvent::MouseButtonPress;
        if (release && helpPressStartsClick_ && mouse->button() == Qt::LeftButton &&
            lblAyuda->rect().contains(mouse->position().toPoint())) {
            pushbutton(*caja3);
            ayuda();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmMain::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, background_);
}

void FrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (centred_) return;
    centred_ = true;
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}

// Closed while a split or join runs, the window goes out of sight at once but closes only once
// the engine has stopped after its chunk and its cancellation box has been read: the About
// window never hides what happened to the user's files.
void FrmMain::closeEvent(QCloseEvent* event) {
    if (engineRunning_ && !about_) {
        cancelRequested = true;
        closeAfterRun_ = true;
        hide();
        event->ignore();
        return;
    }
    Form_QueryUnload();
    event->accept();
}

void FrmMain::setEngineRunning(bool running) { engineRunning_ = running; }

void FrmMain::closeIfAskedDuringRun() {
    if (!closeAfterRun_) return;
    closeAfterRun_ = false;
    close();
}

void FrmMain::Form_QueryUnload() {
    cancelRequested = true;
    if (about_) return;
    about_ = new FrmAbout(endProgram);
    about_->Form_Load();
}

// Only a press on the bare background arrives here with no control under the pointer:
// labels and pictures pass their presses on to the window, and those must not drag it.
void FrmMain::mousePressEvent(QMouseEvent* event) {
    if (childAt(event->position().toPoint()) != nullptr) return;
    Form_MouseDown(event);
}

void FrmMain::Form_MouseDown(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    draggingByHand_ = true;
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void FrmMain::mouseMoveEvent(QMouseEvent* event) {
    if (draggingByHand_) move(event->globalPosition().toPoint() - dragOffset_);
}

void FrmMain::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) draggingByHand_ = false;
}

}  // namespace zelvo
