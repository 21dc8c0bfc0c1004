#pragma once

#include <QWidget>

#include <optional>

class QScreen;
class QScrollArea;

namespace corvane {

class EdgeAnchoring;
class ServerViewModel;
class UpdatesModel;
namespace menu {
class MenuContent;
}

// The window that holds the menu panel. Beside a tray icon it is a frameless popup that closes when
// the person clicks elsewhere; with no tray to sit beside it is an ordinary window. Where it goes is
// this class's business, what it shows the panel's.
class TrayPopup : public QWidget {
    Q_OBJECT
public:
    // popup: beside the icon, placed by Kestrin, closing when the person clicks elsewhere (X11).
    // floating: frameless, placed by the compositor, closing when it loses the focus (Wayland, where a
    // client cannot place a window). anchored: beside the icon, held against the screen's edges,
    // closing when it loses the focus (Wayland compositors with a layer shell). window: an ordinary
    // window (no tray at all).
    enum class Kind { popup, floating, anchored, window };

    TrayPopup(ServerViewModel& model, UpdatesModel& updates, Kind kind, QWidget* parent = nullptr);

    menu::MenuContent& content() const { return *m_content; }
    // What holds an anchored panel against the screen's edges; none where the compositor offers no
    // such thing. Not owned.
    void setEdgeAnchoring(EdgeAnchoring* anchoring) { m_anchoring = anchoring; }
    bool canAnchor() const { return m_anchoring != nullptr; }
    Kind kind() const { return m_kind; }
    // Becomes a popup or an ordinary window; a shown panel hides to change.
    void setKind(Kind kind);
    // Shows the panel beside `anchor` (the icon's place on screen), wholly on that screen, and keeps it
    // there as it grows or shrinks while shown (when the server's answers arrive, say): placed by
    // Kestrin as a popup or floating panel, held against the screen's edges when anchored.
    void showBeside(const QRect& anchor);
    // Shows the panel, measured the same way, as a window (`kind` window or floating) that the window
    // manager or compositor places.
    void showPlacedBySystem(Kind kind);

Q_SIGNALS:
    void hidden();
    // The person closed the panel's window (its close button or Escape), as opposed to the panel
    // putting itself away.
    void closedAsWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeBesideAnchor();
    void holdAgainstEdges();
    void measure();
    void fitToScreen();
    QScreen* screenToOpenOn() const;
    void bringForward();

    menu::MenuContent* m_content;
    QScrollArea* m_scroll; // owned by this window
    Kind m_kind;
    std::optional<QRect> m_anchor;
    EdgeAnchoring* m_anchoring = nullptr;
};

} // namespace corvane
