#pragma once

#include <QHash>
#include <QList>
#include <QRect>

class QWidget;

// The windows keep their designed layout, but a caption longer than its control was
// designed for (a German one, a wider desktop font) widens the whole layout evenly:
// order and proportions stay, and every caption is whole.
namespace captionfit {

// The width a control needs to show its caption whole; 0 for a control without one.
int neededWidth(const QWidget* control);

// The width a window needs for a title bar that shows its whole title: the title in the
// desktop's font, with room for the window's icon and its buttons.
int titleWidth(const QWidget* window);
int titleWidth(const QString& title);

// Makes a dialog at least as wide as its title needs (a message box, an input box).
void fitTitle(QWidget* dialog);

// How much wider than designed the layout must be for every caption of these controls
// to fit: 1 when they all fit already.
double widthFactor(const QList<QWidget*>& controls, const QHash<QWidget*, QRect>& designed);

// The designed geometry of a set of widgets, stretched across by a factor.
class DesignedLayout {
  public:
    // Remembers the widgets' current geometry as the design.
    void record(const QList<QWidget*>& widgets);
    const QHash<QWidget*, QRect>& design() const { return m_design; }
    // Places every widget at its design stretched across by factor.
    void apply(double factor) const;
    // Stretches just enough for the captions of the recorded widgets; returns the factor.
    double fit() const;

  private:
    QHash<QWidget*, QRect> m_design;
};

} // namespace captionfit
