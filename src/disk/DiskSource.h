#pragma once

#include "common/Language.h"

#include <QByteArray>
#include <QString>
#include <optional>

class Prompts;

// The disk image a file stands for, as Send and Look Inside both take it: the file
// itself, or one image packed in it, picked from a list when it holds several.
namespace disksource {

struct Source {
    bool plain = true; // the file is the image: read it from the file
    QString member;    // otherwise the image's name in the packing
    QByteArray bytes;  // and its bytes
};

// Nothing when the user cancelled the pick or, after saying why, when no image can be
// had. `member` picks an image by name without asking; `shownName` names the file in
// the question.
std::optional<Source> open(const QString& path, const QString& member, const QString& shownName,
                           Prompts& prompts, Language language);

} // namespace disksource
