#include "TrayPopup.h"

#include <corvane/controls/KeyboardUse.h>
#include <corvane/menu/MenuContent.h>
#include <corvane/tray/EdgeAnchoring.h>
#include <corvane/tray/PopupPlacement.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace corvane {

namespace {

Qt::WindowFlags flagsFor(TrayPopup::Kind kind) {
    switch (kind) {
    case TrayPopup::Kind::popup:
        return Qt::Popup | Qt::FramelessWindowHint;
    case TrayPopup::Kind::floating:
    case TrayPopup::Kind::anchored:
        return Qt::Window | Qt::FramelessWindowHint;
    case TrayPopup::Kind::window:
        break;
    }
    return Qt::Window;
}

} // namespace

TrayPopup::TrayPopup(ServerViewModel& model, UpdatesModel& updates, Kind kind, QWidget* parent)
    : QWidget(parent, flagsFor(kind))
    , m_content(new menu::MenuContent(model, updates))
    , m_scroll(new QScrollArea)
    , m_kind(kind) {
    setWindowTitle(QStringLiteral("Kestrin"));
    // A panel taller than the screen's free area (a laptop's 768 lines, a code and the home network's
    // sentence on show) scrolls, rather than losing its last rows below the screen's edge. Otherwise the
    // scroll area is exactly the panel's size and shows nothing of itself.
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_content);
    m_content->installEventFilter(this); // it grows and shrinks as the server's answers come
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    layout->setSizeConstraint(QLayout::SetFixedSize); // sized by its content, never resized by hand
}

void TrayPopup::setKind(Kind kind) {
    if (kind == m_kind)
        return;
    // A surface held against the edges stays one while its window lives, whatever its flags say.
    if (m_kind == Kind::anchored && testAttribute(Qt::WA_WState_Created))
        destroy();
    m_kind = kind;
    m_anchor.reset(); // a window stays where the window manager puts it; a popup is placed at each show
    setWindowFlags(flagsFor(kind));
}

void TrayPopup::showBeside(const QRect& anchor) {
    m_anchor = anchor;
    measure();
    placeBesideAnchor();
    bringForward();
}

void TrayPopup::showPlacedBySystem(Kind kind) {
    setKind(kind);
    measure();
    bringForward();
}

// Measured as it will look, not as it looked when last shown. While hidden, no layout passes its
// changes up, so every size a parent keeps is stale: each is forgotten and the window's fixed size
// taken again.
void TrayPopup::measure() {
    m_content->sync();
    for (QWidget* piece : m_content->findChildren<QWidget*>())
        piece->updateGeometry();
    m_content->updateGeometry();
    fitToScreen();
    layout()->activate();
}

// The panel's own size, as high as the screen it opens on has room for, with a scroll bar beside it
// when that is less than the panel.
void TrayPopup::fitToScreen() {
    const QSize wanted = m_content->sizeHint();
    const int height =
        m_content->hasHeightForWidth() ? m_content->heightForWidth(wanted.width()) : wanted.height();
    const QScreen* screen = screenToOpenOn();
    // Beside the icon, the room on the icon's side; a window leaves the window manager room for its frame.
    constexpr int windowFrame = 64;
    const int room = !screen ? height
                     : m_anchor && m_kind != Kind::window
                         ? PopupPlacement::roomBeside(*m_anchor, screen->availableGeometry())
                         : screen->availableGeometry().height() - windowFrame;
    const int bar = height > room ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    m_scroll->setFixedSize(wanted.width() + bar, std::min(height, std::max(room, 0)));
}

QScreen* TrayPopup::screenToOpenOn() const {
    QScreen* screen = m_anchor ? QGuiApplication::screenAt(m_anchor->center()) : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

bool TrayPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        fitToScreen();
    return QWidget::eventFilter(watched, event);
}

// The panel opens with the focus on its first control, so that a screen reader says where the person
// is and a key press acts on something they can see.
void TrayPopup::bringForward() {
    const bool opening = !isVisible();
    show();
    raise();
    activateWindow();
    if (opening)
        KeyboardUse::focusFirstControl(*this);
}

void TrayPopup::placeBesideAnchor() {
    if (!m_anchor)
        return;
    if (m_kind == Kind::anchored) {
        holdAgainstEdges();
        return;
    }
    if (const QScreen* screen = screenToOpenOn())
        move(PopupPlacement::place(*m_anchor, size(), screen->availableGeometry()));
}

// The compositor keeps the panel clear of the bars; the screen's whole area is what its edges bound.
void TrayPopup::holdAgainstEdges() {
    QScreen* screen = screenToOpenOn();
    if (!screen || !m_anchoring)
        return;
    winId(); // the window the compositor holds, made before it is first shown
    windowHandle()->setScreen(screen);
    m_anchoring->hold(*windowHandle(),
                      PopupPlacement::anchorAgainstEdges(*m_anchor, size(), screen->geometry()));
}

// The panel's own show (its sync, the countdown's second) may change what it holds: the window takes its
// size from that before it is mapped, not a moment after.
void TrayPopup::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitToScreen();
    layout()->activate();
}

// Hidden, the popup gives back its window and the picture behind it (a megabyte of shared memory for
// a panel seen a few seconds a day); the next show makes them again in a few milliseconds.
void TrayPopup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    Q_EMIT hidden();
    if (m_anchor)
        QTimer::singleShot(0, this, [this] {
            if (!isVisible())
                destroy();
        });
}

// Escape puts the panel away as its close button would (a popup simply hides).
void TrayPopup::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A floating or anchored panel goes when the focus moves elsewhere, as a popup goes on a click
// elsewhere.
void TrayPopup::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && (m_kind == Kind::floating || m_kind == Kind::anchored) &&
        isVisible() && !isActiveWindow())
        hide();
}

void TrayPopup::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (m_kind == Kind::window && event->isAccepted())
        Q_EMIT closedAsWindow();
}

void TrayPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBesideAnchor();
}

} // namespace corvane
