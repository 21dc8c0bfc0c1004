/*
 * Builds the glasses setup screen and keeps it matched to a GlassesViewModel. The constructor lays
 * out every widget once and wires each key to one model action. After that, sync reads the model's
 * readout, stage and problems on each changed signal, and only shows, hides, restyles or retexts
 * those widgets. Return or Enter clicks the first visible, enabled hot key among the fetch, begin
 * and done keys, so the key styles that sync sets decide what the keyboard does.
 */
#include "GlassesSetupView.h"

#include <corvane/glasses/AdbDownload.h>

#include <corvane/GlassesViewModel.h>
#include <corvane/controls/FU.h>
#include <corvane/controls/FieldLink.h>
#include <corvane/controls/FieldUnitAccessibility.h>
#include <corvane/controls/FieldUnitText.h>
#include <corvane/controls/FittedLine.h>
#include <corvane/controls/GlassPanel.h>
#include <corvane/controls/Key.h>
#include <corvane/controls/Lamp.h>
#include <corvane/controls/LeadedLabel.h>
#include <corvane/controls/StatusLine.h>
#include <corvane/tray/KestrinIcon.h>

#include <QDesktopServices>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace corvane::glasses {

using namespace Qt::Literals::StringLiterals;

namespace {

// Pixel size of the readout word at full size; the FittedLine made from it may draw it as small as
// half this.
constexpr int wordPoints = 38;
constexpr int symbolPoints = 26;

// The eyeglasses drawn in one flat colour, as a symbol rather than the coloured icon, painted at the
// pixel density of the screen it is on (never a smaller picture scaled up).
class EyeglassesSymbol final : public QWidget {
public:
    // Fixed square, so only the pixel ratio can make the cached image stale. Mouse events pass
    // through to the widget below.
    EyeglassesSymbol() {
        setFixedSize(symbolPoints, symbolPoints);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const qreal ratio = devicePixelRatioF();
        // The image is built in device pixels: at ratio 1.5, 26 points gives a 39 by 39 pixel
        // image.
        if (m_shape.isNull() || m_shape.devicePixelRatio() != ratio) {
            QImage shape((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            shape.fill(Qt::transparent);
            QPainter tint(&shape);
            kestrinIcon().paint(&tint, shape.rect());
            // SourceIn keeps each painted pixel's alpha but replaces its colour, so the icon's
            // antialiased edges survive in the single dim colour.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(shape.rect(), FU::dDim);
            tint.end();
            // With the ratio set, drawImage at the origin maps the image back onto 26 logical
            // points.
            shape.setDevicePixelRatio(ratio);
            m_shape = shape;
        }
        QPainter(this).drawImage(QPointF(), m_shape);
    }

private:
    QImage m_shape; // made again only when the ratio changes
};

} // namespace

// m_glow is made from m_word, so m_word must be declared before m_glow in the class.
GlassesSetupView::GlassesSetupView(GlassesViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_lamp(new Lamp(ReadoutLamp::off, 12))
    , m_word(new FittedLine(FieldUnitText::display(u"Black"_s, wordPoints, 4), 0.5))
    , m_glow(FieldUnitText::glow(*m_word))
    , m_packaging(FieldUnitText::sentence({}, FieldUnitText::text(17, QFont::Medium), FU::ink))
    , m_headline(FieldUnitText::sentence({}, FieldUnitText::text(22, QFont::DemiBold), FU::ink))
    , m_detail(new LeadedLabel({}, FieldUnitText::text(15), FU::silk, 3))
    , m_terms(new FieldLink(AdbDownload::licenseLinkLabel.toString()))
    , m_removalProblem(new StatusLine(10, 14))
    , m_remove(new Key(u"Remove Google's helper"_s, {KeyStyle::Variant::chassis, true}))
    , m_notNow(new Key(AdbDownload::consentDeclineLabel.toString()))
    , m_getIt(new Key(AdbDownload::consentAcceptLabel.toString(), {KeyStyle::Variant::hot, false}))
    , m_begin(new Key(u"Set up my glasses"_s, {KeyStyle::Variant::hot, false}))
    , m_done(new Key(u"Done"_s)) {
    setFixedSize(fixedSize);
    QFont headline = m_headline->font();
    // The sentence helper gives no letter spacing, so the headline is tightened by 0.2 points
    // after the label is made.
    headline.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    m_headline->setFont(headline);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* glass = new GlassPanel;
    auto* readout = new QHBoxLayout;
    readout->setSpacing(12);
    readout->addWidget(m_lamp, 0, Qt::AlignVCenter);
    // With an ignored width, the word's full-size hint cannot push the fixed-size view wider;
    // FittedLine shrinks the word instead.
    m_word->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // its room is what the row leaves
    readout->addWidget(m_word, 1);
    readout->addWidget(new EyeglassesSymbol, 0, Qt::AlignVCenter);
    glass->content()->addLayout(readout);
    column->addWidget(glass);

    auto* words = new QVBoxLayout;
    words->setSpacing(8);
    words->addWidget(m_packaging);
    words->addWidget(m_headline);
    // Plain text, so a detail containing angle brackets or ampersands shows as written.
    m_detail->setTextFormat(Qt::PlainText);
    words->addWidget(m_detail);
    words->addWidget(m_terms, 0, Qt::AlignLeft);
    words->addWidget(m_removalProblem);
    column->addLayout(words);
    // Pushes the key row to the bottom of the fixed-size view.
    column->addStretch();

    auto* keys = new QHBoxLayout;
    keys->setSpacing(12);
    m_remove->setToolTip(u"Deletes the copy Kestrin downloaded. Your glasses keep the app."_s);
    keys->addWidget(m_remove, 0, Qt::AlignVCenter);
    // Leaves the remove key on the left and the stage keys on the right; hidden keys take no room.
    keys->addStretch();
    keys->addWidget(m_notNow);
    keys->addWidget(m_done);
    keys->addWidget(m_getIt);
    keys->addWidget(m_begin);
    column->addLayout(keys);

    connect(m_terms, &QAbstractButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(AdbDownload::licenseUrl.toString())); });
    // The keys only call the model; the view changes when the model's changed signal reaches sync.
    connect(m_remove, &QAbstractButton::clicked, this, [this] { m_model.removeHelper(); });
    connect(m_notNow, &QAbstractButton::clicked, this, [this] { m_model.declineFetch(); });
    connect(m_getIt, &QAbstractButton::clicked, this, [this] { m_model.confirmFetch(); });
    connect(m_begin, &QAbstractButton::clicked, this, [this] { m_model.begin(); });
    connect(m_done, &QAbstractButton::clicked, this, [this] {
        // Reset comes before the signal, so whoever handles doneRequested already sees the reset
        // model.
        m_model.reset();
        Q_EMIT doneRequested();
    });
    connect(&m_model, &GlassesViewModel::changed, this, &GlassesSetupView::sync);
    // Shows the model's current state before its first change.
    sync();
}

void GlassesSetupView::sync() {
    const GlassesReadout readout = m_model.readout();
    m_lamp->setMode(readout.lamp);
    m_word->setLine(readout.word); // one line always: a long word is drawn smaller, down to half size
    m_word->setAccessibleName(readout.word);
    FieldUnitText::setColour(*m_word, readout.lit ? FU::live : FU::dText);
    // The glow effect is kept when unlit and only disabled, so it is never made again.
    m_glow->setEnabled(readout.lit);

    const GlassesSetupStage& stage = m_model.stage();
    // A packaging problem replaces the headline, detail and terms. The removal problem and keys
    // are decided separately.
    const bool packaging = m_model.packagingProblem().has_value();
    const bool asking = std::holds_alternative<GlassesSetupStage::AskingToFetchTool>(stage.value);
    m_packaging->setVisible(packaging);
    m_packaging->setText(m_model.packagingProblem().value_or(QString()));
    m_headline->setVisible(!packaging);
    // A new stage comes while the person may be looking elsewhere: it is said at once.
    if (stage.headline() != m_headline->text()) {
        // Compared first, so a sync with an unchanged stage does not announce the same headline
        // again.
        m_headline->setText(stage.headline());
        FieldUnitAccessibility::announce(*m_headline);
    }
    const std::optional<QString> detail = stage.detail();
    m_detail->setVisible(!packaging && detail.has_value());
    m_detail->setText(detail.value_or(QString()));
    m_terms->setVisible(!packaging && asking);
    m_removalProblem->setVisible(m_model.removalProblem().has_value());
    // The text is set even when hidden, empty when there is no problem.
    m_removalProblem->set(ReadoutLamp::waiting, m_model.removalProblem().value_or(QString()));
    m_remove->setVisible(m_model.offersRemoval());

    // The stage's keys: asking offers its two answers; a finished setup offers Done (and Try again
    // when the glasses could not reach this computer); every other stage offers its one hot key.
    const auto* finished = std::get_if<GlassesSetupStage::Finished>(&stage.value);
    const bool cannotReach = finished && std::holds_alternative<GlassesSetupResult::InstalledButCannotReach>(
                                             finished->result.value);
    m_notNow->setVisible(asking);
    m_getIt->setVisible(asking);
    m_done->setVisible(finished != nullptr);
    // With cannotReach, Done turns chassis so Try again is the only hot key, and Enter retries. On
    // any other finish, the begin key is hidden and Enter clicks the hot Done.
    m_done->setStyle({cannotReach ? KeyStyle::Variant::chassis : KeyStyle::Variant::hot, false});
    // Shown on every stage except asking and finished, and also on a finish whose glasses cannot
    // reach this computer.
    m_begin->setVisible(!asking && (!finished || cannotReach));
    m_begin->setText(stage.offersRetry() ? u"Try again"_s : u"Set up my glasses"_s);
    // A disabled begin key is skipped by Enter too.
    m_begin->setEnabled(m_model.canBegin());
}

// Keys other than Return and Enter go to QWidget. The decline key is not in the list, so Enter
// never declines. If no listed key qualifies, Enter does nothing and is not passed on.
void GlassesSetupView::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    for (Key* key : {m_getIt, m_begin, m_done})
        if (key->isVisible() && key->isEnabled() && key->style().variant == KeyStyle::Variant::hot) {
            key->click();
            return;
        }
}

} // namespace corvane::glasses
