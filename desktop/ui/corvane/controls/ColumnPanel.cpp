#include "ColumnPanel.h"

#include <QVBoxLayout>

namespace corvane {

ColumnPanel::ColumnPanel(QMargins padding, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout) {
    // The content at the top, any height beyond it below: a stretch rather than the layout's own top
    // alignment, which would size the content by its unwrapped height and cut wrapped words.
    auto* ground = new QVBoxLayout(this);
    ground->setContentsMargins(padding);
    ground->setSpacing(0);
    m_column->setSpacing(spacing);
    ground->addLayout(m_column);
    ground->addStretch();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

} // namespace corvane
