/*
 * Builds the companion window: a selectable rich-text label of steps, a wrapping status label, and
 * a row with the loader's button and Close. Only Close is connected here; it closes the dialog.
 */
#include "frmCompanion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmCompanion::frmCompanion(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCompanion"));
    auto* layout = new QVBoxLayout(this);
    lblSteps = new QLabel(this);
    lblSteps->setObjectName(QStringLiteral("lblSteps"));
    lblSteps->setWordWrap(true);
    // Rich text lets the steps carry formatting.
    lblSteps->setTextFormat(Qt::RichText);
    // The text to type can be copied from the window.
    lblSteps->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(lblSteps);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus);
    auto* buttons = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge.
    buttons->addStretch();
    cmdSendLoader = new QPushButton(this);
    cmdSendLoader->setObjectName(QStringLiteral("cmdSendLoader"));
    buttons->addWidget(cmdSendLoader);
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    resize(560, 420);
}
