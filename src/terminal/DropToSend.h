#pragma once

#include "common/Services.h"

#include <QList>
#include <QUrl>

class QCheckBox;
class QObject;
class Transfers;

// A file dropped on the main window is sent as the Send button would send it (a track
// range when its box is ticked), without the file dialog; anything else is refused.
class DropToSend {
  public:
    DropToSend(Services services, Transfers& transfers, QCheckBox& rangeBox, QObject& context);

    void drop(const QList<QUrl>& urls);

  private:
    Services m_s;
    Transfers& m_transfers;
    QCheckBox& m_rangeBox;
    QObject& m_context;
};
