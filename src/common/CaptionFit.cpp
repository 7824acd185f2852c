#include "CaptionFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>

namespace captionfit {
namespace {
QString withoutMnemonic(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}
} // namespace

int titleWidth(const QWidget* window) {
    return titleWidth(window->windowTitle());
}

int titleWidth(const QString& title) {
    // Window managers draw titles in a bolder, often larger face than the desktop's
    // own: a fifth more, plus the icon and three buttons on the bar.
    constexpr int kBarExtras = 160;
    const int text = QFontMetrics(QApplication::font()).horizontalAdvance(title);
    return int(std::ceil(text * 1.2)) + kBarExtras;
}

void fitTitle(QWidget* dialog) {
    // A dialog sets its own size from its layout, so a spacer across the layout widens
    // it (a minimum width alone would be overruled). An input box makes its layout
    // when first asked for its size.
    (void)dialog->sizeHint();
    QLayout* layout = dialog->layout();
    if (!layout) {
        dialog->setMinimumWidth(titleWidth(dialog));
        return;
    }
    const QMargins margins = layout->contentsMargins();
    auto* spacer = new QSpacerItem(titleWidth(dialog) - margins.left() - margins.right(), 0,
                                   QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(spacer);
}

int neededWidth(const QWidget* control) {
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        if (button->text().isEmpty())
            return 0;
        // The style's own frame and margin, without its minimum width for short captions.
        QStyleOptionButton option;
        option.initFrom(button);
        const QStyle* style = button->style();
        const int textWidth =
            button->fontMetrics().horizontalAdvance(withoutMnemonic(button->text()));
        return textWidth + style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button) +
               (button->isDefault() || button->autoDefault()
                    ? 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, button)
                    : 0);
    }
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control))
        return static_cast<const QAbstractButton*>(control)->text().isEmpty()
                   ? 0
                   : control->sizeHint().width();
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            return 0;
        return label->sizeHint().width();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title().isEmpty() ? 0 : group->minimumSizeHint().width();
    return 0;
}

double widthFactor(const QList<QWidget*>& controls, const QHash<QWidget*, QRect>& designed) {
    double factor = 1.0;
    for (QWidget* control : controls) {
        const int designedWidth = designed.value(control, control->geometry()).width();
        const int needed = neededWidth(control);
        if (designedWidth > 0 && needed > designedWidth)
            factor = qMax(factor, double(needed) / designedWidth);
    }
    return factor;
}

void DesignedLayout::record(const QList<QWidget*>& widgets) {
    for (QWidget* w : widgets)
        m_design.insert(w, w->geometry());
}

void DesignedLayout::apply(double factor) const {
    for (auto it = m_design.cbegin(); it != m_design.cend(); ++it) {
        const QRect r = it.value();
        const int left = int(std::lround(r.left() * factor));
        const int width = int(std::ceil(r.width() * factor - 1e-9));
        it.key()->setGeometry(left, r.top(), width, r.height());
    }
}

double DesignedLayout::fit() const {
    const double factor = widthFactor(m_design.keys(), m_design);
    apply(factor);
    return factor;
}

} // namespace captionfit
