/*
 * Builds the About dialog entirely in its constructor. Every control gets a fixed position and
 * size in design units. The dialog's font is bold and is inherited by the controls; the
 * description and contact labels switch back to regular weight. The width is widened at the end so
 * that longer captions fit. Because of WA_DeleteOnClose, OK and closing the window both free the
 * dialog.
 */
#include "frmAbout.h"

#include "common/CaptionFit.h"
#include "common/Twips.h"
#include "common/Version.h"
#include "resources/Icons.h"
#include "text/Texts.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cmath>

frmAbout::frmAbout(Language language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // Every caption is looked up in the language passed in, so an open dialog does not follow
    // later language changes.
    auto t = [language](T id) { return texts::get(id, language); };
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowIcon(icons::appIcon());
    // Both dimensions are fixed here, and only the width is revisited at the end of the
    // constructor.
    setFixedSize(px(4830), px(2400));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // This is copied from the font after it became bold and then unbolded, so it keeps the
    // dialog's family and size. Only the description and contact labels use it.
    QFont regular = font();
    regular.setBold(false);
    const QString navy = QStringLiteral("color: rgb(0, 0, 128);");

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(px(195), px(195), px(780), px(615));
    imgLogo->setFrameShape(QFrame::Box);
    imgLogo->setAlignment(Qt::AlignCenter);
    // The picture is made a few pixels smaller than the label's height so that it sits inside the
    // box frame.
    imgLogo->setPixmap(icons::appIcon().pixmap(px(615) - 6));
    imgLogo->setToolTip(t(T::AboutPictureTip));
    imgLogo->setAccessibleName(t(T::AboutLogoName));

    lblDesc = new QLabel(QStringLiteral("Trackferry"), this);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->setGeometry(px(1328), px(360), px(2175), px(315));
    lblDesc->setAlignment(Qt::AlignCenter);
    lblDesc->setFont(regular);
    lblDesc->setStyleSheet(navy);
    // The version text is appended directly after the fixed name; no separator is added here.
    lblDesc->setText(lblDesc->text() + VersionText());

    ExitButton = new QPushButton(t(T::Ok), this);
    ExitButton->setObjectName(QStringLiteral("ExitButton"));
    ExitButton->setGeometry(px(3700), px(135), px(1050), px(375));
    ExitButton->setDefault(true);
    // Because the dialog sets WA_DeleteOnClose, close() also deletes it.
    connect(ExitButton, &QPushButton::clicked, this, &QDialog::close);

    // An engraved line: grey above white.
    linSeparator = new QFrame(this);
    linSeparator->setObjectName(QStringLiteral("linSeparator"));
    linSeparator->setFrameShape(QFrame::HLine);
    linSeparator->setFrameShadow(QFrame::Sunken);
    // A height of 3 with a 1-pixel upward shift keeps the sunken line roughly centred on its
    // designed y.
    linSeparator->setGeometry(px(540), px(1620) - 1, px(3718), 3);

    lblCredits = new QLabel(t(T::AboutCredits), this);
    lblCredits->setObjectName(QStringLiteral("lblCredits"));
    lblCredits->setGeometry(px(968), px(1800), px(2895), px(255));
    lblCredits->setAlignment(Qt::AlignCenter);
    lblCredits->setStyleSheet(navy);
    lblContact = new QLabel(t(T::AboutContact), this);
    lblContact->setObjectName(QStringLiteral("lblContact"));
    lblContact->setGeometry(px(968), px(2040), px(2895), px(255));
    lblContact->setAlignment(Qt::AlignCenter);
    lblContact->setFont(regular);

    setWindowTitle(t(T::AboutTitle));
    // Longer words in another language or font widen the whole window evenly.
    captionfit::DesignedLayout design;
    design.record({imgLogo, lblDesc, ExitButton, linSeparator, lblCredits, lblContact});
    // The design width is multiplied by the layout's fit factor and rounded up, so a fractional
    // result never trims a caption.
    setFixedWidth(int(std::ceil(width() * design.fit())));
}
