#pragma once

#include <QtGlobal>

namespace texts {

// Qt's own words (file dialog, standard buttons) in the language of the offset, from
// Qt's translation catalogues; English needs none.
void useQtTranslations(qint32 languageOffset);

} // namespace texts
