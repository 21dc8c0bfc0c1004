#pragma once

// Drawing widgets offscreen for the tests and for the gallery of PNG files under the build folder.

#include <corvane/controls/Key.h>
#include <corvane/controls/KeyboardUse.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QWidget>

#include <algorithm>

// Where the gallery's pictures go: the build folder's gallery/, or the folder a run with other faces or
// another scale names in KESTRIN_GALLERY.
inline QString galleryFolder() {
    const QString folder = qEnvironmentVariable("KESTRIN_GALLERY", QStringLiteral(GALLERY_DIR));
    QDir().mkpath(folder);
    return folder;
}

// Lays out a change just made. Nested layouts pass a change up one level per posted request, so each
// is delivered until none is left; nothing else runs meanwhile.
inline void layOutPending() {
    for (int level = 0; level < 16; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The text of every label on `screen` that shows, in one string.
inline QString shownLabels(const QWidget& screen) {
    QStringList texts;
    for (const QLabel* label : screen.findChildren<QLabel*>())
        if (label->isVisibleTo(&screen) && !label->text().isEmpty())
            texts.append(label->text());
    return texts.join(QStringLiteral(" | "));
}

// The button on `screen` whose text is `text`, if one shows.
inline QAbstractButton* shownKey(const QWidget& screen, const QString& text) {
    for (QAbstractButton* button : screen.findChildren<QAbstractButton*>())
        if (button->text() == text && button->isVisibleTo(&screen))
            return button;
    return nullptr;
}

// The keys that show, leading to trailing, with the hot one marked by a star.
inline QStringList shownKeys(const QWidget& screen) {
    QList<const corvane::Key*> keys;
    for (const corvane::Key* key : screen.findChildren<corvane::Key*>())
        if (key->isVisibleTo(&screen))
            keys.append(key);
    std::ranges::sort(keys, std::less<>(),
                      [](const corvane::Key* key) { return key->mapTo(key->window(), QPoint()).x(); });
    QStringList names;
    for (const corvane::Key* key : keys)
        names.append(
            key->text() +
            (key->style().variant == corvane::KeyStyle::Variant::hot ? QStringLiteral("*") : QString()) +
            (key->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return names;
}

// What `widget` draws, at `pixelRatio`, without a window behind it. A widget the test did not size is
// drawn at the size it asks for.
inline QImage rendered(QWidget& widget, qreal pixelRatio = 1) {
    layOutPending(); // a change just made is laid out before it is drawn
    if (widget.layout())
        widget.layout()->activate();
    if (!widget.testAttribute(Qt::WA_Resized))
        widget.adjustSize();
    QImage image(widget.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// Walks the keyboard's focus through the active window with Tab until it comes round again, checking
// at each stop that the control is on screen and shows the focus; gives the controls it reached, in
// order. The window saves a picture of each stop as `<name>-focus-<n>` in the gallery.
inline QList<QWidget*> tabWalk(QWidget& window, const QString& name) {
    QList<QWidget*> reached;
    for (int step = 0; step < 60; ++step) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : &window, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || reached.contains(now))
            break;
        reached.append(now);
        // Seen: the control is drawn otherwise with the focus than without it.
        const QImage focused = now->grab().toImage();
        now->clearFocus();
        const QImage unfocused = now->grab().toImage();
        now->setFocus(Qt::TabFocusReason);
        if (!now->isVisible() || !corvane::KeyboardUse::showsFocus(*now) || focused == unfocused) {
            QTest::qFail(qPrintable(QStringLiteral("%1 (%2) has the focus unseen")
                                        .arg(now->accessibleName(),
                                             QString::fromUtf8(now->metaObject()->className()))),
                         __FILE__, __LINE__);
            break;
        }
        window.grab().save(QStringLiteral("%1/%2-focus-%3.png").arg(galleryFolder(), name).arg(step));
    }
    return reached;
}

// The words of each control in `controls` (a key's, a switch's, an option's).
inline QStringList namesOf(const QList<QWidget*>& controls) {
    QStringList names;
    for (QWidget* control : controls)
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            names.append(button->text());
        else
            names.append(control->accessibleName());
    return names;
}

// What on `screen` has less room than its words need, one line each: a control narrower or lower
// than its own least size (a text's advance, a key's label, a line that may shrink only so far),
// wrapped words given fewer lines' height than they wrap to, or a control that reaches out of the
// widget that holds it, where it is cut off. Empty when every word shows whole.
inline QStringList cutWords(QWidget& screen) {
    layOutPending();
    if (screen.layout())
        screen.layout()->activate();
    QStringList cut;
    const auto describe = [](const QWidget& widget) {
        QString words = widget.accessibleName();
        if (const auto* label = qobject_cast<const QLabel*>(&widget))
            words = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
            words = button->text();
        return QStringLiteral("%1 \"%2\"").arg(QString::fromUtf8(widget.metaObject()->className()), words);
    };
    for (QWidget* widget : screen.findChildren<QWidget*>()) {
        // The look's own controls and labels: a container is judged by what it holds, and Qt's inner
        // parts of an editor by Qt.
        const bool words = qobject_cast<QLabel*>(widget) ||
                           QByteArrayView(widget->metaObject()->className()).startsWith("corvane::");
        if (!words || widget->layout() || !widget->isVisibleTo(&screen) || widget->isWindow())
            continue;
        const QSize size = widget->size();
        QSize least = widget->minimumSizeHint();
        if (!least.isValid())
            least = widget->sizeHint();
        if (widget->hasHeightForWidth()) {
            if (const int height = widget->heightForWidth(size.width()); height > size.height())
                cut.append(QStringLiteral("%1: %2 high, needs %3 at %4 wide")
                               .arg(describe(*widget))
                               .arg(size.height())
                               .arg(height)
                               .arg(size.width()));
            least.setHeight(0);
        }
        if (least.isValid() && (least.width() > size.width() || least.height() > size.height()))
            cut.append(QStringLiteral("%1: %2 x %3, needs %4 x %5")
                           .arg(describe(*widget))
                           .arg(size.width())
                           .arg(size.height())
                           .arg(least.width())
                           .arg(least.height()));
        if (const QWidget* holder = widget->parentWidget();
            holder && !holder->rect().contains(widget->geometry()))
            cut.append(QStringLiteral("%1: reaches out of its %2")
                           .arg(describe(*widget), QString::fromUtf8(holder->metaObject()->className())));
    }
    return cut;
}

// Writes `<gallery>/<name>@1x.png` and `@2x.png`, to be looked at, once every word on the screen shows
// whole (in whatever faces and at whatever scale the suite runs). Every label on a screen shows its
// words as they are: words from outside (a phone's name, a server's answer) are never read as markup.
inline void saveToGallery(QWidget& widget, const QString& name) {
    for (const QLabel* label : widget.findChildren<QLabel*>())
        QVERIFY2(label->textFormat() == Qt::PlainText,
                 qPrintable(name + QStringLiteral(": ") + label->text()));
    const QString folder = galleryFolder();
    for (const qreal ratio : {1.0, 2.0})
        QVERIFY(rendered(widget, ratio).save(QStringLiteral("%1/%2@%3x.png").arg(folder, name).arg(ratio)));
    const QStringList cut = cutWords(widget);
    QVERIFY2(cut.isEmpty(), qPrintable(name + QStringLiteral(", cut: ") + cut.join(QStringLiteral("; "))));
}
